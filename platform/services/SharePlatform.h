#pragma once

namespace services {

// The sharing targets, numbered as the sharing service numbers them.
enum class SharePlatform : int {
    Unknown = 0,
    WeChatSession = 22,   // one-to-one and group chats
    WeChatTimeline = 23,  // the friends' timeline
};

}  // namespace services
