#pragma once
#include <memory>

namespace base {

// Weak pointers to an object that no shared_ptr owns (a member, a value on the stack): they
// expire when the anchor, a member of that object, is destroyed with it. Not copyable: a copy
// of the object gets its own anchor. A locked pointer does not keep the object alive (nothing
// owns it): a call through it must not destroy the object's owner.
template <class T>
class WeakAnchor {
public:
    explicit WeakAnchor(T* owner) : owner_(owner, [](T*) {}) {}
    WeakAnchor(const WeakAnchor&) = delete;
    WeakAnchor& operator=(const WeakAnchor&) = delete;

    std::weak_ptr<T> weak() const { return owner_; }

private:
    std::shared_ptr<T> owner_;  // owns nothing: its deleter does nothing
};

}  // namespace base
