// fxhost scan --html: the page as headless Chromium lays it out shows every
// library with the verdict of the JSON report, its checks with their
// reproduce commands and its pictures, its editor's too (or why one is
// missing, without a change of verdict); the fragment of its address filters
// it; it fetches nothing; and a cached rescan, or the first --html scan after
// one without, draws the pictures without checking again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/headlessbrowser.h"
#include "tests/fxhost/scanfolder.h"
#include "tests/fxhost/scanpage.h"

namespace {
// scanFolder passes the same options in every scan, which lets its later scans find the verdicts
// of the first in the cache.
const std::vector<std::string> kPageScanOptions{
    "--only", "record,texts", "--timeout", "2", "--seed", "7", "-j", "4"};

// What the page shows for a library: both charts, a reason in place of each chart, or neither
// charts nor reasons, as for a file that is no plug-in.
enum class Drawn { both, missing, none };

// The editor's picture: none for a plug-in without an editor, or why it is
// missing, which begins with what the page says.
enum class Editor { none, pictured, missing };

struct Library {
    std::string name; // in the scanned folder: markup in it must stay text
    std::string source;
    std::string verdict;
    Drawn pictures;
    Editor editor;
    std::string editorMissing;
};

const std::vector<Library>& libraries() {
    static const std::vector<Library> libraries{
        {"clip & 'fx' <b>.so", CLIPFX_PATH, "PASS", Drawn::both, Editor::none, ""},
        {"nullprocess.so", fixturePlugin("fault_nullProcess"), "WARN", Drawn::both, Editor::none,
         ""},
        // Its check fails on the record; fxhost curve, render and editor
        // cannot load it either.
        {"sub/wrongmagic.so", fixturePlugin("fault_wrongMagic"), "FAIL", Drawn::missing,
         Editor::missing, "No editor picture: fxhost editor ended with status 3: "},
        {"readme.so", "", "NONE", Drawn::none, Editor::none, ""},
        // An editor that paints once it has asked for its size.
        {"editor.so", fixturePlugin("editor_lateSize"), "PASS", Drawn::both, Editor::pictured, ""},
        {"editorcrash.so", fixturePlugin("editor_crashOnOpen"), "PASS", Drawn::both,
         Editor::missing, "No editor picture: fxhost editor ended with status 4: "},
    };
    return libraries;
}

// The page, like the table, writes a dash where the JSON report has null.
std::string orDash(const nlohmann::json& text) {
    return text.is_null() ? "-" : text.get<std::string>();
}

// Both charts with all their lines drawn, each of about 200 points.
void expectCharts(const PageRow& row) {
    ASSERT_EQ(row.chartLines.count("transfer"), 1u);
    ASSERT_EQ(row.chartLines.count("levels"), 1u);
    EXPECT_FALSE(row.chartLines.at("transfer").empty());
    for (const std::string& points : row.chartLines.at("transfer")) {
        EXPECT_EQ(pointCount(points), 201u);
    }
    // The demo signal and the output.
    EXPECT_EQ(row.chartLines.at("levels").size(), 2u);
    for (const std::string& points : row.chartLines.at("levels")) {
        EXPECT_GE(pointCount(points), 150u);
        EXPECT_LE(pointCount(points), 200u);
    }
    EXPECT_EQ(row.missing.count("transfer") + row.missing.count("levels"), 0u);
}

// Holds a row to the pictures its library should have. It is used for pages rendered by the
// browser and for the raw file alike, since both reach it through pageRows.
void expectPictures(const PageRow& row, Drawn drawn) {
    switch (drawn) {
    case Drawn::both: expectCharts(row); break;
    case Drawn::missing:
        EXPECT_TRUE(row.chartLines.empty());
        // Compared as a prefix: the wording after the status comes from the command and is left
        // open. If the page gave no reason at all, at() would throw and GoogleTest would report
        // the test as failed.
        EXPECT_EQ(row.missing.at("transfer")
                      .rfind("No transfer curve: fxhost curve ended with status 3: ", 0),
                  0u)
            << row.missing.at("transfer");
        EXPECT_EQ(row.missing.at("levels").rfind(
                      "No demo render: fxhost render ended with status 3: ", 0),
                  0u)
            << row.missing.at("levels");
        break;
    case Drawn::none:
        EXPECT_TRUE(row.chartLines.empty());
        EXPECT_TRUE(row.missing.empty());
        break;
    }
}

void expectEditor(const PageRow& row, const Library& library) {
    EXPECT_EQ(!row.editorSource.empty(), library.editor == Editor::pictured);
    if (library.editor == Editor::pictured) {
        EXPECT_EQ(row.editorSource.rfind("data:image/png;base64,", 0), 0u)
            << row.editorSource.substr(0, 40);
    }
    EXPECT_EQ(row.missing.count("editor"), library.editor == Editor::missing ? 1u : 0u);
    if (library.editor == Editor::missing) {
        EXPECT_EQ(row.missing.at("editor").rfind(library.editorMissing, 0), 0u)
            << row.missing.at("editor");
    }
}

// The page with a script after its own that draws each editor picture on a
// canvas, as the browser decoded it, and notes on its figure the picture's
// size (data-size, "WIDTHxHEIGHT") and how many colours it holds
// (data-colours, at most 100).
std::string pageMeasuringPictures(const std::string& page, const std::string& measured) {
    constexpr const char* kMeasure = R"(<script>
window.addEventListener('load', function () {
  document.querySelectorAll('figure.editor').forEach(function (figure) {
    var picture = figure.querySelector('img');
    var canvas = document.createElement('canvas');
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    var context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    var data = context.getImageData(0, 0, canvas.width || 1, canvas.height || 1).data;
    var seen = {};
    var colours = 0;
    for (var k = 0; k < data.length && colours < 100; k += 4) {
      var colour = data[k] * 65536 + data[k + 1] * 256 + data[k + 2];
      if (!seen[colour]) { seen[colour] = true; colours += 1; }
    }
    figure.dataset.size = picture.naturalWidth + 'x' + picture.naturalHeight;
    figure.dataset.colours = colours;
  });
});
</script>
)";
    std::string html = fileContents(page);
    html.insert(html.rfind("</body>"), kMeasure);
    std::ofstream(measured, std::ios::binary) << html;
    return measured;
}

