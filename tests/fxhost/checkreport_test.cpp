// fxhost check --json: the report holds what the lines say, case by case,
// with the run's seed, and what the plug-in printed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/fxhost/checklines.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
// parse throws on a missing, empty or cut-short file, so a run that wrote no usable report ends
// the test here.
nlohmann::json readJson(const std::string& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

// Each row runs the check once and reads its result twice, from the printed lines and from the
// JSON file, then matches them by position, so the order counts too.
TEST(CheckReportTest, TheJsonReportAgreesWithThePrintedLines) {
    const struct {
        std::string plugin;
        std::vector<std::string> options;
        // The failed count expected in the summary. It also settles the exit status: 0 needs
        // status 0, anything higher needs status 1, however many failed.
        int failed;
        // Whether the traces are kept (--repro).
        bool repro = false;
    } cases[] = {
        {CLIPFX_PATH, {"--strict"}, 0},
        {fixturePlugin("fault_nanOnSilence"), {}, 1},
        {fixturePlugin("fault_nanOnSilence"), {"--only", "processing"}, 1, true},
        {fixturePlugin("fault_crashOnGuardPattern"), {"--only", "processing,texts"}, 0, true},
        {fixturePlugin("fault_unstableOnChange"), {"--skip", "realtime"}, 1},
        {fixturePlugin("fault_crashOnUnknownOpcode"), {}, 0},
        {fixturePlugin("fault_wrongMagic"), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        const ScratchFolder folder;
        std::vector<std::string> arguments{"check", c.plugin, "--json", folder.file("r.json")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        if (c.repro) arguments.insert(arguments.end(), {"--repro", folder.file("repro")});
        const FxhostRun run = runFxhost(arguments);
        EXPECT_EQ(run.status, c.failed > 0 ? 1 : 0) << run.err;
        const CheckOutput printed = parseCheckOutput(run.out);
        const nlohmann::json report = readJson(folder.file("r.json"));

        EXPECT_EQ(report["format"], "fxhost-report");
        EXPECT_EQ(report["version"], 1);
        EXPECT_EQ(report["command"], "check");
        EXPECT_EQ(report["plugins"], nlohmann::json::array({c.plugin}));
        // The seed is an optional that is dereferenced from here on, so the test has to stop if
        // the run printed none.
        ASSERT_TRUE(printed.seed);
        EXPECT_EQ(report["seed"], *printed.seed);
        EXPECT_EQ(report["summary"]["failed"], c.failed);
        EXPECT_EQ(report["summary"]["cases"], printed.lines.size());
        // A difference in length ends the test, because the loop uses k on both lists and indexing
        // a const JSON array past its end is undefined.
        ASSERT_EQ(report["cases"].size(), printed.lines.size());
        for (std::size_t k = 0; k < printed.lines.size(); ++k) {
            const CheckLine& line = printed.lines[k];
            const nlohmann::json& reported = report["cases"][k];
            EXPECT_EQ(reported["name"], line.name);
            EXPECT_EQ(reported["level"], line.level);
            // The line names a kept trace after the detail.
            EXPECT_EQ(reported["detail"], line.detail.substr(0, line.detail.find("; trace: ")));
            EXPECT_EQ(reported["seed"], *printed.seed);
            EXPECT_GE(reported["seconds"].get<double>(), 0.0);
            if (line.level == "FAIL") {
                EXPECT_EQ(reported["reproduce"], line.reproduce);
            } else {
                EXPECT_TRUE(reported["reproduce"].is_null());
            }
            // The trace a line names, which only a check that failed in the
            // probe under --repro keeps.
            const std::size_t named = line.text.find("; trace: ");
            // This holds both ways: without --repro no line may name a trace, and with it each
            // line that is not PASS must, so a row with 0 failures can still have traces.
            EXPECT_EQ(named != std::string::npos, c.repro && line.level != "PASS") << line.text;
            if (named == std::string::npos) {
                EXPECT_TRUE(reported["trace"].is_null());
            } else {
                // 9 is the length of "; trace: ". The path runs to the next semicolon; if there is
                // none, the count taken from npos is so large that substr keeps the rest of the
                // line.
                const std::size_t from = named + 9;
                const std::string trace = line.text.substr(from, line.text.find(';', from) - from);
                EXPECT_EQ(reported["trace"], trace);
                // rfind at position 0 can match only at the start, so the trace must lie inside
                // the folder given to --repro.
                EXPECT_EQ(trace.rfind(folder.file("repro/"), 0), 0u) << trace;
            }
        }
    }
}

TEST(CheckReportTest, TheReportKeepsWhatThePluginPrinted) {
    const ScratchFolder folder;
    const FxhostRun run = runFxhost({"check", fixturePlugin("fault_crashOnVendorSpecific"),
                                     "--only", "opcodes,texts", "--json", folder.file("r.json")});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json report = readJson(folder.file("r.json"));
    // The fixed indexes below rely on --only giving exactly two cases.
    ASSERT_EQ(report["cases"].size(), 2u);
    EXPECT_EQ(report["cases"][0]["level"], "FAIL");
    EXPECT_EQ(report["cases"][0]["output"], "faulty: no vendor-specific calls\n");
    // What the plug-in printed in the first case must not carry over into the second, whose output
    // is an empty string and not null.
    EXPECT_EQ(report["cases"][1]["output"], "");
}

// The report names the plug-in as info shows it; one whose record is
// unusable is named by its target alone.
TEST(CheckReportTest, TheReportNamesThePlugin) {
    const ScratchFolder folder;
    const FxhostRun info = runFxhost({"info", CLIPFX_PATH});
    const struct {
        std::string plugin;
        // Held as JSON so that a row can expect null as well as a string.
        nlohmann::json effect;
        nlohmann::json vendor;
    } cases[] = {
        {CLIPFX_PATH, "Effect Name goes here", "Halvardine"},
        {fixturePlugin("fault_wrongMagic"), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        runFxhost({"check", c.plugin, "--only", "record", "--json", folder.file("r.json")});
        const nlohmann::json identity = readJson(folder.file("r.json"))["identity"];
        EXPECT_EQ(identity["target"], "linux-x86_64");
        EXPECT_EQ(identity["effect"], c.effect);
        EXPECT_EQ(identity["vendor"], c.vendor);
        if (c.effect.is_string()) {
            // Values start 19 characters in, hence the padding; the newline makes the whole name
            // match and not only its beginning.
            EXPECT_NE(info.out.find("effect name        " + c.effect.get<std::string>() + "\n"),
                      std::string::npos);
        }
    }
}
} // namespace
