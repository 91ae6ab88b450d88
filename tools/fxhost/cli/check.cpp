#include "check.h"

#include <cstdio>

#include "checks.h"
#include "hosterror.h"
#include "isolated.h"

namespace {
struct NamedCheck {
    const char* name;
    CheckFunction run;
    // Whether the check does what no host does: a crash or a hang there is
    // only a warning, but under strict.
    bool beyondHosts;
};

constexpr NamedCheck kChecks[] = {
    {"record", checkRecord, false},
    {"exports", checkExports, false},
    {"null callback", checkNullCallback, true},
    {"instances", checkInstances, false},
    {"opcodes", checkOpcodes, false},
    {"unusual calls", checkUnusualCalls, true},
    {"texts", checkTexts, false},
    {"parameters", checkParameters, false},
    {"state", checkState, false},
    {"processing", checkProcessing, false},
    {"threads", checkThreads, false},
    {"realtime", checkRealtime, false},
};

CheckResult runCheck(const std::string& plugin, const NamedCheck& named,
                     const CheckOptions& options) {
    CheckResult result = runIsolated(
        [&]() -> CheckResult {
            Findings findings(options.strict);
            const PluginLibrary library(plugin);
            const std::string detail = named.run(library, findings);
            const std::string warnings = findings.warnings();
            if (!warnings.empty()) return {Level::warn, warnings};
            return {Level::pass, detail};
        },
        options.timeoutSeconds);
    if (named.beyondHosts && !options.strict && result.level == Level::fail) {
        return {Level::warn, result.detail + " (no host does this)"};
    }
    return result;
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
    std::printf("checking %s%s\n", plugin.c_str(), options.strict ? " (strict)" : "");
    int counts[3] = {};
    for (const NamedCheck& named : kChecks) {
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
