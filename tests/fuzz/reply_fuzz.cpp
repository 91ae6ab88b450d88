// The reader of the probe's replies, which a process running someone else's
// code writes: any text is read line by line as fxhost reads it, each line
// either a reply line or a ProtocolError, and a line read back from its own
// encoding encodes the same again.
#include <cstdint>
#include <string>

#include "fxhost/protocol/replies.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    std::vector<probe::Line> lines;
    try {
        lines = probe::parseLines(text);
    } catch (const probe::ProtocolError&) {
        return 0;
    }
    for (const probe::Line& line : lines) {
        try {
            const std::string encoded = probe::encodeReplyLine(probe::decodeReplyLine(line));
            const std::vector<probe::Line> again = probe::parseLines(encoded);
            FUZZ_CHECK(again.size() == 1);
            FUZZ_CHECK(probe::encodeReplyLine(probe::decodeReplyLine(again.front())) == encoded);
        } catch (const probe::ProtocolError&) {
        }
    }
    return 0;
}
