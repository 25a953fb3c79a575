#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class FormatArg;

// The system log: stderr and <data>/Logs/, plus capture sinks for tests.
class Log {
public:
    static void write(const std::string& line);
    // Convenience: stringWithFormat then write ("log X with Y"). Dictionaries and arrays among
    // the arguments (and JSON texts) have their secret keys masked first (JsonText::masked).
    template <class... A>
    static void format(std::string_view fmt, const A&... args);
    static std::string formatMasked(std::string_view fmt, const std::vector<FormatArg>& args);

    // Also writes to <dataDir>/Logs/morvela.log (rotated).
    static void openFile(const std::filesystem::path& dataDir);
    static void closeFile();
    static void setConsole(bool on);

    using Sink = std::function<void(const std::string&)>;
    static int addSink(Sink sink);
    static void removeSink(int id);

    // Test helper: records every line while alive.
    class Capture {
    public:
        Capture();
        ~Capture();
        std::vector<std::string> lines() const;
        bool contains(const std::string& fragment) const;
        void clear();

    private:
        int id_;
        struct State;
        std::shared_ptr<State> state_;
    };
};

}  // namespace base

#include "platform/base/Format.h"

template <class... A>
void base::Log::format(std::string_view fmt, const A&... args) {
    write(formatMasked(fmt, std::vector<base::FormatArg>{base::FormatArg(args)...}));
}
