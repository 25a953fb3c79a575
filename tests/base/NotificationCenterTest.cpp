/*
 * Tests cover the shared notification center. Observers register by name, with an optional sender
 * filter, and get back a token. Destroying the token or removing it ends delivery. A post delivers
 * at once on the thread that posts it and passes the user info along. Posting also copes with
 * callbacks that remove observers, post again or throw, and a thrown exception is logged.
 */
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

using base::Json;
using base::Notification;
using base::NotificationCenter;

namespace {

NotificationCenter& center() { return NotificationCenter::defaultCenter(); }

TEST(NotificationCenterTest, DeliversByNameAndSenderWithUserInfo) {
    int a = 0, b = 0;
    std::vector<std::string> any;
    Json info;
    const void* self = &a;
    // A null sender means this observer gets posts of the name from any sender.
    auto anySender = center().addObserver("tiXianReloatableView", nullptr, [&](const Notification& n) {
        any.push_back(n.name);
        info = n.userInfo;
    });
    auto fromA = center().addObserver("tiXianReloatableView", &a, [&](const Notification&) { ++a; });
    auto fromB = center().addObserver("tiXianReloatableView", &b, [&](const Notification&) { ++b; });

    center().post("tiXianReloatableView");
    center().post("tiXianReloatableView", self, Json{{"k", 1}});
    center().post("other");
    // The sender-free observer sees both posts of the name but not "other", and the info it keeps
    // comes from the second post.
    EXPECT_EQ(any.size(), 2u);
    EXPECT_EQ(info["k"], 1);
    EXPECT_EQ(a, 1);  // only the post from its sender
    // No post uses &b as sender, so b's filter never matches.
    EXPECT_EQ(b, 0);
}

TEST(NotificationCenterTest, DestroyingOrRemovingTheTokenStopsDelivery) {
    int calls = 0;
    auto token = center().addObserver("n", nullptr, [&](const Notification&) { ++calls; });
    center().post("n");
    token.reset();
    center().post("n");
    EXPECT_EQ(calls, 1);

    auto second = center().addObserver("n", nullptr, [&](const Notification&) { ++calls; });
    // removeObserver stops delivery while the token object itself is still alive.
    center().removeObserver(*second);
    center().post("n");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, CallbacksMayRemoveObserversPostAndThrow) {
    std::unique_ptr<base::ObserverToken> first, second, nested;
    int secondCalls = 0, nestedCalls = 0;
    // During the first post this callback destroys the second observer before its turn and its own
    // token while it runs. It then posts a nested notification whose observer throws.
    first = center().addObserver("n", nullptr, [&](const Notification&) {
        second.reset();  // removes a later observer of the same post
        first.reset();   // and itself, while running
        center().post("inner");
    });
    second = center().addObserver("n", nullptr, [&](const Notification&) { ++secondCalls; });
    nested = center().addObserver("inner", nullptr, [&](const Notification&) {
        ++nestedCalls;
        throw std::runtime_error("observer failed");
    });
    base::Log::Capture log;
    center().post("n");
    center().post("n");
    // Zero calls show that a removal takes effect within the post under way. One nested call shows
    // that the second post of "n" found no observer left.
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(nestedCalls, 1);
    EXPECT_TRUE(log.contains("observer failed"));
}

TEST(NotificationCenterTest, PostsFromOtherThreadsAreDeliveredOnThem) {
    std::atomic<int> calls{0};
    std::thread::id seen;
    auto token = center().addObserver("bg", nullptr, [&](const Notification&) {
        seen = std::this_thread::get_id();
        ++calls;
    });
    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        center().post("bg");
    });
    t.join();
    EXPECT_EQ(calls.load(), 1);
    // The callback ran on the posting thread, not on the thread that registered it.
    EXPECT_EQ(seen, poster);
}

}  // namespace