// The folder and the scan are static and made once, while each test gets a browser of its own. The
// tests may run in any order, because none of them changes the folder.
class ScanPageTest : public ::testing::Test {
protected:
    // One scan serves every test: the page and the report it is held to.
    static void SetUpTestSuite() {
        folder = std::make_unique<ScratchFolder>();
        for (const Library& library : libraries()) {
            placeLibrary(*folder, "plugins/" + library.name, library.source);
        }
        std::vector<std::string> arguments{
            "scan",   folder->file("plugins"),   "--cache", folder->file("cache/scan.json"),
            "--html", folder->file("page.html"), "--json",  folder->file("scan.json")};
        arguments.insert(arguments.end(), kPageScanOptions.begin(), kPageScanOptions.end());
        // The status is kept and not looked at here; the first test asserts it and prints the
        // output if it is wrong.
        scan = std::make_unique<FxhostRun>(runFxhost(arguments));
    }

    static void TearDownTestSuite() {
        // Lets go of the folder when the suite ends, instead of leaving it to the end of the
        // program.
        scan.reset();
        folder.reset();
    }

    static std::string page() { return folder->file("page.html"); }
    static std::string path(const std::string& name) { return folder->file("plugins/" + name); }

    static std::unique_ptr<ScratchFolder> folder;
    static std::unique_ptr<FxhostRun> scan;
    HeadlessBrowser browser;
};

std::unique_ptr<ScratchFolder> ScanPageTest::folder;
std::unique_ptr<FxhostRun> ScanPageTest::scan;

