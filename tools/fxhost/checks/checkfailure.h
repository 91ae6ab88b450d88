// The error a check throws to fail, naming the fault it found.
#pragma once

#include <stdexcept>

struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
