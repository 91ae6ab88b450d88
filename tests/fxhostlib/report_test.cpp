// The report writers: what a run holds comes back from the JUnit XML and the
// JSON as it went in, also when the plug-in printed bytes that are not text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "fxhost/report/jsonreport.h"
#include "fxhost/report/junitreport.h"
#include "fxhost/report/xmltext.h"

namespace {
// Terminal colours, a byte that is no UTF-8, markup characters, and text
// that is UTF-8 beyond ASCII.
const std::string kPrinted = "\x1b[31mred\x1b[0m <b>&\"x\"</b> \xff caf\xc3\xa9\n";

// One case of each level, so that the totals can be told apart from the number of cases. Both
// report tests rely on these values and on their order.
Report sampleReport() {
    Report report;
    report.command = "check";
    report.arguments = {"fxhost", "check", "a plug-in.so", "--seed", "7"};
    report.plugins = {"a plug-in.so"};
    report.seed = 7;
    report.seconds = 1.5;
    // The first two rows leave out the trace and have an empty reproduce command; the last has no
    // seed of its own though the run has one. These are the gaps the writers must show as absent.
    report.cases = {
        {"record", Level::pass, "magic, counts", 0.25, 7, "", ""},
        {"texts", Level::warn, "a text over its limit", 0.5, 7, kPrinted, ""},
        {"processing", Level::fail, "sample 0 is not finite", 0.75, std::nullopt, kPrinted,
         "fxhost check 'a plug-in.so' --only processing --seed 7", "repro/processing.trace"},
    };
    return report;
}

// With pugixml a missing node or attribute yields an empty handle whose value is "", so no step
// needs a check. A property that is missing and one that is empty therefore give the same result.
std::string property(pugi::xml_node node, const char* name) {
    return node.child("properties")
        .find_child_by_attribute("property", "name", name)
        .attribute("value")
        .value();
}

TEST(ReportTest, JunitHoldsEveryCaseWithItsFailureAndOutput) {
    std::ostringstream out;
    writeJunitReport(out, sampleReport());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(out.str().c_str())) << out.str();

    const pugi::xml_node suite = document.child("testsuites").child("testsuite");
    EXPECT_STREQ(suite.attribute("tests").value(), "3");
    // The warning is not counted: only the FAIL case is a failure.
    EXPECT_STREQ(suite.attribute("failures").value(), "1");
    EXPECT_STREQ(suite.attribute("time").value(), "1.500");
    EXPECT_EQ(property(suite, "seed"), "7");
    // The arguments are joined by spaces, and the one that holds a space is put in single quotes
    // so that a shell would read it as one word.
    EXPECT_EQ(property(suite, "command"), "fxhost check 'a plug-in.so' --seed 7");

    std::vector<std::string> names;
    for (pugi::xml_node c : suite.children("testcase"))
        names.push_back(c.attribute("name").value());
    EXPECT_EQ(names, (std::vector<std::string>{"record", "texts", "processing"}));

    const pugi::xml_node warned = suite.find_child_by_attribute("testcase", "name", "texts");
    // A warning has no failure element; its level and detail are found in the properties instead.
    EXPECT_FALSE(warned.child("failure"));
    EXPECT_EQ(property(warned, "level"), "WARN");
    EXPECT_EQ(property(warned, "detail"), "a text over its limit");

    const pugi::xml_node failed = suite.find_child_by_attribute("testcase", "name", "processing");
    EXPECT_STREQ(failed.attribute("time").value(), "0.750");
    // Made of the program, the command and the plug-in's file name without its extension: "a
    // plug-in.so" gives "a plug-in".
    EXPECT_STREQ(failed.attribute("classname").value(), "fxhost.check.a plug-in");
    EXPECT_STREQ(failed.child("failure").attribute("message").value(), "sample 0 is not finite");
    EXPECT_STREQ(failed.child("failure").text().get(),
                 "sample 0 is not finite\n"
                 "reproduce: fxhost check 'a plug-in.so' --only processing --seed 7");
    // The case has no seed, and the run's seed 7 must not be put in its place.
    EXPECT_EQ(property(failed, "seed"), "");
    // Compared with the text after xmlText, since the escape character and the byte 0xff cannot
    // stand in XML. The markup characters come back as they were, because the parser undoes their
    // escaping.
    EXPECT_EQ(failed.child("system-out").text().get(), xmlText(kPrinted));
    // No output means no element, not an empty one.
    EXPECT_FALSE(suite.find_child_by_attribute("testcase", "name", "record").child("system-out"));
}

TEST(ReportTest, JsonHoldsEveryCaseWithItsLevelDurationAndSeed) {
    std::ostringstream out;
    writeJsonReport(out, sampleReport());
    const nlohmann::json json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["format"], "fxhost-report");
    EXPECT_EQ(json["version"], kJsonReportVersion);
    EXPECT_EQ(json["command"], "check");
    EXPECT_EQ(json["plugins"], nlohmann::json::array({"a plug-in.so"}));
    EXPECT_EQ(json["seed"], 7);
    // Objects compare by key, so the order of the counts is of no importance. They add up to the
    // number of cases: 1 + 1 + 1 + 0 = 3.
    EXPECT_EQ(json["summary"],
              nlohmann::json(
                  {{"cases", 3}, {"passed", 1}, {"warned", 1}, {"failed", 1}, {"skipped", 0}}));
    // The document is const, so indexing past its end would be undefined; the size has to be
    // certain before element 2 is read.
    ASSERT_EQ(json["cases"].size(), 3u);
    const nlohmann::json& failed = json["cases"][2];
    EXPECT_EQ(failed["name"], "processing");
    EXPECT_EQ(failed["level"], "FAIL");
    EXPECT_EQ(failed["detail"], "sample 0 is not finite");
    EXPECT_DOUBLE_EQ(failed["seconds"].get<double>(), 0.75);
    EXPECT_TRUE(failed["seed"].is_null());
    EXPECT_EQ(failed["reproduce"], "fxhost check 'a plug-in.so' --only processing --seed 7");
    // The byte that is no UTF-8 is replaced; everything else comes back.
    EXPECT_EQ(failed["output"], "\x1b[31mred\x1b[0m <b>&\"x\"</b> \xef\xbf\xbd caf\xc3\xa9\n");
    EXPECT_EQ(failed["trace"], "repro/processing.trace");
    // An empty string in the report becomes null in the JSON, as an absent seed does.
    EXPECT_TRUE(json["cases"][0]["reproduce"].is_null());
    EXPECT_TRUE(json["cases"][0]["trace"].is_null());
    EXPECT_EQ(json["cases"][0]["seed"], 7);
}

// A byte that is not part of valid UTF-8 becomes one U+FFFD (ef bf bd) of its own: the cut-off e2
// 82 gives two, the overlong e0 80 af three. A character that is well encoded but not allowed in
// XML, such as U+FFFE or the escape character, is replaced as a whole by one.
TEST(ReportTest, XmlTextKeepsTextAndReplacesWhatXmlCannotHold) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain\ttext\r\n", "plain\ttext\r\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"\x1b[0m", "\xef\xbf\xbd[0m"},
        {std::string("a\0b", 3), "a\xef\xbf\xbd"
                                 "b"},
        {"\xff", "\xef\xbf\xbd"},
        {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"overlong \xe0\x80\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"not a character \xef\xbf\xbe", "not a character \xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(xmlText(c.in), c.out) << c.in;
}
} // namespace
