// The readers of the files fxhost is given or keeps: traces, automation
// files, known-faults files, the scan's cache and blocklist. A malformed file
// is an error naming the file and the line that breaks it; a file of the
// cache's or blocklist's format from another version, or none at all, is
// empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fxhost/cli/automationfile.h"
#include "fxhost/scan/blocklist.h"
#include "fxhost/scan/knownfaults.h"
#include "fxhost/scan/scancache.h"
#include "fxhost/trace/tracereader.h"

namespace {
using Reader = std::function<void(const std::string& path)>;

// Each of these gives one reader the common signature and drops what it reads, so the table below
// sees only whether the call throws and with what message.
const Reader readsTrace = [](const std::string& path) { trace::readTrace(path); };
const Reader readsAutomation = [](const std::string& path) { readAutomationFile(path, 48000); };
// The braces matter here: `KnownFaults(path);` as a statement would declare a variable called path
// instead of building an object from the argument. The same goes for Blocklist below; ScanCache
// has two arguments and is not open to that reading.
const Reader readsKnownFaults = [](const std::string& path) { KnownFaults{path}; };
const Reader readsCache = [](const std::string& path) { ScanCache(path, "key"); };
const Reader readsBlocklist = [](const std::string& path) { Blocklist{path}; };

// The stream is a temporary, so the file is flushed and closed before the path is returned and a
// reader can open it at once. Binary mode keeps the line breaks as given. A name used twice would
// overwrite the earlier file, so each case has its own.
std::string written(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const std::string traceStart = "fxhost-trace 1\ncheck processing\nnew 0 0 1\n";

std::string cacheWith(const std::string& entry) {
    return "{\n  \"format\": \"fxhost-scan-cache\",\n  \"version\": 3,\n  \"libraries\": [\n" +
           entry + "\n  ]\n}\n";
}

// A cache entry as fxhost writes it, its plug-in's shell holding one ID.
std::string cacheEntry(const std::string& shellId) {
    return R"(    {"hash": "ab", "key": "key", "pictures": null,
     "plugin": {"path": "/p/shell.so", "target": null, "effect": null, "vendor": null,
                "verdict": "NONE", "seconds": 0.5, "cached": false, "blocked": false,
                "knownFault": false, "note": null, "seed": null, "checks": [],
                "shell": [{"id": )" +
           shellId + R"(, "name": "first"}]}})";
}

TEST(MalformedFileTest, NamesTheFileAndTheLine) {
    const struct {
        const char* name;
        const Reader& read;
        // Some numbers are chosen to look harmless once cut to 32 bits: 4294967296 would become 0
        // and 4294967306 would become 10. They must be refused, not narrowed. The frame
        // 9223372036854775807 even fits a signed 64-bit integer and must still be an error.
        std::string text;
        int line;
        const char* part;
    } cases[] = {
        {"trace-empty", readsTrace, "", 1, "not a trace"},
        {"trace-escape", readsTrace, traceStart + "dispatch 0 0 10 0 0 00000000 text a\\xzz\n", 4,
         "hexadecimal"},
        {"trace-huge-buffer", readsTrace,
         traceStart + "dispatch 0 0 45 0 0 00000000 buffer 4000000000 00\n", 4, "a buffer of"},
        {"trace-huge-block", readsTrace, traceStart + "process 0 0 replacing 0 100000000 2\n", 4,
         "buffers of"},
        {"trace-block-of-many-channels", readsTrace,
         traceStart + "process 0 0 replacing 0 1000000 100\n", 4, "100 outputs"},
        {"trace-instance-past-int", readsTrace, traceStart + "get 4294967296 0 0\n", 4, "instance"},
        {"trace-thread-past-int", readsTrace, traceStart + "get 0 4294967296 0\n", 4, "thread"},
        {"trace-opcode-past-int32", readsTrace,
         traceStart + "dispatch 0 0 4294967306 0 0 00000000 none\n", 4, "4294967306"},
        {"trace-input-unmade-window", readsTrace, traceStart + "input 0 0 press 1 1 1\n", 4,
         "was not made before"},
        {"trace-input-kind", readsTrace, traceStart + "window 0 0 10 10\ninput 0 0 drag 1 1 1\n", 5,
         "move, press"},
        {"automation-value", readsAutomation, "# points\n0 0 0.5\n10 0 1.5\n", 3, "1.5"},
        {"automation-seconds-past-any-frame", readsAutomation, "0 0 0.5\n\n1e300s 0 1\n", 3,
         "1e300s"},
        {"automation-frame-past-any-render", readsAutomation, "9223372036854775807 0 1\n", 1,
         "9223372036854775807"},
        {"knownfaults-fields", readsKnownFaults, "# faults\nlib.so\trecord\n", 2, "tabs"},
        {"knownfaults-check", readsKnownFaults, "lib.so\trecord\tcalls\nlib.so\tnone\tcalls\n", 2,
         "no check none"},
        {"cache-not-json", readsCache, "{\n  \"format\": \"fxhost-scan-cache\",\n  oops\n}\n", 3,
         "holds no JSON"},
        {"cache-other-format", readsCache, "\n{\"format\": \"fxhost-blocklist\", \"version\": 2}\n",
         2, "is no fxhost-scan-cache file"},
        {"cache-libraries-not-array", readsCache,
         "{\"format\": \"fxhost-scan-cache\", \"version\": 3, \"libraries\": {}}", 1,
         "\"libraries\""},
        {"cache-entry-missing-key", readsCache,
         cacheWith(cacheEntry("1") + ",\n    {\"hash\": \"cd\"}"), 10, "key"},
        {"cache-id-past-int32", readsCache, cacheWith(cacheEntry("1e300")), 5, "whole number"},
        {"cache-entry-not-object", readsCache, cacheWith(cacheEntry("2") + ",\n    12"), 10,
         "not of the layout"},
        {"blocklist-entry-missing-why", readsBlocklist,
         "{\"format\": \"fxhost-blocklist\", \"version\": 1, \"libraries\": [\n"
         "{\"hash\": \"ab\", \"path\": \"/p/a.so\", \"detail\": \"\", \"date\": \"\"}]}\n",
         2, "why"},
        {"blocklist-not-json", readsBlocklist, "fxhost-blocklist 1\n", 1, "holds no JSON"},
        {"blocklist-number-too-large", readsBlocklist,
         "{\"format\": \"fxhost-blocklist\",\n \"version\": 1,\n \"libraries\": [1e999]\n}\n", 3,
         "holds no JSON"},
    };
    for (const auto& c : cases) {
        const std::string path = written(c.name, c.text);
        try {
            c.read(path);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::exception& error) {
            const std::string message = error.what();
            const std::string where = path + ":" + std::to_string(c.line) + ": ";
            EXPECT_EQ(message.compare(0, where.size(), where), 0) << c.name << ": " << message;
            EXPECT_NE(message.find(c.part), std::string::npos) << c.name << ": " << message;
        }
    }
}

// The version decides before the contents do: both files hold a "libraries" value that would be an
// error in the current version, a bare number as an entry and a number in place of the array, and
// still neither constructor may throw.
TEST(MalformedFileTest, ACacheOfAnotherVersionOrNoneIsEmpty) {
    const std::string older = written(
        "cache-older", "{\"format\": \"fxhost-scan-cache\", \"version\": 2, \"libraries\": [1]}");
    EXPECT_EQ(ScanCache(older, "key").find("ab"), nullptr);
    EXPECT_EQ(ScanCache(testing::TempDir() + "no-such-cache", "key").find("ab"), nullptr);
    const std::string blocklist = written(
        "blocklist-newer", "{\"format\": \"fxhost-blocklist\", \"version\": 9, \"libraries\": 1}");
    EXPECT_EQ(Blocklist(blocklist).find("ab"), nullptr);
}

// The counterpart of the malformed cache cases: the same entry with a valid ID is accepted, so
// those cases fail through what they change and not through the common text. A negative ID is
// valid.
TEST(MalformedFileTest, AWellFormedCacheIsRead) {
    const std::string path = written("cache-good", cacheWith(cacheEntry("-5")));
    const ScanCache cache(path, "key");
    const ScannedPlugin* plugin = cache.find("ab");
    // Both checks are ASSERTs because the lines after them dereference the pointer and index the
    // vector.
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->shellPlugins.size(), 1u);
    EXPECT_EQ(plugin->shellPlugins[0].id, -5);
}
} // namespace
