// What the interposed functions report to: a count per function name, kept
// for the armed thread only.
#pragma once

namespace rtwatch {

// Counts a call of the named function when the calling thread is armed.
// Allocates nothing and takes no lock. name is a string literal.
void note(const char* name) noexcept;

} // namespace rtwatch
