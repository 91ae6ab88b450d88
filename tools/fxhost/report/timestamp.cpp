/*
 * Breaks the time down with gmtime_r, not local time, because the format ends in a literal Z.
 */
#include "fxhost/report/timestamp.h"

#include <ctime>

std::string isoTimestamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
