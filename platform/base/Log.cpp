/*
 * Routes each log line to an spdlog logger and then to any callback sinks added by addSink. The
 * logger holds a stderr sink and, once openFile has run, a rotating file sink. All of this lives
 * in one process-wide LogState: every sink change rebuilds the logger under its mutex, and write
 * copies the logger and callbacks before using them without the lock. formatMasked masks secret
 * keys in dictionary, array and JSON-text arguments before formatting. Capture is a test sink that
 * collects lines into shared state.
 */
#include "platform/base/Log.h"

#include "platform/base/Json.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <map>
#include <mutex>
#include <system_error>

namespace base {

namespace {

struct LogState {
    std::mutex mutex;
    // The same console sink goes into each rebuilt logger, so the level set by setConsole survives
    // openFile and closeFile.
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    std::shared_ptr<spdlog::sinks::sink> file;
    std::shared_ptr<spdlog::logger> logger;
    // Keyed by increasing id, so callbacks run in the order they were added.
    std::map<int, std::shared_ptr<Log::Sink>> sinks;
    int nextSink = 1;

    LogState() {
        console->set_pattern("%H:%M:%S.%e %v");
        rebuild();
    }
    void rebuild() {
        std::vector<spdlog::sink_ptr> all{console};
        if (file) all.push_back(file);
        logger = std::make_shared<spdlog::logger>("morvela", all.begin(), all.end());
        logger->set_level(spdlog::level::trace);
        // Flushing at trace level writes every line out at once.
        logger->flush_on(spdlog::level::trace);
    }
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: objects log while the process exits
    return *s;
}

}  // namespace

void Log::write(const std::string& line) {
    // These copies, taken under the lock, let a sink log or remove itself without deadlock, and
    // let openFile swap the logger while a line is being written.
    std::shared_ptr<spdlog::logger> logger;
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        logger = s.logger;
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    try {
        // Errors from spdlog are swallowed so that logging never throws into the caller.
        logger->log(spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
    } catch (...) {
    }
    // A sink that throws is skipped, and the remaining sinks still receive the line.
    for (auto& sink : sinks) {
        try {
            (*sink)(line);
        } catch (...) {
        }
    }
}

std::string Log::formatMasked(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::vector<FormatArg> safe;
    safe.reserve(args.size());
    for (const auto& a : args) {
        const Json& v = a.value();
        if (v.is_object() || v.is_array()) {
            safe.emplace_back(JsonText::masked(v));
        } else if (v.is_string() && !v.get_ref<const std::string&>().empty() &&
                   (v.get_ref<const std::string&>()[0] == '{' || v.get_ref<const std::string&>()[0] == '[')) {
            // An answer's raw text carries the same secrets as its dictionary.
            auto parsed = JsonText::parse(v.get_ref<const std::string&>());
            if (parsed && (parsed->is_object() || parsed->is_array())) {
                Json m = JsonText::masked(*parsed);
                // When masking changes nothing, the original text is kept with its own spacing;
                // otherwise the masked value is printed compactly.
                safe.emplace_back(m == *parsed ? v : Json(m.dump(-1, ' ', false, Json::error_handler_t::replace)));
            } else {
                safe.push_back(a);
            }
        } else {
            safe.push_back(a);
        }
    }
    return formatWithArgs(fmt, safe);
}

void Log::openFile(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::path dir = dataDir / "Logs";
    // Errors here are ignored; a missing folder surfaces as the sink's exception below.
    std::filesystem::create_directories(dir, ec);
    std::shared_ptr<spdlog::sinks::sink> file;
    try {
        // Rotates at 2 MiB and keeps three older files beside the current one.
        file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dir / "morvela.log").string(), 2 * 1024 * 1024, 3);
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    } catch (const std::exception& e) {
        // write takes the state lock itself, and this runs before the lock below is taken.
        write(std::string("Log: cannot open the log file: ") + e.what());
        return;
    }
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.file = file;
    s.rebuild();
}

void Log::closeFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    s.rebuild();
}

void Log::setConsole(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Only stderr is silenced; the file and callback sinks still get every line.
    s.console->set_level(on ? spdlog::level::trace : spdlog::level::off);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks[id] = std::make_shared<Sink>(std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

struct Log::Capture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

Log::Capture::Capture() : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    // The sink holds only a weak pointer. write may still call a copy of the sink after the
    // Capture is gone, and the line is then dropped.
    id_ = addSink([weak](const std::string& line) {
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            s->lines.push_back(line);
        }
    });
}

Log::Capture::~Capture() { removeSink(id_); }

std::vector<std::string> Log::Capture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool Log::Capture::contains(const std::string& fragment) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& l : state_->lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Capture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace base
