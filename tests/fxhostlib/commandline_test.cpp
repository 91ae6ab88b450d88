/*
 * Checks the exit status fxhost answers with, from two sides. The status cases send real command
 * lines through runFxhost, with every command in place. The other tests put a ScriptedCommand on a
 * bare CommandLine, so that how a command ends, which options reach it and whether it runs at all
 * can be seen without a plug-in. A command registers itself with the line's app when it is
 * constructed, so the CommandLine has to be made first and the command has to exist before run
 * parses the arguments.
 */
#include <CLI/CLI.hpp>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxhost/app/fxhostapp.h"
#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/command/commandline.h"
#include "fxhost/command/exitstatus.h"
#include "fxhost/process/signalscope.h"
#include "fxhost/protocol/protocol.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
// fxhost's command line with every command, as main builds it; the status
// it answers for arguments (after the program's name).
int fxhostStatus(std::vector<std::string> arguments) {
    // The program's name goes in front, as in argv: {"info"} becomes {"fxhost", "info"}.
    arguments.insert(arguments.begin(), "fxhost");
    const SignalScope signals;
    return runFxhost(arguments, signals);
}

// The name becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
struct StatusCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

// Each case stops before a probe or any other process starts: the command
// line, or a command checking its options or reading its input first.
const StatusCase kStatusCases[] = {
    {"noCommand", {}, kExitUsage},
    {"help", {"--help"}, kExitDone},
    {"commandHelp", {"render", "--help"}, kExitDone},
    {"unknownCommand", {"play", "a.so"}, kExitUsage},
    {"probesWithoutFolder", {"info", "a.so", "--probes"}, kExitUsage},
    {"infoWithoutPlugin", {"info"}, kExitUsage},
    {"infoTimeoutOutOfRange", {"info", "a.so", "--timeout", "0"}, kExitUsage},
    {"infoMissingLibrary", {"info", "/nonexistent/a.so"}, kExitNotLoadable},
    {"checkWithoutPlugin", {"check"}, kExitUsage},
    {"checkList", {"check", "--list"}, kExitDone},
    {"checkListJson", {"check", "--list", "--json"}, kExitDone},
    {"checkJsonWithoutFile", {"check", "a.so", "--json"}, kExitUsage},
    {"checkListWithPlugin", {"check", "a.so", "--list"}, kExitUsage},
    {"checkListWithSeed", {"check", "--list", "--seed", "1"}, kExitUsage},
    {"checkUnknownCheck", {"check", "a.so", "--only", "nosuch"}, kExitUsage},
    {"checkUnknownLevel", {"check", "a.so", "--level", "extreme"}, kExitUsage},
    {"checkNoneLeft",
     {"check", "a.so", "--only", checkCatalog().front().name, "--skip",
      checkCatalog().front().name},
     kExitUsage},
    {"checkReproWithList", {"check", "--list", "--repro", "dir"}, kExitUsage},
    {"renderWithoutOutput", {"render", "a.so"}, kExitUsage},
    {"renderThreeFiles", {"render", "a.so", "in.wav", "out.wav", "more.wav"}, kExitUsage},
    {"renderMalformedParameter", {"render", "a.so", "out.wav", "--param", "gain"}, kExitUsage},
    {"renderBlockAndBlockSizes",
     {"render", "a.so", "out.wav", "--block", "64", "--block-sizes", "32"},
     kExitUsage},
    {"renderMalformedBlockSizes",
     {"render", "a.so", "out.wav", "--block-sizes", "random:9-3"},
     kExitUsage},
    {"renderUnknownFormat", {"render", "a.so", "out.wav", "--format", "8"}, kExitUsage},
    {"renderDitherOfFloats", {"render", "a.so", "out.wav", "--dither"}, kExitUsage},
    {"renderDitherOf24Bits",
     {"render", "a.so", "out.wav", "--format", "24", "--dither"},
     kExitUsage},
    {"renderToleranceWithoutExpect",
     {"render", "a.so", "out.wav", "--tolerance", "-96dB"},
     kExitUsage},
    {"renderUpdateWithoutExpect", {"render", "a.so", "out.wav", "--update"}, kExitUsage},
    {"renderMalformedTolerance",
     {"render", "a.so", "out.wav", "--expect", "ref.wav", "--tolerance", "loud"},
     kExitUsage},
    {"renderTailAndNoTail",
     {"render", "a.so", "out.wav", "--tail-max", "1", "--no-tail"},
     kExitUsage},
    {"curveMalformedParameter", {"curve", "a.so", "out.svg", "--param", "0=2"}, kExitUsage},
    {"replayWithoutPlugin", {"replay", "a.trace"}, kExitUsage},
    {"replayMissingTrace", {"replay", "/nonexistent/a.trace", "a.so"}, kExitError},
    {"compareOnePlugin", {"compare", "a.so"}, kExitUsage},
    {"compareMalformedTolerance", {"compare", "a.so", "b.so", "--tolerance", "loud"}, kExitUsage},
    {"scanNoJobs", {"scan", "--jobs", "0"}, kExitUsage},
    {"scanUnknownCheck", {"scan", "--skip", "nosuch"}, kExitUsage},
    {"scanNoneLeft",
     {"scan", "/nonexistent", "--only", checkCatalog().front().name, "--skip",
      checkCatalog().front().name},
     kExitUsage},
};

class CommandLineStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(CommandLineStatus, AnswersTheStatusOfItsArguments) {
    EXPECT_EQ(fxhostStatus(GetParam().arguments), GetParam().status);
}

// The last argument names each test after its case instead of its index, as in
// CommandLineTest/CommandLineStatus.AnswersTheStatusOfItsArguments/help. A new row in the table is
// a new test without further code.
INSTANTIATE_TEST_SUITE_P(CommandLineTest, CommandLineStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command that ends as it is told: with a status, or by throwing.
class ScriptedCommand : public Command {
public:
    // Adds the subcommand to the app while the base is constructed, so the app must outlive this
    // object. In the initializer, the ending in the parentheses is the parameter, which hides the
    // member of that name.
    ScriptedCommand(CLI::App& app, std::function<int()> ending)
        : Command(app.add_subcommand("scripted", "ends as the test says")),
          ending(std::move(ending)) {
        // The option is bound to the member itself and parsing writes to it, so the object must
        // stay where it is until run is over.
        command->add_option("--word", word);
    }
    int run(const std::vector<std::string>& probeFolders) override {
        // Noted before the ending is called, so the folders are kept even when the ending throws.
        folders = probeFolders;
        return ending();
    }

    // Filled by parsing, before run is called; stays empty when the option is not given.
    std::string word;
    std::vector<std::string> folders;

private:
    std::function<int()> ending;
};

// As with StatusCase, the name ends the test's name and must be unique and fit for an identifier.
struct EndingCase {
    const char* name;
    std::function<int()> ending;
    int status;
};

// The endings that throw spell out their int result: without a return statement it would be
// deduced as void, and std::function<int()> would not accept them. A returned number passes
// through unchanged, a PluginLoadError and a UsageError each have a status of their own, and the
// other three exceptions share kExitError.
const EndingCase kEndingCases[] = {
    {"status", [] { return 7; }, 7},
    {"pluginLoadError", []() -> int { throw PluginLoadError("no entry"); }, kExitNotLoadable},
    {"usageError", []() -> int { throw UsageError("no such parameter"); }, kExitUsage},
    {"protocolError", []() -> int { throw probe::ProtocolError("no end line"); }, kExitError},
    {"hostError", []() -> int { throw HostError("cannot write"); }, kExitError},
    {"otherError", []() -> int { throw std::runtime_error("broken"); }, kExitError},
};

class CommandEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(CommandEnding, BecomesFxhostsExitStatus) {
    CommandLine line("test");
    ScriptedCommand command(line.app(), GetParam().ending);
    // The exception has to be turned into a status inside run. One that came out of it would fail
    // the test before any comparison.
    EXPECT_EQ(line.run({&command}, {"fxhost", "scripted"}), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(CommandLineTest, CommandEnding, testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, RunsTheChosenCommandWithItsOptionsAndTheProbeFolder) {
    CommandLine line("test");
    int runs = 0;
    // The comma operator counts the call and then returns kExitDone. The count is captured by
    // reference, so it is read from the local variable after the run.
    ScriptedCommand command(line.app(), [&] { return ++runs, kExitDone; });
    // The place of an option decides whose it is: --probes before the subcommand belongs to fxhost
    // and arrives as run's argument, --word after it belongs to the scripted command.
    EXPECT_EQ(line.run({&command}, {"fxhost", "--probes", "/probes", "scripted", "--word", "w"}),
              kExitDone);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(command.word, "w");
    EXPECT_EQ(command.folders, std::vector<std::string>{"/probes"});
}

TEST(CommandLineTest, RunsNoCommandForAnOptionError) {
    CommandLine line("test");
    int runs = 0;
    ScriptedCommand command(line.app(), [&] { return ++runs, kExitDone; });
    // The option lacks its value, so parsing fails although the subcommand is known.
    EXPECT_EQ(line.run({&command}, {"fxhost", "scripted", "--word"}), kExitUsage);
    // The status alone would not prove this, as a command that ran and threw a UsageError ends
    // with kExitUsage too.
    EXPECT_EQ(runs, 0);
}
} // namespace
