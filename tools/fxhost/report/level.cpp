/*
 * Gives a level its fixed text; a value outside the four reads FAIL.
 */
#include "fxhost/report/level.h"

const char* levelText(Level level) noexcept {
    switch (level) {
    case Level::pass: return "PASS";
    case Level::warn: return "WARN";
    case Level::fail: return "FAIL";
    case Level::skip: return "SKIP";
    }
    return "FAIL";
}
