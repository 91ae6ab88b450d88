// What info, render, compare, replay and scan print for replies made up here, with no probe run.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fxhost/cli/comparison.h"
#include "fxhost/cli/info.h"
#include "fxhost/cli/render.h"
#include "fxhost/cli/replay.h"
#include "fxhost/scan/scanlines.h"

namespace {
// What print wrote to a stream.
std::string printed(const std::function<void(std::FILE*)>& print) {
    // The temporary file is opened for both writing and reading in binary mode, so what print
    // writes comes back byte for byte, and it is deleted when closed.
    std::FILE* file = std::tmpfile();
    print(file);
    // The position after print is the number of bytes written, as long as print does not seek. The
    // string gets that size first because fread needs the room to write into.
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    // C requires a repositioning call between writing to a stream and reading from it; without it
    // the read would also start at the end and find nothing.
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// The plug-in most of these tests start from. It is returned by value, so a test may alter its
// copy and compare it with a fresh one.
PluginInfo clipper() {
    PluginInfo info;
    // The numbers that print as four characters are spelled in their bytes: 0x56, 0x73, 0x74, 0x50
    // are V, s, t, P, and 0x43, 0x6c, 0x69, 0x70 are C, l, i, p.
    info.record = {{"magic", 0x56737450},    {"numPrograms", 1}, {"numParams", 2},
                   {"numInputs", 2},         {"numOutputs", 2},  {"flags", 0x11},
                   {"uniqueID", 0x436c6970}, {"version", 1000},  {"initialDelay", 0}};
    info.numbers = {{"vendor-version", 1000}, {"interface-version", 2400}, {"category", 1}};
    info.texts = {{"effect-name", "Clip"},
                  {"vendor", "Maker"},
                  {"product", "Clipper"},
                  {"program-name", "Default"}};
    // The second parameter has the longer name and an empty label, so the printed table must widen
    // one column and keep the place of an empty cell in another.
    info.parameters = {{0.5f, "Drive", "dB", "0.0"}, {1.0f, "Output Level", "", "-inf"}};
    return info;
}

TEST(InfoPrintingTest, ShowsTheRecordTextsAndAnAlignedParameterTable) {
    const std::string text = printed([](std::FILE* out) { printInfo(out, "clip.so", clipper()); });
    // Names are padded to 19 characters: the longest one checked here, "interface version", has
    // 17, and two blanks follow it.
    EXPECT_NE(text.find("plug-in            clip.so\n"), std::string::npos) << text;
    EXPECT_NE(text.find("magic              0x56737450 'VstP'\n"), std::string::npos) << text;
    // The ID appears as characters and in decimal, since 0x436c6970 is 1131178352.
    EXPECT_NE(text.find("unique ID          'Clip' 1131178352\n"), std::string::npos) << text;
    EXPECT_NE(text.find("effect name        Clip\n"), std::string::npos) << text;
    EXPECT_NE(text.find("interface version  2400\n"), std::string::npos) << text;
    // Each column as wide as its widest cell and two spaces; no trailing
    // blanks where the last column is empty or short.
    EXPECT_NE(text.find("\nindex  name          label  value  display\n"
                        "0      Drive         dB     0.5    0.0\n"
                        "1      Output Level         1      -inf\n"),
              std::string::npos)
        << text;
    // clipper() sets no shell plug-ins, and then the heading must be missing too, not stand over
    // an empty list.
    EXPECT_EQ(text.find("shell plug-ins"), std::string::npos) << text;
}

TEST(InfoPrintingTest, NamesAShellsPluginsAsTheCommandsOpenThem) {
    PluginInfo shell = clipper();
    // 0x41424344 is 1094861636 in decimal and spells ABCD, while 7 has four bytes that are not
    // printable and must be shown escaped.
    shell.shellPlugins = {{0x41424344, "First"}, {7, "Second"}};
    const std::string text = printed([&](std::FILE* out) { printInfo(out, "shell.so", shell); });
    EXPECT_NE(text.find("\nshell plug-ins (open each as shell.so:ID)\n"
                        "1094861636  'ABCD' First\n"),
              std::string::npos)
        << text;
    // The decimal column is as wide as its longest ID, ten digits and two blanks, so 7 is followed
    // by eleven blanks.
    EXPECT_NE(text.find("\n7           '\\x00\\x00\\x00\\x07' Second\n"), std::string::npos)
        << text;
}

// A default PluginInfo has none of the entries that clipper() fills in, so printInfo must cope
// with absent names. The parameter table still prints its headings, each column then only as wide
// as its heading.
TEST(InfoPrintingTest, ShowsWhatAPluginLeftOutAsZeroAndEmpty) {
    const std::string text =
        printed([](std::FILE* out) { printInfo(out, "bare.so", PluginInfo{}); });
    EXPECT_NE(text.find("parameters         0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("vendor             \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nindex  name  label  value  display\n"), std::string::npos) << text;
}

TEST(ComparePrintingTest, ShowsADifferingRecordFieldWithEachBuildsValue) {
    PluginInfo b = clipper();
    b.record["numParams"] = 3;
    const std::string text =
        printed([&](std::FILE* out) { printAspect(out, compareRecord(clipper(), b)); });
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the prefix.
    EXPECT_EQ(text.rfind("DIFF  record             ", 0), 0u) << text;
    EXPECT_NE(text.find("\n      numParams: A 2, B 3\n"), std::string::npos) << text;
}

TEST(ComparePrintingTest, ShowsTheSameAspectOnOneLine) {
    const std::string text =
        printed([](std::FILE* out) { printAspect(out, compareTexts(clipper(), clipper())); });
    EXPECT_EQ(text.rfind("SAME  texts              ", 0), 0u) << text;
    // The first line break must be the last character. For an empty text both sides would be npos,
    // a case the check above has already failed.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST(ComparePrintingTest, CountsTheDifferencesBeyondThoseShown) {
    Aspect aspect("displays");
    // Three more differences are added than an aspect shows. The expected text names parameter 9
    // as the last one shown, which ties it to a kShown of 10; change the literals along with that
    // constant.
    for (std::size_t k = 0; k < Aspect::kShown + 3; ++k) {
        aspect.add("parameter " + std::to_string(k), "1", "2");
    }
    const std::string text = printed([&](std::FILE* out) { printAspect(out, aspect); });
    EXPECT_NE(text.find("      parameter 9: A 1, B 2\n      and 3 more\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("parameter 10"), std::string::npos) << text;
}

// One row of the render table: the peaks, the result to print and the exact text expected. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RenderSummaryCase {
    const char* name;
    float peakIn;
    float peakOut;
    RenderResult result;
    std::string text;
};

// Here seconds is the time the render took, not the length of the audio: 88200 frames at 44100 Hz
// are 2 s, and done in 0.02 s they print as 100x realtime.
RenderResult rendered(long long frames, double seconds, long long tail, long long latency) {
    RenderResult result;
    result.outputs = 2;
    result.frames = frames;
    result.seconds = seconds;
    result.tailFrames = tail;
    // Half the real tail, so that a printout mixing up the two figures fails: 4410 frames rendered
    // past the input against 2205 reported.
    result.reportedTail = tail / 2;
    result.latency = latency;
    return result;
}

// Peaks keep to ten characters: four decimals in the usual range, and an
// exponent for the very quiet and the out of range; silence is -inf dBFS.
const RenderSummaryCase kRenderSummaryCases[] = {
    {"usualPeaks", 0.5f, 1.0f, rendered(88200, 0.02, 0, 0),
     "out.wav: 88200 frames, 2 channels at 44100 Hz from demo; peak in 0.5000 (-6.0 dBFS), "
     "peak out 1.0000 (0.0 dBFS); 2.00 s of audio in 0.020 s (100x realtime)\n"},
    {"silenceAndTinyPeak", 0.0f, 1e-5f, rendered(44100, 0.5, 0, 0),
     "out.wav: 44100 frames, 2 channels at 44100 Hz from demo; peak in 0.0000 (-inf dBFS), "
     "peak out 1.0000e-05 (-100.0 dBFS); 1.00 s of audio in 0.500 s (2x realtime)\n"},
    {"hugePeakInNoTime", 1.0f, 2e5f, rendered(441, 0.0, 0, 0),
     "out.wav: 441 frames, 2 channels at 44100 Hz from demo; peak in 1.0000 (0.0 dBFS), "
     "peak out 2.0000e+05 (106.0 dBFS); 0.01 s of audio in 0.000 s (10000000x realtime)\n"},
    {"tailAndLatency", 1.0f, 1.0f, rendered(44100, 1.0, 4410, 64),
     "out.wav: 44100 frames, 2 channels at 44100 Hz from demo; peak in 1.0000 (0.0 dBFS), "
     "peak out 1.0000 (0.0 dBFS); 1.00 s of audio in 1.000 s (1x realtime)\n"
     "tail 4410 frames (0.100 s) past the input, 2205 reported; latency 64 frames, "
     "compensated\n"},
};

class RenderSummaryPrinting : public testing::TestWithParam<RenderSummaryCase> {};

// The whole text is compared, so a row without tail and latency also proves that no second line
// follows. Decibels are 20 times the base-10 logarithm of the peak: 0.5 gives -6.0 and 2e5 gives
// 106.0.
TEST_P(RenderSummaryPrinting, ShowsTheRenderAndItsTailWhereItHasOne) {
    const RenderSummaryCase& c = GetParam();
    const RenderSummary summary{"out.wav", "demo", 44100, c.peakIn, c.peakOut, true};
    EXPECT_EQ(printed([&](std::FILE* out) { printRenderSummary(out, summary, c.result); }), c.text);
}

INSTANTIATE_TEST_SUITE_P(RenderPrintingTest, RenderSummaryPrinting,
                         testing::ValuesIn(kRenderSummaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the replay table; shown is the value printReplayResult must return, true for a fault
// found in a buffer as well as for a crash.
struct ReplayCase {
    const char* name;
    ReplayResult result;
    std::string text;
    bool shown;
};

const ReplayCase kReplayCases[] = {
    {"clean",
     {{}, {{"line 4 dispatch effGetEffectName", "Clip"}}, ""},
     "text   line 4 dispatch effGetEffectName: \"Clip\"\nthe calls ran clean\n",
     false},
    {"faultLeftInABuffer",
     {{{"line 9 process", "sample 3 is not finite"}}, {}, ""},
     "FAULT  line 9 process: sample 3 is not finite\nthe fault shows in the replay\n",
     true},
    {"crash",
     {{}, {}, "crashed (SIGSEGV) at line 12 dispatch effOpen"},
     "FAULT  crashed (SIGSEGV) at line 12 dispatch effOpen\nthe fault shows in the replay\n",
     true},
};

class ReplayPrinting : public testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayPrinting, ShowsTextsThenFaultsAndWhetherTheFaultShows) {
    bool shown = false;
    const std::string text =
        printed([&](std::FILE* out) { shown = printReplayResult(out, GetParam().result); });
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(ReplayPrintingTest, ReplayPrinting, testing::ValuesIn(kReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets only the path and the verdict. The texts left at their defaults print as "-" in the table.
ScannedPlugin scanned(std::string path, Verdict verdict) {
    ScannedPlugin plugin;
    plugin.path = std::move(path);
    plugin.verdict = verdict;
    return plugin;
}

TEST(ScanPrintingTest, TabulatesEachLibrarysVerdictAndCountsThem) {
    // The only row with each text filled in; its 1.34 seconds are rounded to one decimal, 1.3 s.
    ScannedPlugin checked = scanned("/p/clip.so", Verdict::pass);
    checked.effect = "Clip";
    checked.vendor = "Maker";
    checked.target = "linux-x86_64";
    checked.seconds = 1.34;
    ScannedPlugin known = scanned("/p/b.so", Verdict::fail);
    // A failure marked as known prints KNOWN instead of FAIL, yet still counts among the failed.
    known.knownFault = true;
    known.note = "texts: too long";
    ScannedPlugin cached = scanned("/p/notes.txt.so", Verdict::none);
    // For a cached or a blocked library that word takes the place of the seconds.
    cached.cached = true;
    ScannedPlugin blocked = scanned("/p/d.so", Verdict::fail);
    blocked.blocked = true;
    blocked.note = "its load crashed";
    const std::string text = printed([&](std::FILE* out) {
        printScanTable(out, {checked, known, cached, blocked});
    });
    // The totals overlap on purpose: the 2 failed are the known and the blocked library, and the
    // notes in brackets count some libraries a second time. Only passed, warned, failed, not
    // plug-ins and not judged add up to 4.
    EXPECT_EQ(text,
              "library          effect  vendor  target        verdict  seconds  first FAIL\n"
              "/p/clip.so       Clip    Maker   linux-x86_64  PASS     1.3 s    -\n"
              "/p/b.so          -       -       -             KNOWN    0.0 s    texts: too long\n"
              "/p/notes.txt.so  -       -       -             NONE     cached   -\n"
              "/p/d.so          -       -       -             FAIL     blocked  its load crashed\n"
              "4 libraries: 1 passed, 0 warned, 2 failed (1 by known faults only), 1 not "
              "plug-ins, 0 not judged (1 cached, 1 blocked)\n");
}
} // namespace
