#include "tests/support/TestPhoneApps.h"

TestPhoneApps::TestPhoneApps(const std::filesystem::path& dataDir, unsigned apps) {
    PhoneApps::install(dataDir, [this](const std::string& line) { printed_.push_back(line); }, apps);
}

TestPhoneApps::~TestPhoneApps() { PhoneApps::uninstall(); }
