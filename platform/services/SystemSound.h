#pragma once
#include <functional>
#include <vector>

namespace services {

// The phone's system sounds by number (4095 is the vibration). This machine has no speaker
// the app may use, so a played sound is recorded and handed to the listener (the simulator
// prints it). Any thread may play; the listener runs on the playing thread.
class SystemSound {
public:
    static constexpr int vibrate = 4095;

    using Listener = std::function<void(int soundId)>;

    static void play(int soundId);
    // Sounds played since the last clear, oldest first.
    static std::vector<int> played();
    static void clearPlayed();
    static void setListener(Listener listener);
};

}  // namespace services
