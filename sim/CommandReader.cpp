/*
 * Reads lines on a detached background thread and runs each on the main run loop, one at a time,
 * through state held by shared pointer in the thread and every posted drain, so it outlives the
 * reader.
 */
#include "sim/CommandReader.h"

#include "platform/base/RunLoop.h"

#include <thread>

CommandReader::CommandReader(std::istream& in, Executor execute) : in_(in), state_(std::make_shared<State>()) {
    state_->execute = std::move(execute);
}

CommandReader::~CommandReader() {
    std::lock_guard lock(state_->mutex);
    // Clearing the executor stops the thread at its next line and makes pending drains return.
    state_->execute = nullptr;
}

void CommandReader::start() {
    std::thread([in = &in_, state = state_] {
        std::string line;
        while (std::getline(*in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            {
                std::lock_guard lock(state->mutex);
                if (!state->execute) return;
                state->lines.push_back(line);
            }
            base::RunLoop::main().post([state] { drain(state); });
        }
    }).detach();
}

void CommandReader::drain(const std::shared_ptr<State>& state) {
    for (;;) {
        std::string line;
        Executor execute;
        {
            std::lock_guard lock(state->mutex);
            // A command running further down this stack takes the next line when it is done.
            if (state->running || state->lines.empty() || !state->execute) return;
            // The running flag keeps a command that spins the run loop from starting the next line
            // inside itself.
            state->running = true;
            line = std::move(state->lines.front());
            state->lines.pop_front();
            execute = state->execute;
        }
        execute(line);
        std::lock_guard lock(state->mutex);
        state->running = false;
    }
}
