// The verdict of one check.
#pragma once

#include <string>

enum class Level { pass, warn, fail };

struct CheckResult {
    Level level;
    std::string detail;
};
