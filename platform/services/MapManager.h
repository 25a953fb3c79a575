#pragma once
#include <string>

namespace services {

// The map client's entry point: the app starts it once with its service key.
class MapManager {
public:
    // Answers whether the client started: an empty (or blank) key does not.
    bool start(const std::string& key);
    bool isStarted() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace services
