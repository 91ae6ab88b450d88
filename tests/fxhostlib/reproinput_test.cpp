// A trace's input lines, read back and written into the C program of the
// trace, which sends them again (through XTest on X11, SendInput on
// Windows) and compiles for both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "fxhost/trace/reproprogram.h"
#include "fxhost/trace/tracereader.h"

namespace {
TEST(ReproInputTest, TheProgramSendsTheInputAgain) {
    const std::string path = testing::TempDir() + "input.trace";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before readTrace opens the file.
    std::ofstream(path, std::ios::binary)
        << "fxhost-trace 1\ncheck editor\\sinput\nnew 0 0 1\nwindow 0 0 320 200\n"
           "dispatch 0 0 14 0 0 00000000 window 0\ninput 0 0 move 5 6 0\n"
           "input 0 0 press 10 20 1\ninput 0 0 release 10 20 1\ninput 0 0 key 10 20 38\n"
           "dispatch 0 0 19 0 0 00000000 none\n";
    const trace::Trace read = trace::readTrace(path);
    // The first two lines, the header and the check, are not calls; the eight after them are. An
    // ASSERT, since the next line indexes into calls.
    ASSERT_EQ(read.calls.size(), 8u);
    // Counting from 0: new, window, dispatch, move, press. Its line "press 10 20 1" fills entry,
    // index, value and opcode in that order.
    const trace::TraceCall& press = read.calls[4];
    EXPECT_EQ(press.kind, trace::TraceCall::Kind::input);
    EXPECT_EQ(press.entry, "press");
    EXPECT_EQ(press.index, 10);
    EXPECT_EQ(press.value, 20);
    EXPECT_EQ(press.opcode, 1);

    const std::optional<std::string> program = trace::reproProgram(read);
    ASSERT_TRUE(program);
    EXPECT_NE(program->find("cc THIS.c -ldl -lX11 -lXtst"), std::string::npos) << *program;
    // Each line is searched for on its own, so their order in the program is not checked.
    for (const char* sent :
         {"input(windows[0], MOVE, 5, 6, 0);", "input(windows[0], PRESS, 10, 20, 1);",
          "input(windows[0], RELEASE, 10, 20, 1);", "input(windows[0], KEY, 10, 20, 38);"}) {
        EXPECT_NE(program->find(sent), std::string::npos) << sent;
    }
    const std::string source = testing::TempDir() + "input.c";
    std::ofstream(source, std::ios::binary) << *program;
    // Syntax only: the X11 headers must be installed, but nothing is linked or run.
    EXPECT_EQ(std::system(("cc -fsyntax-only -Wall -Werror " + source).c_str()), 0) << *program;
    EXPECT_EQ(std::system(
                  ("x86_64-w64-mingw32-gcc -fsyntax-only -Wall -Wextra -Werror " + source).c_str()),
              0)
        << *program;
}
} // namespace
