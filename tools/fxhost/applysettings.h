// Parameter settings of a request given to an effect, in the probe.
#pragma once

#include <vector>

#include "fxhost/protocol/parametersetting.h"
#include "host/hostedeffect.h"

// Sets each value on the effect, in order; throws UsageError when an index
// is not one of the effect's parameters, before setting anything.
void applyParameterSettings(const HostedEffect& effect,
                            const std::vector<ParameterSetting>& settings);
