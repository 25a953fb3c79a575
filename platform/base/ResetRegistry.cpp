/*
 * Keeps a process-wide list of named reset callbacks behind a mutex. add replaces any entry of the
 * same name. resetAll and names both work on a sorted copy, highest layer first and ties by name.
 */
#include "platform/base/ResetRegistry.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace base {

namespace {

struct Entry {
    std::string name;
    ResetRegistry::Layer layer;
    std::function<void()> reset;
};

// Function-local, so registrations from other files' static initialisers find it built.
std::vector<Entry>& entries() {
    // Allocated and never freed, so the list is not destroyed at exit while other static objects
    // may still reach it.
    static auto* list = new std::vector<Entry>();
    return *list;
}

std::mutex& entriesMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::vector<Entry> ordered() {
    std::lock_guard lock(entriesMutex());
    std::vector<Entry> list = entries();
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        // A higher enum value sorts first, so app runs before services, services before ui, and ui
        // before base. Within one layer names go alphabetically, e.g. ui entries "Keyboard" and
        // "Alert" run Alert first.
        return a.layer != b.layer ? static_cast<int>(a.layer) > static_cast<int>(b.layer) : a.name < b.name;
    });
    return list;
}

}  // namespace

bool ResetRegistry::add(const std::string& name, Layer layer, std::function<void()> reset) {
    std::lock_guard lock(entriesMutex());
    auto& list = entries();
    std::erase_if(list, [&](const Entry& e) { return e.name == name; });
    list.push_back({name, layer, std::move(reset)});
    return true;
}

void ResetRegistry::resetAll() {
    // ordered() returns a copy and releases the lock before any callback runs. A reset that calls
    // add therefore does not block on the non-recursive mutex.
    for (const auto& entry : ordered()) {
        try {
            if (entry.reset) entry.reset();
        } catch (const std::exception& e) {
            Log::write("reset of " + entry.name + " failed: " + e.what());
        }
    }
}

std::vector<std::string> ResetRegistry::names() {
    std::vector<std::string> out;
    for (const auto& entry : ordered()) out.push_back(entry.name);
    return out;
}

}  // namespace base
