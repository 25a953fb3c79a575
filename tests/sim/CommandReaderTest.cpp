#include "sim/CommandReader.h"

#include "platform/base/RunLoop.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <sstream>
#include <thread>

namespace {

// Commands run the loop while they settle; a line read meanwhile must wait for its turn.
TEST(CommandReaderTest, LinesRunInOrderOneAtATimeOnTheMainLoop) {
    TestDataFolder data;
    // A stream of each run's own that outlives the detached reader.
    static std::list<std::istringstream> inputs;
    auto& input = inputs.emplace_back("first\nsecond\r\n\nthird\n");
    std::vector<std::string> ran;
    int depth = 0, deepest = 0;
    CommandReader reader(input, [&](const std::string& line) {
        ++depth;
        deepest = std::max(deepest, depth);
        // Let the reader thread deliver more lines while this one is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        base::RunLoop::main().runPending();
        ran.push_back(line);
        --depth;
    });
    reader.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ran.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        base::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "", "third"}));
    EXPECT_EQ(deepest, 1);
}

}  // namespace
