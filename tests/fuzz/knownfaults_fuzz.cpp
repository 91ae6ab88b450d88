// The known-faults reader on any file: it reads the file or throws a
// UsageError naming the file and the line; what it read marks plug-ins
// without fault.
#include <cstdint>

#include "fxhost/protocol/usageerror.h"
#include "fxhost/scan/knownfaults.h"
#include "tests/fuzz/inputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static InputFile input("knownfaults");
    const std::string& path = input.holding(bytes, size);
    try {
        const KnownFaults known(path);
        ScannedPlugin plugin;
        plugin.path = "/plugins/library.so";
        plugin.verdict = Verdict::fail;
        ReportCase failed;
        failed.name = "record";
        failed.level = Level::fail;
        plugin.checks.push_back(failed);
        std::vector<ScannedPlugin> plugins{plugin};
        known.mark(plugins);
    } catch (const UsageError& error) {
        FUZZ_CHECK(namesLine(error.what(), path));
    }
    return 0;
}
