// The catalog of checks names each check once, the probe's table finds its
// function by that name, the checks document tabulates the catalog as it is,
// and fxhost check --list --json gives it as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/checks/checktable.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
TEST(CatalogTest, EachCheckHasAUniqueNameThatFindsItsFunction) {
    std::vector<std::string> names;
    for (const CatalogCheck& check : checkCatalog()) {
        names.emplace_back(check.name);
        EXPECT_NE(checkFunction(check.name), nullptr) << check.name;
        // Compares addresses: findCheck must answer the catalog's own element, not a copy, and
        // checkCatalog() must give the same storage on each call.
        EXPECT_EQ(findCheck(check.name), &check) << check.name;
    }
    // Sorting brings equal names together, since adjacent_find compares neighbours only.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(checkFunction("no such check"), nullptr);
    EXPECT_EQ(findCheck("no such check"), nullptr);
}

// The rows of the table in docs/checks.md's section on the checks.
std::string documentedRows() {
    // A document that cannot be opened yields no rows, so the comparison with a catalog that has
    // checks fails.
    std::ifstream document(CHECKS_DOC);
    std::string rows;
    bool inSection = false;
    for (std::string line; std::getline(document, line);) {
        // Each second-level heading sets the flag anew, so the next one ends the section; a "### "
        // heading does not match and leaves it as it was.
        if (line.rfind("## ", 0) == 0) inSection = line == "## The checks";
        // Only rows whose first cell opens with a backtick count, which leaves out the table's
        // header and separator lines.
        if (inSection && line.rfind("| `", 0) == 0) rows += line + "\n";
    }
    return rows;
}

TEST(CatalogTest, TheChecksDocumentTabulatesTheCatalogInOrder) {
    std::ostringstream rows;
    for (const CatalogCheck& check : checkCatalog()) {
        // The comparison is of exact text, so a cell padded with extra spaces in the document
        // fails it.
        rows << "| `" << check.name << "` | " << levelName(check.level) << " | "
             << check.description << " |\n";
    }
    EXPECT_EQ(documentedRows(), rows.str()) << "the rows of the catalog, for docs/checks.md:\n"
                                            << rows.str();
}

TEST(CatalogTest, TheJsonListIsTheCatalogInOrder) {
    const FxhostRun run = runFxhost({"check", "--list", "--json"});
    // Stops here on a failed run, as parse would throw on output that is not JSON.
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document.at("format"), "fxhost-checks");
    EXPECT_EQ(document.at("version"), 1);
    const nlohmann::json& checks = document.at("checks");
    // An assertion, because the loop indexes both lists by the same k and must not run past the
    // shorter.
    ASSERT_EQ(checks.size(), checkCatalog().size());
    for (std::size_t k = 0; k < checks.size(); ++k) {
        const CatalogCheck& check = checkCatalog()[k];
        EXPECT_EQ(checks[k].at("name"), check.name);
        EXPECT_EQ(checks[k].at("description"), check.description);
        EXPECT_EQ(checks[k].at("level"), levelName(check.level));
    }
}

// Given a plug-in to check, --json needs a FILE; without one the run exits with 2, explains itself
// on the error stream and prints nothing to the output.
TEST(CatalogTest, JsonWithoutAFileIsForTheListAlone) {
    const FxhostRun run = runFxhost({"check", CLIPFX_PATH, "--json"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("--json: 1 required FILE missing"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}
} // namespace
