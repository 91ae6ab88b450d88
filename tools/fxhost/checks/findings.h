// What a check finds that falls short of the whole contract without breaking
// what hosts rely on. By default such a finding turns the check's line into a
// warning; under strict it fails the check at once. It also hands each check
// the settings of its run (strictness, seed).
#pragma once

#include <string>

#include "fxhost/checks/checkfailure.h"
#include "fxhost/protocol/checksettings.h"

class Findings {
public:
    explicit Findings(const CheckSettings& settings) noexcept : run(settings) {}

    // How the run drives and judges the plug-in.
    const CheckSettings& settings() const noexcept { return run; }

    // A deviation from the interface that hosts tolerate: a warning, or
    // under strict a failure.
    void warn(const std::string& what) {
        if (run.strict) throw CheckFailure(what);
        if (count++ == 0) first = what;
    }
    // A promise kept beyond what hosts need: noted only under strict, where
    // breaking it fails the check.
    void strictOnly(const std::string& what) const {
        if (run.strict) throw CheckFailure(what);
    }
    // The first warning, and how many followed it; empty when there was none.
    std::string warnings() const {
        if (count <= 1) return first;
        return first + " (and " + std::to_string(count - 1) + " more)";
    }

private:
    CheckSettings run;
    int count = 0;
    std::string first;
};
