#pragma once
#include "platform/base/Json.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity
    Json userInfo;                 // an object, or null
};

class NotificationCenter;

// Keeps an observation alive; destroying it removes the observer.
class ObserverToken {
public:
    ~ObserverToken();
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

private:
    friend class NotificationCenter;
    ObserverToken(NotificationCenter& center, unsigned long long id) : center_(center), id_(id) {}
    NotificationCenter& center_;
    unsigned long long id_;
};

// Delivered synchronously on the posting thread.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    using Callback = std::function<void(const Notification&)>;
    // sender nullptr: any sender.
    [[nodiscard]] std::unique_ptr<ObserverToken> addObserver(const std::string& name, const void* sender, Callback callback);
    void removeObserver(ObserverToken& token);
    void post(const std::string& name, const void* object = nullptr, const Json& userInfo = nullptr);

private:
    friend class ObserverToken;
    void remove(unsigned long long id);
    struct Entry {
        unsigned long long id;
        std::string name;
        const void* sender;
        std::shared_ptr<Callback> callback;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    unsigned long long nextId_ = 1;
};

}  // namespace base
