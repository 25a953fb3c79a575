/*
 * Tests callbacks that hold their owner only weakly. bind takes a shared owner, or a WeakAnchor's
 * weak pointer, together with a member function or a lambda taking the owner by reference. Once
 * the owner is gone, each call does nothing.
 */
#include "platform/base/WeakAnchor.h"
#include "platform/base/WeakCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

struct Counter {
    int calls = 0;
    int last = 0;
    void bump() { ++calls; }
    void add(int n) { last = n; }
};

TEST(WeakCallbackTest, RunsOnlyWhileTheOwnerLives) {
    auto owner = std::make_shared<Counter>();
    int ranAfterwards = 0;  // outside the owner: a call on a freed owner would still show here
    std::function<void()> outside = base::WeakCallback::bind(owner, [&ranAfterwards](Counter&) { ++ranAfterwards; });
    std::function<void()> bump = base::WeakCallback::bind(owner, &Counter::bump);
    std::function<void(int)> add = base::WeakCallback::bind(owner, &Counter::add);
    std::function<void()> lambda = base::WeakCallback::bind(owner, [](Counter& c) { c.calls += 10; });
    bump();
    add(5);
    lambda();
    EXPECT_EQ(owner->calls, 11);
    EXPECT_EQ(owner->last, 5);

    std::weak_ptr<Counter> gone = owner;
    owner.reset();
    bump();  // nothing to run on, and no crash
    add(6);
    lambda();
    outside();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(ranAfterwards, 0);
}

TEST(WeakAnchorTest, ItsWeakPointersExpireWithTheObject) {
    struct Member {
        // The anchor hands out weak pointers to the enclosing object, which expire when the object
        // is destroyed, though no shared_ptr owns the object.
        base::WeakAnchor<Member> anchor{this};
        int calls = 0;
    };
    // The optional lets the test destroy the object in place at a chosen moment.
    std::optional<Member> member;
    member.emplace();
    std::function<void()> call = base::WeakCallback::bind(member->anchor.weak(), [](Member& m) { ++m.calls; });
    std::weak_ptr<Member> weak = member->anchor.weak();
    EXPECT_EQ(weak.lock().get(), &*member);
    call();
    EXPECT_EQ(member->calls, 1);
    member.reset();
    EXPECT_TRUE(weak.expired());
    call();  // the object is gone: nothing runs
}

}  // namespace
