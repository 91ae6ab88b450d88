// fxhost info shows what the clip effect's record and dispatcher hold.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <sstream>

#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include "tests/fxhost/fxhostrun.h"
#include <clipfx/opcodes.h>

namespace {
// What info printed, taken apart by parse: the fields by name, then the parameter table row by
// row.
struct InfoOutput {
    std::map<std::string, std::string> fields;
    std::vector<std::vector<std::string>> table; // heading first
};

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Text of nothing but spaces has no first character to start from; without this, substr would
    // throw.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Fields are "name" padded to 18 characters and the value; after a blank
// line comes the table, its columns apart by two spaces or more.
InfoOutput parse(const std::string& text) {
    InfoOutput result;
    std::istringstream lines(text);
    std::string line;
    // The blank line that ends this loop is consumed by it, so the next loop starts at the table's
    // heading.
    while (std::getline(lines, line) && !line.empty()) {
        // The name is in columns 0 to 17 and the value starts at column 19. A line with nothing
        // there gives an empty value, and the size test keeps substr from throwing on a shorter
        // one.
        result.fields[trimmed(line.substr(0, 18))] = line.size() > 19 ? line.substr(19) : "";
    }
    while (std::getline(lines, line)) {
        std::vector<std::string> columns;
        std::size_t start = 0;
        while (start < line.size()) {
            // Only two spaces in a row end a column, so a name such as "Pre Clip" stays whole. In
            // the last column find gives npos, and substr takes the rest of the line.
            const std::size_t gap = line.find("  ", start);
            columns.push_back(line.substr(start, gap - start));
            if (gap == std::string::npos) break;
            // Gives npos when only spaces follow, which ends the loop without adding an empty
            // column.
            start = line.find_first_not_of(' ', gap);
        }
        result.table.push_back(columns);
    }
    return result;
}

std::string shortest(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The test loads the same library itself and asks it directly, so most expected values come from
// the plug-in and not from constants.
TEST(InfoTest, ShowsWhatTheRecordAndTheDispatcherHold) {
    const FxhostRun run = runFxhost({"info", CLIPFX_PATH});
    ASSERT_EQ(run.status, 0) << run.err;
    const InfoOutput info = parse(run.out);

    // Locals are destroyed in reverse order: the effect goes first, then the recorder it was
    // given, and last the library that holds its code.
    PluginLibrary library(CLIPFX_PATH);
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    const AEffect& record = *effect.record();
    const std::map<std::string, std::string> expected{
        {"plug-in", CLIPFX_PATH},
        {"magic", "0x56737450 'VstP'"},
        {"programs", std::to_string(record.numPrograms)},
        {"parameters", std::to_string(record.numParams)},
        {"inputs", std::to_string(record.numInputs)},
        {"outputs", std::to_string(record.numOutputs)},
        {"flags", "0x00000010 effFlagsCanReplacing"},
        {"unique ID", "'CRAP' " + std::to_string(record.uniqueID)},
        {"version", std::to_string(record.version)},
        {"initial delay", std::to_string(record.initialDelay)},
        {"effect name", effect.text(effGetEffectName)},
        {"vendor", effect.text(effGetVendorString)},
        {"product", effect.text(effGetProductString)},
        {"vendor version", std::to_string(effect.dispatch(effGetVendorVersion))},
        {"interface version", std::to_string(effect.dispatch(effGetVstVersion))},
        {"category", std::to_string(effect.dispatch(effGetPlugCategory)) + " (unknown)"},
        {"program name", effect.text(effGetProgramName)},
    };
    // Comparing whole maps also fails on a field that is missing or that nobody expected.
    EXPECT_EQ(info.fields, expected);
    // The flags and the unique ID were expected as fixed text above, so the record itself is held
    // to them here: 0x43524150 is the bytes 43 52 41 50, 'CRAP' in ASCII.
    EXPECT_EQ(record.flags, effFlagsCanReplacing);
    EXPECT_EQ(record.uniqueID, 0x43524150);

    // One heading and one row per parameter; the indexing below depends on it.
    ASSERT_EQ(info.table.size(), 1u + record.numParams);
    EXPECT_EQ(info.table[0],
              (std::vector<std::string>{"index", "name", "label", "value", "display"}));
    for (VstInt32 index = 0; index < record.numParams; ++index) {
        std::vector<std::string> row = info.table[1 + index];
        row.resize(5); // an empty display text ends the line early
        EXPECT_EQ(row, (std::vector<std::string>{std::to_string(index),
                                                 effect.text(effGetParamName, index),
                                                 effect.text(effGetParamLabel, index),
                                                 shortest(effect.getParameter(index)),
                                                 effect.text(effGetParamDisplay, index)}));
    }
}

TEST(InfoTest, ALibraryThatIsNotAPluginIsAClearError) {
    const FxhostRun run = runFxhost({"info", NOTAPLUGIN_PATH});
    EXPECT_EQ(run.status, 3); // not loadable
    EXPECT_EQ(run.err, std::string("fxhost: ") + NOTAPLUGIN_PATH +
                           " is not a plug-in: it exports neither VSTPluginMain nor main\n");
    EXPECT_EQ(run.out, "");
}

TEST(InfoTest, EveryCommandHasHelp) {
    for (const char* command : {"info", "render", "curve", "check"}) {
        const FxhostRun run = runFxhost({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_NE(run.out.find(std::string("fxhost ") + command), std::string::npos) << run.out;
    }
}

// A bare file name is the file in the working folder, even when a system
// library has that name.
TEST(InfoTest, ABareFileNameIsTheFileInTheWorkingFolder) {
    const ScratchFolder folder;
    // libm.so.6 is the system's maths library, which the dynamic loader finds by its bare name.
    // With the clip effect copied under that name, the magic shown below tells which of the two
    // was loaded.
    std::filesystem::copy_file(CLIPFX_PATH, folder.file("libm.so.6"));
    const std::string workingFolder = folder.file("");
    const FxhostRun info = runFxhost({"info", "libm.so.6"}, workingFolder);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(parse(info.out).fields["magic"], "0x56737450 'VstP'") << info.out;
    const FxhostRun check = runFxhost({"check", "libm.so.6", "--only", "record"}, workingFolder);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}
} // namespace
