// Whether two display texts show one number one step of its last digit
// apart, such as "-0.46" and "-0.47" or "12 dB" and "13 dB": the same value
// rounded another way, not another value.
#pragma once

#include <string>

bool oneStepApart(const std::string& a, const std::string& b);
