// Every parameter's value as the effect reads it back, in index order.
#pragma once

#include <vector>

#include "host/hostedeffect.h"

std::vector<float> parameterValues(const HostedEffect& effect);
