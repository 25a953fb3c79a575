#pragma once
#include <string>

namespace ui {

// One automation command's answer. `line()` is what the headless simulator prints: "ok",
// "ok TEXT", or "error: TEXT"; a block answer (screen, dump, defaults) prints "ok" and then
// its text on the following lines.
struct CommandResult {
    bool ok = false;
    std::string text;
    bool block = false;

    static CommandResult success(std::string text = {}) { return {true, std::move(text), false}; }
    static CommandResult blockOf(std::string text) { return {true, std::move(text), true}; }
    static CommandResult failure(std::string text) { return {false, std::move(text), false}; }

    std::string line() const {
        if (!ok) return "error: " + text;
        if (block) return text.empty() ? "ok" : "ok\n" + text;
        return text.empty() ? "ok" : "ok " + text;
    }
    explicit operator bool() const { return ok; }
};

}  // namespace ui
