#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace httplib {
struct Request;
}

// Reads a request's fields whether they came form-encoded, in the query or as multipart text parts.
class RequestForm {
public:
    explicit RequestForm(const httplib::Request& req) : req_(req) {}
    bool has(const std::string& name) const;
    std::string field(const std::string& name) const;  // "" when missing
    // Whether any of the fields holds more than `bytes` bytes.
    bool anyLongerThan(std::span<const char* const> names, size_t bytes) const;
    std::optional<long long> integer(const std::string& name) const;
    std::optional<double> number(const std::string& name) const;

private:
    const httplib::Request& req_;
};
