// Parameters set through the record and read back. A stepped parameter (a
// switch, a choice) reads back its nearest step, which hosts expect; what
// they rely on is that a value read back is a value: finite, and set again
// it reads back as itself, so that a saved session restores.
#include <cmath>

#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/names.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"

namespace {
// How far a value set again may stray from itself: room for a plug-in that
// keeps its values in another unit and converts them back.
constexpr float kTolerance = 1e-5f;

constexpr float kValues[] = {0.0f, 0.25f, 0.5f, 1.0f, 0.75f};

// Answers whether the parameter read back every value exactly.
bool checkOne(const HostedEffect& effect, VstInt32 index, Findings& findings) {
    const std::string name = "parameter " + std::to_string(index);
    bool exact = true;
    for (float value : kValues) {
        effect.setParameter(index, value);
        const float read = effect.getParameter(index);
        const std::string setTo = name + " set to " + shortestText(value);
        if (!std::isfinite(read))
            throw CheckFailure(setTo + " reads back as " + shortestText(read));
        if (read < 0.0f || read > 1.0f) {
            findings.warn(setTo + " reads back as " + shortestText(read) + ", outside 0 to 1");
        }
        effect.setParameter(index, read);
        const float again = effect.getParameter(index);
        if (!(std::fabs(again - read) <= kTolerance)) {
            throw CheckFailure(setTo + " reads back as " + shortestText(read) + ", set to that " +
                               shortestText(again) + ": a saved value does not restore");
        }
        if (read != value) {
            findings.strictOnly(setTo + " reads back as " + shortestText(read));
            exact = false;
        }
    }
    return exact;
}
} // namespace

std::string checkParameters(const PluginLibrary& library, Findings& findings) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    effect.open(kCheckSampleRate, kCheckMaxBlock);
    const VstInt32 count = effect.record()->numParams;
    int stepped = 0;
    for (VstInt32 index = 0; index < count; ++index) {
        findings.step("parameter " + std::to_string(index));
        stepped += !checkOne(effect, index, findings);
    }
    return "each of numParams " + std::to_string(count) +
           " set to 0, 0.25, 0.5, 1 and 0.75, read back and set again" +
           (stepped ? "; " + std::to_string(stepped) + " read back a nearest step" : "");
}
