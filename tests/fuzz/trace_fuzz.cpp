// The trace reader on any file: a trace it accepts keeps the format's
// promises to a replay (every call on a created instance, every block's
// inputs given before it, what a replay allocates within the reader's
// bounds); anything else is a TraceError naming the file and the line.
#include <cstdint>

#include "fxhost/trace/traceformat.h"
#include "fxhost/trace/tracereader.h"
#include "tests/fuzz/inputfile.h"

namespace {
void checkAccepted(const trace::Trace& read) {
    int instances = 0;
    for (const trace::TraceCall& call : read.calls) {
        if (call.kind == trace::TraceCall::Kind::created) {
            FUZZ_CHECK(call.instance == instances++);
            continue;
        }
        FUZZ_CHECK(call.instance >= 0 && call.instance < instances);
        FUZZ_CHECK(call.frames >= 0 && static_cast<std::size_t>(call.frames) <= call.capacity);
        const std::size_t channels = call.inputs.size() + static_cast<std::size_t>(call.outputs);
        FUZZ_CHECK(call.capacity * channels * sizeof(double) <=
                   2 * static_cast<std::size_t>(trace::kMostBlockBytes));
        for (int id : call.inputs) FUZZ_CHECK(read.audio.count(id) == 1);
        if (call.pointer == trace::kBuffer) FUZZ_CHECK(call.data.size() == 2);
    }
    FUZZ_CHECK(static_cast<std::size_t>(read.threads) <= trace::kMostThreads);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static InputFile input("trace");
    const std::string& path = input.holding(bytes, size);
    try {
        checkAccepted(trace::readTrace(path));
    } catch (const trace::TraceError& error) {
        FUZZ_CHECK(namesLine(error.what(), path));
    }
    return 0;
}
