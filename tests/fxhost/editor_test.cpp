// The editor checks on editors of our own in plain Xlib, each with one fault
// (tests/fixtures/editorfaults.def), on the display fxhost brings: the
// verdict of the check that finds it, a part of its line, and for a failure
// the trace that makes the host's window again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/fxhost/fxhostrun.h"

namespace {
// One faulty editor, the check that must notice it, the verdict expected and a piece of the output
// that explains it.
struct EditorCase {
    const char* fixture;
    const char* check;
    const char* verdict;
    const char* says;
};

// Every fixture has one row, whose name also becomes the name of its test. The lateSize row is the
// one that passes: resizing on request is allowed, and its text shows that the requests were
// followed.
const EditorCase kEditorCases[] = {
    {"editor_crashOnOpen", "editor", "FAIL", "crashed: Aborted"},
    {"editor_hangInIdle", "editor", "FAIL", "effEditIdle"},
    {"editor_noWindow", "editor", "WARN", "makes no window inside the host's"},
    {"editor_leavesWindow", "editor", "WARN", "leaves its window after effEditClose"},
    {"editor_lateSize", "editor", "PASS", "resized 6 times as the plug-in asked; it paints"},
    {"editor_topLevel", "editor", "WARN", "shows a top-level window of its own"},
    {"editor_automatesWithoutEdit", "editor input", "WARN",
     "reports changes of parameter 0 outside audioMasterBeginEdit and audioMasterEndEdit"},
    {"editor_crashOnClick", "editor input", "FAIL", "a plain replay of its calls showed it"},
    {"editor_reportsPlainValue", "editor input", "FAIL",
     "reports 100.000000 for parameter 0 through audioMasterAutomate, outside 0 to 1"},
    {"editor_largeWindow", "editor", "WARN",
     "its window is 420 by 300 where effEditGetRect answers 320 by 200: a host sizes its window "
     "by the rectangle, which cuts part of the editor off, opened before any sample rate"},
};

// GoogleTest takes only letters, digits and underscores in these names and needs each to be
// unique, so a second row for the same fixture would need a name built from more than the fixture.
std::string rowName(const ::testing::TestParamInfo<EditorCase>& info) { return info.param.fixture; }

// Turns the comma-separated list that the build defines into the fixture names the table uses.
std::set<std::string> builtNames() {
    std::set<std::string> names;
    const std::string list = EDITOR_FAULTS_BUILT;
    for (std::size_t start = 0; start < list.size();) {
        // The last name has no comma after it; find then gives npos, which min lowers to the size
        // of the list. For "crashOnOpen,noWindow" the commas are taken at 11 and 20, and start
        // moves to 12 and then to 21, which ends the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.insert("editor_" + list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

class EditorCheck : public ::testing::TestWithParam<EditorCase> {};

TEST_P(EditorCheck, GivesItsVerdict) {
    const EditorCase& c = GetParam();
    const ScratchFolder folder;
    const std::string check = c.check;
    // The five-second limit is what ends the editor that hangs in effEditIdle, and the fixed seed
    // keeps the input the same from run to run.
    const FxhostRun run =
        runFxhost({"check", fixturePlugin(c.fixture), "--only", check, "--timeout", "5", "--repro",
                   folder.file("repro"), "--seed", "1"});
    const std::string line = std::string(c.verdict) + "  " + check + " ";
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    // Only a failure is expected to leave a trace, so the rows that pass or warn are done here.
    if (std::string(c.verdict) != "FAIL") return;
    std::string file = check;
    // The trace is named after its check with dashes for spaces: "editor input" is kept in
    // editor-input.trace.
    std::replace(file.begin(), file.end(), ' ', '-');
    // A trace that was not written reads as an empty string, so the searches below fail and no
    // separate test for the file is needed.
    const std::string trace = fileContents(folder.file("repro/" + file + ".trace"));
    // The trace must both describe the window, 320 by 200, and hand window 0 to one of the
    // recorded calls; a replay that lacked either could not open the editor as the host did.
    EXPECT_NE(trace.find("\nwindow 0 0 320 200\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" 14 0 0 00000000 window 0\n"), std::string::npos) << trace;
    // Mouse presses belong to the input check alone; the plain editor check has none to look for.
    if (check == "editor input") {
        EXPECT_NE(trace.find("\ninput 0 0 press "), std::string::npos) << trace;
    }
}

// Each row runs as a test of its own, such as
// EditorTest/EditorCheck.GivesItsVerdict/editor_crashOnOpen.
INSTANTIATE_TEST_SUITE_P(EditorTest, EditorCheck, ::testing::ValuesIn(kEditorCases), rowName);

TEST(EditorTest, EveryEditorFixtureHasARow) {
    std::set<std::string> rows;
    for (const EditorCase& c : kEditorCases) rows.insert(c.fixture);
    // Comparing the sets catches both a fixture built without a row and a row whose fixture is not
    // built.
    EXPECT_EQ(rows, builtNames()) << "kEditorCases against tests/CMakeLists.txt";
}

TEST(EditorTest, CrashOnOpenMakesAProgramWithTheWindow) {
    const ScratchFolder folder;
    runFxhost({"check", fixturePlugin("editor_crashOnOpen"), "--only", "editor", "--timeout", "5",
               "--repro", folder.file("repro")});
    const std::string program = fileContents(folder.file("repro/editor.c"));
    EXPECT_NE(program.find("cc THIS.c -ldl -lX11"), std::string::npos) << program;
    EXPECT_NE(program.find("windows[0] = window(320, 200);"), std::string::npos) << program;
    // With -fsyntax-only nothing is linked or run, so this shows that the program compiles, not
    // that it crashes; -Werror turns a mere warning into a failure.
    const std::string compile =
        "cc -fsyntax-only -Wall -Wextra -Werror " + folder.file("repro/editor.c");
    EXPECT_EQ(std::system(compile.c_str()), 0) << program;
}

// The delay example's editor, driven: its drags change parameters, each
// change between beginEdit and endEdit, and getParameter reads what it
// reported.
TEST(EditorTest, ExampleEditorPassesTheInput) {
    const FxhostRun run =
        runFxhost({"check", fixturePlugin("editedfx"), "--only", "editor input", "--seed", "1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS  editor input"), std::string::npos) << run.out;
    // The pattern wants a first digit from 1 to 9, because a pass with "reported 0 parameter
    // changes" would mean that the drags reached no control.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("reported [1-9][0-9]* parameter changes")))
        << run.out;
}

// A scan opens editors of several libraries at once on one display: the
// top-level window one of them shows is not another's.
TEST(EditorTest, EditorsSideBySideAreJudgedApart) {
    const ScratchFolder folder;
    // Two jobs let both editors be open at the same time, and the cache lies in the scratch
    // folder, away from any other scan's.
    const FxhostRun run =
        runFxhost({"scan", fixturePlugin("editor_lateSize"), fixturePlugin("editor_topLevel"),
                   "--only", "editor", "-j", "2", "--cache", folder.file("scan.json")});
    // The search starts at the word "library", so a mention of the path before it is passed over,
    // and the space after the path ends the name.
    const std::size_t row =
        run.out.find(fixturePlugin("editor_lateSize") + " ", run.out.find("library"));
    // This has to stop the test, since substr throws when it is given npos as its start.
    ASSERT_NE(row, std::string::npos) << run.out << run.err;
    const std::string line = run.out.substr(row, run.out.find('\n', row) - row);
    EXPECT_NE(line.find(" PASS "), std::string::npos) << run.out;
}

// Without a display the editor check cannot judge: a SKIP that says why,
// also in the JUnit report, and no failure.
TEST(EditorTest, NoDisplayIsASkip) {
    const ScratchFolder folder;
    const FxhostRun run = runFxhost({"check", fixturePlugin("editor_lateSize"), "--only", "editor",
                                     "--display", ":999", "--junit", folder.file("check.xml")});
    // A skipped check leaves the exit status at 0, so a machine without a display does not fail
    // the run.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("SKIP  editor            the X display :999 cannot be opened"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("0 failed, 1 skipped"), std::string::npos) << run.out;
    const std::string junit = fileContents(folder.file("check.xml"));
    EXPECT_NE(junit.find("<skipped message=\"the X display :999 cannot be opened\""),
              std::string::npos)
        << junit;
}

// fxhost editor writes the editor's picture as PNG, of the editor's size
// once it has asked for it; a plug-in without an editor gets no file.
TEST(EditorTest, ScreenshotIsAPngOfTheEditor) {
    const ScratchFolder folder;
    const FxhostRun run =
        runFxhost({"editor", fixturePlugin("editor_lateSize"), "--screenshot",
                   folder.file("editor.png"), "--param", "0=0.25", "--idle", "0.3"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string png = fileContents(folder.file("editor.png"));
    // A PNG starts with 8 bytes of signature, then the length and type of its first chunk, 4 bytes
    // each, then width and height. Reading both takes 24 bytes, and a shorter file must stop here
    // before word reads past its end.
    ASSERT_GE(png.size(), 24u) << run.out << run.err;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads four bytes, highest first: 00 00 01 40 is 256 + 64 = 320. The casts matter for bytes
    // from 0x80 up: the C8 of a height of 200 would be -56 as a signed char and spoil the sum.
    const auto word = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), 320u);
    EXPECT_EQ(word(20), 200u);

    const FxhostRun none = runFxhost(
        {"editor", fixturePlugin("fault_stepped"), "--screenshot", folder.file("none.png")});
    EXPECT_EQ(none.status, 4) << none.out;
    EXPECT_NE(none.err.find("announces no editor"), std::string::npos) << none.err;
    // The refusal must come before the picture is created, so that no empty file is left to be
    // taken for one.
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.png")));
}

TEST(EditorTest, NoEditorIsNotOpened) {
    const FxhostRun run = runFxhost({"check", fixturePlugin("fault_stepped"), "--only", "editor"});
    // Having no editor is a pass, unlike having no display, which is a skip: here there is nothing
    // to judge.
    EXPECT_NE(run.out.find("PASS  editor            no editor announced"), std::string::npos)
        << run.out;
}
} // namespace
