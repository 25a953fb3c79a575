#pragma once
#include <string>
#include <string_view>

// Addresses under the bases the bundle names (the simulator may override them), joined with
// exactly one "/".
class Address {
public:
    static std::string backend(std::string_view path);
    static std::string backOffice(std::string_view path);
    static std::string mapCloud(std::string_view path);
};
