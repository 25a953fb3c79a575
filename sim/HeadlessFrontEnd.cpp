/*
 * Feeds each input line to the automation until the input ends or quit is requested, and writes
 * one answer per command. Any failure makes run() false, but reading goes on.
 */
#include "sim/HeadlessFrontEnd.h"

#include "platform/ui/Automation.h"
#include "platform/ui/CommandLine.h"

#include <string>

bool HeadlessFrontEnd::run() {
    bool allOk = true;
    std::string line;
    while (!automation_.quitRequested() && std::getline(in_, line)) {
        // A trailing carriage return is dropped so that lines from CRLF input parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and "#" comments are not commands: no answer.
        auto parsed = ui::CommandLine::parse(line);
        if (parsed.isValid() && parsed.isEmpty()) continue;
        auto result = automation_.execute(line);
        if (!result.ok) allOk = false;
        out_ << result.line() << std::endl;
    }
    return allOk;
}
