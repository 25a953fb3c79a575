#pragma once
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>

// Reads command lines on a thread of its own (a blocking read must not stall the window) and
// hands each to `execute` on the main run loop, one at a time: a line arriving while another
// command is still running (commands run the loop while they settle) waits its turn.
class CommandReader {
public:
    using Executor = std::function<void(const std::string& line)>;

    // `in` must outlive the reading thread (std::cin, or a stream owned by the caller until the
    // process ends). The thread is detached: a read blocked on a terminal cannot be cancelled.
    CommandReader(std::istream& in, Executor execute);
    ~CommandReader();
    CommandReader(const CommandReader&) = delete;
    CommandReader& operator=(const CommandReader&) = delete;

    void start();

private:
    struct State {
        std::mutex mutex;
        Executor execute;  // cleared when the reader goes away
        std::deque<std::string> lines;
        bool running = false;
    };
    static void drain(const std::shared_ptr<State>& state);

    std::istream& in_;
    std::shared_ptr<State> state_;
};
