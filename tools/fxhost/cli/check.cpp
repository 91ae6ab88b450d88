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
} // namespace

bool check(const std::string& plugin, const CheckOptions& options) {
    const PluginProbe probe(plugin);
    // The checks of the level asked for, in the table's order.
    std::vector<const NamedCheck*> chosen;
    std::vector<std::string> names;
    for (const NamedCheck& named : checkTable()) {
        if (named.level > options.level) continue;
        chosen.push_back(&named);
        names.push_back(named.name);
    }
    int counts[3] = {};
    // The library is loaded first, so that one whose start-up crashes is an
    // error, not a report; each check then runs in a probe process of its
    // own, which loads the library afresh and is stopped after the time limit.
    bool heading = false;
    probe.checks(names,
                 {{probe::kLevel, {levelName(options.level)}},
                  {probe::kStrict, {options.strict ? "1" : "0"}}},
                 options.timeoutSeconds, [&](std::size_t index, const CheckResult& result) {
                     if (!heading) {
                         std::printf("checking %s at level %s%s\n", plugin.c_str(),
                                     levelName(options.level), options.strict ? " (strict)" : "");
                         heading = true;
                     }
                     const NamedCheck& named = *chosen[index];
                     ++counts[static_cast<int>(result.level)];
                     std::printf("%s  %-17s %s\n", levelText(result.level), named.name,
                                 result.detail.c_str());
                     std::fflush(stdout);
                     if (index == 0 && result.level == Level::fail) {
                         std::printf("the record is unusable, so the other checks were not run\n");
                         return false;
                     }
                     return true;
                 });
    const int run = counts[0] + counts[1] + counts[2];
    std::printf("%d checks: %d passed, %d warned, %d failed\n", run,
                counts[static_cast<int>(Level::pass)], counts[static_cast<int>(Level::warn)],
                counts[static_cast<int>(Level::fail)]);
    return counts[static_cast<int>(Level::fail)] == 0;
}
