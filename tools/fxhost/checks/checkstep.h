// Announcing what the running check is about to do, such as "opcode 50", so
// that a crash or a hang can be placed.
#pragma once

#include <string>

using StepReporter = void (*)(const std::string& step);

// Where steps go from now on; by default nowhere. The probe writes them to
// its reply.
void reportStepsTo(StepReporter reporter);
void checkStep(const std::string& step);
