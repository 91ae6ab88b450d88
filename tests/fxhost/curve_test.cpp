// fxhost curve draws the measured transfer curve with labelled axes, or
// writes its points as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/fxhost/fxhostrun.h"

namespace {
TEST(CurveTest, DrawsTheMeasuredCurveWithLabelledAxes) {
    const ScratchFolder folder;
    const std::string out = folder.file("curve.svg");
    const FxhostRun run = runFxhost({"curve", CLIPFX_PATH, out, "--param", "0=0.4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = fileContents(out);
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find(">input"), std::string::npos);
    EXPECT_NE(svg.find(">output</text>"), std::string::npos);
    EXPECT_NE(svg.find("Pre Clip = 0.4, Clip Val = 0.1, Post Cli = 0.1"), std::string::npos);
    std::vector<std::string> curves;
    const std::string start = "<polyline ";
    for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        const auto points = svg.find("points='", at) + 8;
        curves.push_back(svg.substr(points, svg.find('\'', points) - points));
    }
    // Both channels clip alike, so they share one curve; the y axis reaches
    // 0.02 for a peak of 0.015.
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NE(svg.find(">0.02</text>"), std::string::npos);
    EXPECT_NE(svg.find(">-0.02</text>"), std::string::npos);
    EXPECT_EQ(std::count(curves[0].begin(), curves[0].end(), ','), 1001);
}

TEST(CurveTest, WritesThePointsAsJsonForAJsonFile) {
    const ScratchFolder folder;
    const std::string out = folder.file("curve.json");
    const FxhostRun run = runFxhost({"curve", CLIPFX_PATH, out, "--param", "0=0.4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json points = nlohmann::json::parse(fileContents(out));
    EXPECT_EQ(points["format"], "fxhost-curve");
    EXPECT_EQ(points["settings"], "Pre Clip = 0.4, Clip Val = 0.1, Post Cli = 0.1");
    const nlohmann::json& x = points["x"];
    ASSERT_EQ(x.size(), 1001u);
    EXPECT_EQ(x[0], -1.0);
    EXPECT_EQ(x[500], 0.0);
    EXPECT_EQ(x[1000], 1.0);
    // The curve the SVG draws: both channels alike, peaking at 0.015.
    ASSERT_EQ(points["outputs"].size(), 1u);
    EXPECT_EQ(points["outputs"][0]["name"], "outputs 1, 2");
    const nlohmann::json& y = points["outputs"][0]["y"];
    ASSERT_EQ(y.size(), 1001u);
    EXPECT_EQ(y[500], 0.0);
    EXPECT_NEAR(y[1000].get<double>(), 0.015, 1e-6);
    EXPECT_NEAR(y[0].get<double>(), -0.015, 1e-6);
}
} // namespace
