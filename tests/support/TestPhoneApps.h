#pragma once
#include "sim/apps/PhoneApps.h"

#include <filesystem>
#include <string>
#include <vector>

// The phone's other apps a test talks to (PhoneApps::dialer | store | chat), installed as the
// simulator installs them for as long as this object lives; what they print is kept.
class TestPhoneApps {
public:
    TestPhoneApps(const std::filesystem::path& dataDir, unsigned apps);
    ~TestPhoneApps();
    TestPhoneApps(const TestPhoneApps&) = delete;
    TestPhoneApps& operator=(const TestPhoneApps&) = delete;

    const std::vector<std::string>& printed() const { return printed_; }

private:
    std::vector<std::string> printed_;
};
