/*
 * Large decodes queue on one process-wide mutex, and a counter tracks the threads blocked on it.
 */
#include "platform/ui/DecodeTurn.h"

#include <atomic>

namespace ui {

namespace {

std::mutex largeDecode;
std::atomic<int> waitingDecodes{0};

}  // namespace

DecodeTurn::DecodeTurn(long long bytesHeld) {
    // Small decodes never touch the lock.
    if (bytesHeld <= largeBytes) return;
    ++waitingDecodes;
    turn_ = std::unique_lock<std::mutex>(largeDecode);
    --waitingDecodes;
}

int DecodeTurn::waiting() { return waitingDecodes.load(); }

}  // namespace ui
