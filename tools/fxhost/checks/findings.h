// What a check finds that falls short of the whole contract without breaking
// what hosts rely on. By default such a finding turns the check's line into a
// warning; under strict it fails the check at once. It also hands each check
// the settings of its run (strictness, seed) and takes its steps.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "fxhost/checks/checkfailure.h"
#include "fxhost/protocol/checksettings.h"

class Findings {
public:
    using StepReporter = std::function<void(const std::string& step)>;

    Findings(const CheckSettings& settings, StepReporter reporter)
        : run(settings), reporter(std::move(reporter)) {}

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
    // Announces what the check is about to do, such as "opcode 50", so that
    // a crash or a hang can be placed. The probe writes steps to its reply.
    void step(const std::string& what) const {
        if (reporter) reporter(what);
    }
    // The first warning, and how many followed it; empty when there was none.
    std::string warnings() const {
        if (count <= 1) return first;
        return first + " (and " + std::to_string(count - 1) + " more)";
    }

private:
    CheckSettings run;
    StepReporter reporter;
    int count = 0;
    std::string first;
};
