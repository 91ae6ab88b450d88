#include "check.h"

#include <cstdio>

#include "checks.h"
#include "hosterror.h"
#include "isolated.h"

namespace {
struct NamedCheck {
    const char* name;
    CheckFunction run;
    // The lowest level that runs the check.
    CheckLevel level;
};

constexpr NamedCheck kChecks[] = {
    {"record", checkRecord, CheckLevel::host},
    {"exports", checkExports, CheckLevel::host},
    {"null callback", checkNullCallback, CheckLevel::stress},
    {"instances", checkInstances, CheckLevel::host},
    {"lives", checkLives, CheckLevel::stress},
    {"opcodes", checkOpcodes, CheckLevel::host},
    {"unusual calls", checkUnusualCalls, CheckLevel::stress},
    {"texts", checkTexts, CheckLevel::host},
    {"parameters", checkParameters, CheckLevel::host},
    {"state", checkState, CheckLevel::host},
    {"processing", checkProcessing, CheckLevel::host},
    {"threads", checkThreads, CheckLevel::host},
    {"hammering", checkHammering, CheckLevel::stress},
    {"realtime safety", checkRealtimeSafety, CheckLevel::host},
    {"realtime", checkRealtime, CheckLevel::host},
};

const char* levelName(CheckLevel level) { return level == CheckLevel::stress ? "stress" : "host"; }

const char* levelText(Level level) {
    switch (level) {
    case Level::pass: return "PASS";
    case Level::warn: return "WARN";
    case Level::fail: return "FAIL";
    }
    return "FAIL";
}

CheckResult runCheck(const std::string& plugin, const NamedCheck& named,
                     const CheckOptions& options) {
    return runIsolated(
        [&]() -> CheckResult {
            Findings findings(options.strict);
            const PluginLibrary library(plugin);
            const std::string detail = named.run(library, findings);
            const std::string warnings = findings.warnings();
            if (!warnings.empty()) return {Level::warn, warnings};
            return {Level::pass, detail};
        },
        options.timeoutSeconds);
}

// Loads the library in a child, so that a library whose start-up crashes
// does not take fxhost with it.
void requirePlugin(const std::string& plugin, unsigned timeoutSeconds) {
    const CheckResult loaded = runIsolated(
        [&]() -> CheckResult {
            checkStep("loading " + plugin);
            PluginLibrary(plugin).entry();
            return {Level::pass, ""};
        },
        timeoutSeconds);
    if (loaded.level != Level::pass) throw HostError(loaded.detail);
}
} // namespace

bool check(const std::string& plugin, const CheckOptions& options) {
    requirePlugin(plugin, options.timeoutSeconds);
    std::printf("checking %s at level %s%s\n", plugin.c_str(), levelName(options.level),
                options.strict ? " (strict)" : "");
    int counts[3] = {};
    for (const NamedCheck& named : kChecks) {
        if (named.level > options.level) continue;
        const CheckResult result = runCheck(plugin, named, options);
        ++counts[static_cast<int>(result.level)];
        std::printf("%s  %-17s %s\n", levelText(result.level), named.name, result.detail.c_str());
        if (&named == &kChecks[0] && result.level == Level::fail) {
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