TEST_F(ScanPageTest, ShowsEveryLibraryWithTheReportsVerdictItsChecksAndPictures) {
    ASSERT_EQ(scan->status, 1) << scan->out << scan->err;
    browser.screenshot(fileUrl(page()), SCREENSHOT_DIR "/scan-page.png", 1280, 2000);
    const std::string dom = browser.dom(fileUrl(page()));
    const std::map<std::string, PageRow> rows = pageRows(dom);
    const auto reported = reportedPlugins(readJsonFile(folder->file("scan.json")));
    EXPECT_EQ(rows.size(), libraries().size());
    for (const Library& library : libraries()) {
        SCOPED_TRACE(library.name);
        ASSERT_EQ(rows.count(path(library.name)), 1u) << dom;
        const PageRow& row = rows.at(path(library.name));
        const nlohmann::json& plugin = reported.at(path(library.name));
        EXPECT_FALSE(row.hidden);
        EXPECT_EQ(plugin["verdict"], library.verdict);
        EXPECT_EQ(row.cells.at("verdict"), library.verdict);
        EXPECT_EQ(row.cells.at("effect"), orDash(plugin["effect"]));
        EXPECT_EQ(row.cells.at("target"), orDash(plugin["target"]));
        EXPECT_EQ(row.cells.at("note"), orDash(plugin["note"]));
        ASSERT_EQ(row.checks.size(), plugin["checks"].size());
        for (std::size_t k = 0; k < row.checks.size(); ++k) {
            const nlohmann::json& check = plugin["checks"][k];
            EXPECT_EQ(row.checks[k].level, check["level"]);
            EXPECT_EQ(row.checks[k].name, check["name"]);
            EXPECT_EQ(row.checks[k].detail, check["detail"]);
            EXPECT_EQ(row.checks[k].reproduce,
                      check["reproduce"].is_null() ? "" : check["reproduce"].get<std::string>());
        }
        expectPictures(row, library.pictures);
        expectEditor(row, library);
    }
    EXPECT_EQ(elementText(dom, "shown"), "6 of 6 shown");
    EXPECT_NE(elementText(dom, "summary")
                  .find("6 libraries: 3 passed, 1 warned, 1 failed, 1 not plug-ins, 0 not judged"),
              std::string::npos)
        << elementText(dom, "summary");
}

// Each editor picture decodes in the browser to the editor's size, and is
// not blank: the fixture paints a frame around a block of another colour.
TEST_F(ScanPageTest, EachEditorPictureDecodesAndIsNotBlank) {
    const std::string measured = pageMeasuringPictures(page(), folder->file("page-measured.html"));
    const std::map<std::string, PageRow> rows = pageRows(browser.dom(fileUrl(measured)));
    std::size_t pictured = 0;
    for (const Library& library : libraries()) {
        if (library.editor != Editor::pictured) continue;
        SCOPED_TRACE(library.name);
        const PageRow& row = rows.at(path(library.name));
        ASSERT_EQ(row.editorFigure.count("data-size"), 1u) << "not measured";
        EXPECT_EQ(row.editorFigure.at("data-size"), "320x200");
        EXPECT_GE(std::stoi(row.editorFigure.at("data-colours")), 2);
        ++pictured;
    }
    EXPECT_EQ(pictured, 1u);
}

TEST_F(ScanPageTest, TheFragmentOfItsAddressShowsOnlyFailOrWarn) {
    struct Filter {
        const char* fragment;
        std::set<std::string> shown;
    };
    const Filter filters[] = {
        {"#fail", {"FAIL"}},
        {"#warn", {"WARN"}},
        {"#warn,fail", {"FAIL", "WARN"}},
    };
    for (const Filter& filter : filters) {
        SCOPED_TRACE(filter.fragment);
        const std::string dom = browser.dom(fileUrl(page()) + filter.fragment);
        const std::map<std::string, PageRow> rows = pageRows(dom);
        ASSERT_EQ(rows.size(), libraries().size()) << dom;
        std::size_t shown = 0;
        for (const auto& [path, row] : rows) {
            SCOPED_TRACE(path);
            const bool wanted = filter.shown.count(row.cells.at("verdict")) > 0;
            EXPECT_EQ(row.hidden, !wanted);
            shown += wanted ? 1 : 0;
        }
        EXPECT_EQ(elementText(dom, "shown"), std::to_string(shown) + " of 6 shown");
    }
}

