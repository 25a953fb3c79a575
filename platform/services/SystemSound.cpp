/*
 * Records every played sound number in one process-wide list and hands it to an optional listener;
 * the list and listener share one mutex, and a reset hook clears both between runs.
 */
#include "platform/services/SystemSound.h"

#include "platform/base/ResetRegistry.h"

#include <mutex>

namespace services {

namespace {

struct State {
    std::mutex mutex;
    std::vector<int> played;
    SystemSound::Listener listener;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void SystemSound::play(int soundId) {
    Listener listener;
    {
        std::lock_guard lock(state().mutex);
        state().played.push_back(soundId);
        // The listener is copied under the lock and called after it is released, so a listener
        // that plays a sound or replaces itself does not block on the same non-recursive mutex.
        listener = state().listener;
    }
    if (listener) listener(soundId);
}

std::vector<int> SystemSound::played() {
    std::lock_guard lock(state().mutex);
    return state().played;
}

void SystemSound::clearPlayed() {
    std::lock_guard lock(state().mutex);
    state().played.clear();
}

void SystemSound::setListener(Listener listener) {
    std::lock_guard lock(state().mutex);
    state().listener = std::move(listener);
}

}  // namespace services

namespace {

// Registered at static initialisation, so a services-layer reset empties the history and drops the
// listener.
[[maybe_unused]] const bool registered =
    base::ResetRegistry::add("services::SystemSound", base::ResetRegistry::Layer::services, [] {
        services::SystemSound::clearPlayed();
        services::SystemSound::setListener(nullptr);
    });

}  // namespace
