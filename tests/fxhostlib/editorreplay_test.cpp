// The plain host of a trace that opens an editor, the replay and the C
// program --repro writes, resizes the editor's window when the plug-in asks
// for a size (audioMasterSizeWindow), as the check's host does: an editor
// that knows its size only once open, in a 1 by 1 window, is resized to 320
// by 200 at the next idle call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "fxhost/trace/replayer.h"
#include "fxhost/trace/reproprogram.h"
#include "fxhost/trace/tracereader.h"
#include "host/pluginlibrary.h"
#include "tests/x11window/virtualdisplay.h"

namespace {
// effOpen, effEditGetRect (0 by 0), the window, effEditOpen in it (the
// editor asks for 320 by 200), effEditIdle, effEditClose, effClose.
std::string lateSizeTrace(const std::string& plugin) {
    return "fxhost-trace 1\nplugin " + plugin +
           "\nshell 0\ncheck editor\nnew 0 0 1\n"
           "dispatch 0 0 0 0 0 00000000 none\n"
           "dispatch 0 0 13 0 0 00000000 buffer 4096 00\n"
           "window 0 0 1 1\n"
           "dispatch 0 0 14 0 0 00000000 window 0\n"
           "host 0 0 15 320 200 1\n"
           "dispatch 0 0 19 0 0 00000000 none\n"
           "dispatch 0 0 15 0 0 00000000 none\n"
           "unwindow 0 0\n"
           "dispatch 0 0 1 0 0 00000000 none\n";
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EditorReplay, ResizesTheWindowAsThePluginAsks) {
    const VirtualDisplay display;
    if (display.display().empty()) GTEST_SKIP() << "no X server could be started";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("editorreplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string tracePath = (folder / "editor.trace").string();
    std::ofstream(tracePath) << lateSizeTrace(EDITOR_LATESIZE_PATH);
    const trace::Trace played = trace::readTrace(tracePath);

    std::vector<std::string> steps;
    trace::ReplayReport report;
    report.step = [&steps](const std::string& where) { steps.push_back(where); };
    report.fault = [](const std::string& where, const std::string& what) {
        ADD_FAILURE() << where << ": " << what;
    };
    report.gave = [](const std::string&, const std::string&) {};
    trace::replay(played, PluginLibrary(EDITOR_LATESIZE_PATH), report);
    const std::string resized = "line 11: dispatch opcode 19, index 0, instance 0: the host's "
                                "window 0 resized to 320 by 200, as the plug-in asked";
    EXPECT_NE(std::find(steps.begin(), steps.end(), resized), steps.end())
        << testing::PrintToString(steps);

    const std::string source = (folder / "editor.c").string();
    std::ofstream(source) << trace::reproProgram(played).value();
    const std::string program = (folder / "editor").string();
    const std::string errors = (folder / "errors.txt").string();
    const std::string build = std::string("cc -Wall -Wextra -Werror ") + REPRO_CC_FLAGS + " -o " +
                              program + " " + source + " -ldl -lX11";
    ASSERT_EQ(std::system(build.c_str()), 0) << contents(source);
    const std::string run = program + " " + EDITOR_LATESIZE_PATH + " 2>" + errors;
    EXPECT_EQ(std::system(run.c_str()), 0) << contents(errors);
    const std::string said = contents(errors);
    EXPECT_NE(said.find("line 11: dispatch opcode 19, index 0, instance 0\n"
                        "the window of instance 0 resized to 320 by 200, as the plug-in asked\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the calls ran to their end"), std::string::npos) << said;
    std::filesystem::remove_all(folder);
}
} // namespace
