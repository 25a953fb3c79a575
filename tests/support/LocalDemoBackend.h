#pragma once
#include "backend/Backend.h"

#include <filesystem>
#include <string>

// The real demo back end for a test: its own database in a temporary folder, on a free port
// of 127.0.0.1, with every back-end address of the bundle pointed at it. Stops and removes
// its folder when it goes.
class LocalDemoBackend {
public:
    explicit LocalDemoBackend(const std::string& name);
    ~LocalDemoBackend();
    LocalDemoBackend(const LocalDemoBackend&) = delete;
    LocalDemoBackend& operator=(const LocalDemoBackend&) = delete;

    // False with the back end's error when it could not start.
    bool start();
    Backend& backend() { return backend_; }

private:
    std::filesystem::path dir_;
    Backend backend_;
};
