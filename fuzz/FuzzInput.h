#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The fuzzer's bytes as text, and a helper to cut them into a few parts at a separator byte.
inline std::string fuzzText(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
