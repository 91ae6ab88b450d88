/*
 * Checks the settings against the effect's parameter count in one pass and sets them in a second.
 */
#include "fxhost/applysettings.h"

#include <string>

#include "fxhost/protocol/usageerror.h"

void applyParameterSettings(const HostedEffect& effect,
                            const std::vector<ParameterSetting>& settings) {
    const VstInt32 count = effect.record()->numParams;
    for (const ParameterSetting& setting : settings) {
        // With 3 parameters, index 3 is refused and the message ends in "(0 to 2)"; with none, the
        // range is left out.
        if (setting.index >= count) {
            throw UsageError("--param " + setting.text + ": the plug-in has " +
                             std::to_string(count) + " parameters" +
                             (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : ""));
        }
    }
    for (const ParameterSetting& setting : settings) {
        effect.setParameter(setting.index, setting.value);
    }
}
