// How far two renders of one signal may differ and still agree, as the user
// writes it on the command line.
#pragma once

#include <string>

// The largest difference two renders may have and still agree.
struct Tolerance {
    double peak = 0.0; // absolute difference of sample values (full scale is 1); 0: bit for bit
    std::string text = "bit for bit"; // as the user wrote it, for messages
};

// The forms accepted: a level in dBFS ("-96dBFS", "-96dB"), a number of steps
// of a 16- or 24-bit word ("2@16bit", "1@24bit"), or a plain absolute amount
// ("0.0001"). Throws UsageError naming the forms for anything else (a
// negative amount, NaN, a level too high to hold, junk, trailing characters).
Tolerance parseTolerance(const std::string& text);

// Whether two samples agree: equal bit for bit, or, with a peak above 0,
// both NaN or within the peak of each other.
bool agrees(float a, float b, const Tolerance& tolerance);
