// What fxhost check prints, read back: the seed of the run and one line per
// check, "LEVEL  name  detail", a FAIL line ending with "; reproduce: COMMAND".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CheckLine {
    std::string level; // PASS, WARN or FAIL
    std::string name;
    std::string detail;
    std::string reproduce; // empty but on a FAIL line
    std::string text;      // the whole line
};

struct CheckOutput {
    std::optional<std::uint32_t> seed;
    std::vector<CheckLine> lines;

    // The line of the check, or null.
    const CheckLine* line(const std::string& name) const;
    std::vector<std::string> names() const;
};

CheckOutput parseCheckOutput(const std::string& out);

// The words of a command as the shell reads them (plain and single-quoted
// words, which is what fxhost writes).
std::vector<std::string> shellSplit(const std::string& command);
