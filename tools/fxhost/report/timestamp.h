// A point in time as reports write it: ISO 8601 in UTC, to the second.
#pragma once

#include <chrono>
#include <string>

std::string isoTimestamp(std::chrono::system_clock::time_point time);
