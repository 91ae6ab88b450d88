#include "check.h"

#include <cstdio>

#include "checktable.h"
#include "probeclient.h"

namespace {
const char* levelText(Level level) {
    switch (level) {
    case Level::pass: return "PASS";
    case Level::warn: return "WARN";
    case Level::fail: return "FAIL";
    }
    return "FAIL";
}

// Runs the check in a probe process of its own, which loads the library
// afresh and is stopped after the time limit.
CheckResult runCheck(const PluginProbe& plugin, const NamedCheck& named,
                     const CheckOptions& options) {
    CheckResult result = plugin.check(named.name, {{probe::kStrict, {options.strict ? "1" : "0"}}},
                                      options.timeoutSeconds);
    if (named.beyondHosts && !options.strict && result.level == Level::fail) {
        return {Level::warn, result.detail + " (no host does this)"};
    }
    return result;
}
} // namespace

bool check(const std::string& plugin, const CheckOptions& options) {
    const PluginProbe probe(plugin);
    // Loaded in a probe first, so that a library whose start-up crashes is
    // an error, not a report.
    probe.load(options.timeoutSeconds);
    std::printf("checking %s%s\n", plugin.c_str(), options.strict ? " (strict)" : "");
    std::fflush(stdout);
    int counts[3] = {};
    const auto& checks = checkTable();
    for (const NamedCheck& named : checks) {
        const CheckResult result = runCheck(probe, named, options);
        ++counts[static_cast<int>(result.level)];
        std::printf("%s  %-17s %s\n", levelText(result.level), named.name, result.detail.c_str());
        std::fflush(stdout);
        if (&named == &checks.front() && result.level == Level::fail) {
            std::printf("the record is unusable, so the other checks were not run\n");
            break;
        }
    }
    const int run = counts[0] + counts[1] + counts[2];
    std::printf("%d checks: %d passed, %d warned, %d failed\n", run,
                counts[static_cast<int>(Level::pass)], counts[static_cast<int>(Level::warn)],
                counts[static_cast<int>(Level::fail)]);
    return counts[static_cast<int>(Level::fail)] == 0;
}
