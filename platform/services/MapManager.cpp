/*
 * Records whether start got a key with any non-whitespace character.
 */
#include "platform/services/MapManager.h"

namespace services {

bool MapManager::start(const std::string& key) {
    started_ = key.find_first_not_of(" \t\r\n") != std::string::npos;
    return started_;
}

}  // namespace services
