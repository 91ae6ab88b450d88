// The catalog of checks and the probe's table of check functions name the
// same checks, and fxhost check --list --json gives the catalog as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/checks/checktable.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
TEST(CatalogTest, EveryCatalogCheckHasAFunctionAndEveryFunctionARow) {
    std::vector<std::string> catalogued;
    for (const CatalogCheck& check : checkCatalog()) {
        catalogued.emplace_back(check.name);
        EXPECT_NE(checkFunction(check.name), nullptr) << check.name;
        EXPECT_EQ(findCheck(check.name), &check) << check.name;
    }
    std::sort(catalogued.begin(), catalogued.end());
    EXPECT_EQ(std::adjacent_find(catalogued.begin(), catalogued.end()), catalogued.end());
    EXPECT_EQ(registeredChecks(), catalogued);
    EXPECT_EQ(checkFunction("no such check"), nullptr);
    EXPECT_EQ(findCheck("no such check"), nullptr);
}

TEST(CatalogTest, TheJsonListIsTheCatalogInOrder) {
    const FxhostRun run = runFxhost({"check", "--list", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document.at("format"), "fxhost-checks");
    EXPECT_EQ(document.at("version"), 1);
    const nlohmann::json& checks = document.at("checks");
    ASSERT_EQ(checks.size(), checkCatalog().size());
    for (std::size_t k = 0; k < checks.size(); ++k) {
        const CatalogCheck& check = checkCatalog()[k];
        EXPECT_EQ(checks[k].at("name"), check.name);
        EXPECT_EQ(checks[k].at("description"), check.description);
        EXPECT_EQ(checks[k].at("level"), levelName(check.level));
    }
}

TEST(CatalogTest, JsonWithoutAFileIsForTheListAlone) {
    const FxhostRun run = runFxhost({"check", CLIPFX_PATH, "--json"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("--json: 1 required FILE missing"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}
} // namespace
