// The automation file reader on any file: the points it accepts are at a
// frame from 0 and of a value from 0 to 1, each with its line; anything else
// is a UsageError naming the file and the line.
#include <cstdint>

#include "fxhost/cli/automationfile.h"
#include "fxhost/protocol/usageerror.h"
#include "tests/fuzz/inputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static InputFile input("automation");
    const std::string& path = input.holding(bytes, size);
    try {
        int previous = 0;
        for (const AutomationEntry& entry : readAutomationFile(path, 48000)) {
            FUZZ_CHECK(entry.line > previous);
            previous = entry.line;
            FUZZ_CHECK(entry.point.frame >= 0);
            FUZZ_CHECK(entry.point.value >= 0.0f && entry.point.value <= 1.0f);
        }
    } catch (const UsageError& error) {
        FUZZ_CHECK(namesLine(error.what(), path));
    }
    return 0;
}
