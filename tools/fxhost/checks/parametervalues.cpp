/*
 * Reads the parameters in a loop that asks the record for their number before each one.
 */
#include "fxhost/checks/parametervalues.h"

std::vector<float> parameterValues(const HostedEffect& effect) {
    std::vector<float> values;
    for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
        values.push_back(effect.getParameter(index));
    }
    return values;
}