TEST_F(ScanPageTest, FetchesNothing) {
    const std::string html = fileContents(page());
    ASSERT_NE(html.find("<svg"), std::string::npos);
    for (const char* reference :
         {"http://", "https://", "href=", "<link", "@import", "url(", "xmlns"}) {
        EXPECT_EQ(html.find(reference), std::string::npos) << reference;
    }
    // A picture's source is the picture itself.
    std::size_t sources = 0;
    for (std::size_t at = html.find("src="); at != std::string::npos;
         at = html.find("src=", at + 1)) {
        EXPECT_EQ(html.compare(at, 27, "src='data:image/png;base64,"), 0) << html.substr(at, 40);
        ++sources;
    }
    EXPECT_EQ(sources, 1u);
}

// Scans the clip effect and a library that fails with --html (or without)
// into page.html and report.json; answers the report's plug-ins.
std::map<std::string, nlohmann::json> scanFolder(const ScratchFolder& folder, bool html,
                                                 std::map<std::string, PageRow>& rows) {
    std::vector<std::string> arguments{"scan",    folder.file("plugins"),
                                       "--cache", folder.file("cache/scan.json"),
                                       "--json",  folder.file("report.json")};
    // Without html no page is written and rows keeps what it had.
    if (html) arguments.insert(arguments.end(), {"--html", folder.file("page.html")});
    arguments.insert(arguments.end(), kPageScanOptions.begin(), kPageScanOptions.end());
    const FxhostRun run = runFxhost(arguments);
    // Expects a library that fails in the folder; called on one with passing plug-ins alone, this
    // would report a failure.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    if (html) rows = pageRows(fileContents(folder.file("page.html")));
    return reportedPlugins(readJsonFile(folder.file("report.json")));
}

TEST(ScanPageCacheTest, ACachedRescanDrawsThePicturesWithoutCheckingAgain) {
    const ScratchFolder folder;
    const Library& clip = libraries()[0];
    const Library& failing = libraries()[2];
    const Library& editor = libraries()[4];
    for (const Library* library : {&clip, &failing, &editor}) {
        placeLibrary(folder, "plugins/" + library->name, library->source);
    }
    std::map<std::string, PageRow> rows;
    const auto checked = scanFolder(folder, false, rows);
    // The first scan with --html finds the verdicts without pictures in the
    // cache and gathers them; the next takes both from the cache, and draws
    // the same charts and editor picture.
    std::map<std::string, PageRow> firstRows;
    for (const char* scan : {"first with --html", "then cached"}) {
        SCOPED_TRACE(scan);
        const auto cached = scanFolder(folder, true, rows);
        if (firstRows.empty()) firstRows = rows;
        for (const Library* library : {&clip, &failing, &editor}) {
            SCOPED_TRACE(library->name);
            const std::string path = folder.file("plugins/" + library->name);
            const nlohmann::json& plugin = cached.at(path);
            EXPECT_TRUE(plugin["cached"].get<bool>());
            EXPECT_EQ(plugin["verdict"], library->verdict);
            EXPECT_EQ(plugin["seconds"], checked.at(path)["seconds"]);
            ASSERT_EQ(rows.count(path), 1u);
            EXPECT_EQ(rows.at(path).cells.at("seconds"), "cached");
            expectPictures(rows.at(path), library->pictures);
            expectEditor(rows.at(path), *library);
            EXPECT_EQ(rows.at(path).chartLines, firstRows.at(path).chartLines);
            EXPECT_EQ(rows.at(path).editorSource, firstRows.at(path).editorSource);
        }
    }
}

