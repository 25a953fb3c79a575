#pragma once
#include <mutex>

namespace ui {

// Decodes that hold more than largeBytes at once take turns, one at a time whatever the
// thread: in parallel, large pictures would add up. A turn lasts as long as the object; a
// decode it waits for blocks the constructor.
class DecodeTurn {
public:
    static constexpr long long largeBytes = 16LL * 1024 * 1024;

    explicit DecodeTurn(long long bytesHeld);
    DecodeTurn(const DecodeTurn&) = delete;
    DecodeTurn& operator=(const DecodeTurn&) = delete;

    // How many decodes wait for their turn right now.
    static int waiting();

private:
    std::unique_lock<std::mutex> turn_;
};

}  // namespace ui
