#pragma once
#include <string>

namespace ui {

// The phone's identity as the app reads it.
class Device {
public:
    static Device& current();

    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string v) { systemVersion_ = std::move(v); }
    // The version read as a floating-point number ("10.3" -> 10.3f), as the app compares it.
    float systemVersionFloat() const;
    const std::string& systemName() const { return systemName_; }
    const std::string& model() const { return model_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // A stable per-install identifier (the simulator sets it from its data folder).
    const std::string& identifierForVendor() const { return identifierForVendor_; }
    void setIdentifierForVendor(std::string id) { identifierForVendor_ = std::move(id); }

private:
    Device() = default;
    std::string systemVersion_ = "10.3";
    std::string systemName_ = "iOS";
    std::string model_ = "iPhone";
    std::string name_ = "iPhone";
    std::string identifierForVendor_ = "00000000-0000-0000-0000-000000000000";
};

}  // namespace ui