TEST(ScanPageTimeTest, PicturesStoppedAtThePluginTimeLimitAreMissingAndNotCached) {
    const ScratchFolder folder;
    // Its checks pass; fxhost curve and render hang on it.
    placeLibrary(folder, "plugins/hangontail.so", fixturePlugin("fault_hangOnTailSize"));
    // The limit of 2 s for the plug-in as a whole is what stops curve and render here.
    std::vector<std::string> arguments{"scan",
                                       folder.file("plugins"),
                                       "--cache",
                                       folder.file("cache/scan.json"),
                                       "--plugin-timeout",
                                       "2",
                                       "--html",
                                       folder.file("page.html")};
    arguments.insert(arguments.end(), kPageScanOptions.begin(), kPageScanOptions.end());
    const FxhostRun run = runFxhost(arguments);
    // Pictures that are missing change neither the verdict nor the status of the scan.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const auto rows = pageRows(fileContents(folder.file("page.html")));
    const PageRow& row = rows.at(folder.file("plugins/hangontail.so"));
    EXPECT_EQ(row.cells.at("verdict"), "PASS");
    EXPECT_TRUE(row.chartLines.empty());
    EXPECT_EQ(row.missing.size(), 2u);
    for (const auto& [kind, text] : row.missing) {
        EXPECT_NE(text.find("stopped at the plug-in's time limit (--plugin-timeout)"),
                  std::string::npos)
            << text;
    }
    const nlohmann::json cache = readJsonFile(folder.file("cache/scan.json"));
    ASSERT_EQ(cache["libraries"].size(), 1u);
    EXPECT_EQ(cache["libraries"][0]["plugin"]["verdict"], "PASS");
    // The verdict is cached without pictures, and the reasons shown on the page are not stored in
    // their place. The next test expects the opposite for pictures that were not tried.
    EXPECT_TRUE(cache["libraries"][0]["pictures"].is_null());
}

// A plug-in whose check hung gets no pictures: fxhost curve, render and
// editor would hang in it again, until the plug-in's time limit. One whose
// editor check hung gets its charts, which open no editor, but no editor
// picture. That they were not tried is kept with the verdict, so that a
// cached scan does not try them.
TEST(ScanPageTimeTest, PicturesOfAPluginWhoseCheckHungAreNotTried) {
    struct Hung {
        const char* name;
        const char* fixture;
        const char* check;
        bool charts;
        // The kinds of picture that say they were not tried.
        std::set<std::string> notTried;
    };
    const Hung hung[] = {
        {"hangontail.so", "fault_hangOnTailSize", "opcodes", false, {"transfer", "levels"}},
        {"hangonidle.so", "editor_hangInIdle", "editor", true, {"editor"}},
    };
    const ScratchFolder folder;
    for (const Hung& plugin : hung) {
        placeLibrary(folder, std::string("plugins/") + plugin.name, fixturePlugin(plugin.fixture));
    }
    const auto scan = [&](const std::string& page) {
        return runFxhost({"scan", folder.file("plugins"), "--cache", folder.file("cache/scan.json"),
                          "--plugin-timeout", "60", "--only", "opcodes,editor", "--timeout", "2",
                          "--seed", "7", "--html", folder.file(page)});
    };
    for (const std::string page : {"first.html", "cached.html"}) {
        SCOPED_TRACE(page);
        const FxhostRun run = scan(page);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        const auto rows = pageRows(fileContents(folder.file(page)));
        for (const Hung& plugin : hung) {
            SCOPED_TRACE(plugin.name);
            const PageRow& row = rows.at(folder.file(std::string("plugins/") + plugin.name));
            EXPECT_EQ(row.cells.at("verdict"), "FAIL");
            EXPECT_NE(row.cells.at("note").find("did not finish within 2 s"), std::string::npos)
                << row.cells.at("note");
            EXPECT_EQ(row.chartLines.size(), plugin.charts ? 2u : 0u);
            EXPECT_TRUE(row.editorSource.empty());
            std::set<std::string> kinds;
            for (const auto& [kind, text] : row.missing) {
                kinds.insert(kind);
                EXPECT_NE(text.find(std::string("not tried: its check ") + plugin.check + " hung"),
                          std::string::npos)
                    << kind << ": " << text;
            }
            EXPECT_EQ(kinds, plugin.notTried);
        }
    }
    const nlohmann::json cache = readJsonFile(folder.file("cache/scan.json"));
    ASSERT_EQ(cache["libraries"].size(), 2u);
    for (const nlohmann::json& library : cache["libraries"]) {
        EXPECT_FALSE(library["pictures"].is_null());
    }
}
} // namespace
