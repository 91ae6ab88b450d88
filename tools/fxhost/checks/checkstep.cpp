/*
 * Passes each step to the one registered reporter, or drops it while none is set.
 */
#include "fxhost/checks/checkstep.h"

namespace {
StepReporter stepReporter = nullptr;
}

void reportStepsTo(StepReporter reporter) { stepReporter = reporter; }

void checkStep(const std::string& step) {
    if (stepReporter) stepReporter(step);
}
