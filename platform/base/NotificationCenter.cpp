/*
 * Delivers named notifications to callbacks registered by name and optional sender; an
 * ObserverToken unregisters its entry when destroyed. post picks matching entries under the mutex
 * and calls them outside it, and before each call it checks that the entry still exists.
 * Exceptions from callbacks are logged, and the remaining observers still run.
 */
#include "platform/base/NotificationCenter.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <exception>

namespace base {

ObserverToken::~ObserverToken() { center_.remove(id_); }

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // tokens in statics outlive it otherwise
    return *center;
}

std::unique_ptr<ObserverToken> NotificationCenter::addObserver(const std::string& name, const void* sender, Callback callback) {
    std::lock_guard lock(mutex_);
    unsigned long long id = nextId_++;
    // An empty callback still gets an id and a token but no entry, so it is never called and its
    // removal finds nothing.
    if (callback) entries_.push_back(Entry{id, name, sender, std::make_shared<Callback>(std::move(callback))});
    return std::unique_ptr<ObserverToken>(new ObserverToken(*this, id));
}

void NotificationCenter::removeObserver(ObserverToken& token) { remove(token.id_); }

void NotificationCenter::remove(unsigned long long id) {
    // dropped is declared before the lock guard, so it is destroyed after the guard releases the
    // mutex.
    std::shared_ptr<Callback> dropped;  // released outside the lock: its captures may post
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    dropped = std::move(it->callback);
    entries_.erase(it);
}

void NotificationCenter::post(const std::string& name, const void* object, const Json& userInfo) {
    Notification note{name, object, userInfo};
    std::vector<std::pair<unsigned long long, std::shared_ptr<Callback>>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e.name == name && (!e.sender || e.sender == object)) targets.emplace_back(e.id, e.callback);
    }
    for (auto& [targetId, callback] : targets) {
        {
            // An earlier observer may have removed this one while handling the same post.
            std::lock_guard lock(mutex_);
            const auto id = targetId;
            if (std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; })) continue;
        }
        try {
            (*callback)(note);
        } catch (const std::exception& e) {
            Log::write("NotificationCenter: an observer of " + name + " threw: " + e.what());
        } catch (...) {
            Log::write("NotificationCenter: an observer of " + name + " threw an unknown exception");
        }
    }
}

}  // namespace base
