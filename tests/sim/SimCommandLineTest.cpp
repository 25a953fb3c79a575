/*
 * Runs the built simulator as a child process through SimProcess::run and checks its command line:
 * the help text, refusal of bad options, one answer line per command read from stdin or a script
 * file, quitting, window mode under a dummy video driver and a first-frame run. Each test gets a
 * fresh TestDataFolder passed as --data-dir, so the files the simulator writes there, such as
 * demo-backend.sqlite and Logs, can be checked afterwards.
 */
#include "tests/sim/SimProcess.h"

#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SimCommandLineTest : public ::testing::Test {
protected:
    // Fails each test whose binary is missing; GTEST_FAIL here ends that test before its body
    // runs.
    void SetUp() override {
        if (!std::filesystem::exists(SimProcess::executable()))
            GTEST_FAIL() << SimProcess::executable() << " is not built";
    }
    TestDataFolder data;
};

TEST_F(SimCommandLineTest, HelpListsEveryOption) {
    auto run = SimProcess::run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--headless", "--script", "--backend", "--office", "--mapcloud", "--store", "--data-dir",
                               "--screen", "--scale", "--location", "--photos", "--camera", "--offline", "--bench"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST_F(SimCommandLineTest, BadOptionsStopBeforeStarting) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--screen", "375"},
                                          {"--screen", "0x0"},
                                          {"--location", "91,10"},
                                          {"--scale", "0"},
                                          {"--no-such-option"}}) {
        // The appended options would make a valid run start, so a non-zero exit can only come from
        // the bad option itself.
        args.insert(args.end(), {"--headless", "--data-dir", data.path().string()});
        // The "quit" input and 30-second limit end a run that wrongly starts anyway.
        auto run = SimProcess::run(args, "quit\n", 30);
        EXPECT_NE(run.exitCode, 0) << args[0] << " " << args[1];
        // No database file shows the run stopped before the demo back end started.
        EXPECT_FALSE(std::filesystem::exists(data.path() / "demo-backend.sqlite")) << args[0];
    }
}

TEST_F(SimCommandLineTest, EachCommandAnswersOneLineAndAFailureMakesTheExitNonZero) {
    auto run = SimProcess::run({"--headless", "--data-dir", data.path().string()},
                               "# a comment, no answer\n\nscreen\nno-such-command\nwait -1\nquit\n");
    // The two failing commands make the exit code 1 even though the run ends with quit.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    auto lines = run.lines();
    // "screen" answers "ok" and its block of texts.
    ASSERT_GE(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "ok");
    // Counted from the end because the block of texts "screen" answers has no fixed length; the
    // last three lines are the two errors and quit's answer.
    EXPECT_EQ(lines[lines.size() - 3], "error: unknown command \"no-such-command\"");
    EXPECT_EQ(lines[lines.size() - 2].rfind("error: usage: wait", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "ok bye");  // the commands after a failure still run
}

TEST_F(SimCommandLineTest, QuitEndsTheRunAndTheRestIsNotRead) {
    auto run = SimProcess::run({"--headless", "--data-dir", data.path().string()}, "wait 0\nquit\nno-such-command\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Only wait's and quit's answers: the line after quit is never read, so it adds no error and
    // the exit stays 0.
    EXPECT_EQ(run.lines().size(), 2u) << run.out;
    // The demo back end kept its data in the data folder, beside the app's settings.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "demo-backend.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Logs"));
}

TEST_F(SimCommandLineTest, ScriptFileAndScreenSize) {
    auto script = data.path() / "script.txt";
    std::ofstream(script) << "screen\nquit\n";
    // The same script runs at two screen sizes and must answer "ok" first at each.
    for (const char* size : {"320x480", "414x736"}) {
        auto run = SimProcess::run(
            {"--headless", "--script", script.string(), "--screen", size, "--data-dir", data.path().string()});
        EXPECT_EQ(run.exitCode, 0) << size << ": " << run.out << run.err;
        ASSERT_FALSE(run.lines().empty());
        EXPECT_EQ(run.lines().front(), "ok") << size;
    }
}

TEST_F(SimCommandLineTest, WindowModeRunsWithoutADisplayServer) {
    // `idle` looks past the window's own frame timer.
    auto run = SimProcess::run({"--data-dir", data.path().string()}, "screen\ntap 10 300\nswipe left\nidle\nquit\n", 60,
                               {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    auto lines = run.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "ok");
    EXPECT_EQ(lines.back(), "ok bye");
    // The line before quit's answer is idle's.
    EXPECT_EQ(lines[lines.size() - 2].rfind("ok idle after", 0), 0u) << run.out;
}

// A run that sends nothing never opens the HTTP library, not even to cancel as it ends.
TEST_F(SimCommandLineTest, AFirstFrameRunOpensNoHttpLibrary) {
    // LD_DEBUG=files makes the dynamic loader log each file it loads to stderr, where a libcurl
    // entry would show the HTTP library was opened.
    auto run = SimProcess::run({"--first-frame", "--data-dir", data.path().string()}, "", 60, {"LD_DEBUG=files"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "frame\n");
    EXPECT_EQ(run.err.find("file=libcurl"), std::string::npos);
}

}  // namespace
