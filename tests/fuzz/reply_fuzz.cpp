// The reader of the probe's replies, which a process running someone else's
// code writes: any text is read as fxhost reads it, line by line up to the
// first that is a ProtocolError, and each line read back from its own
// encoding, which must not fail, encodes the same again.
#include <cstdint>
#include <optional>
#include <string>

#include "fxhost/protocol/replies.h"
#include "tests/fuzz/fuzzcheck.h"

namespace {
std::optional<probe::ReplyLine> decoded(const probe::Line& line) {
    try {
        return probe::decodeReplyLine(line);
    } catch (const probe::ProtocolError&) {
        return std::nullopt;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::vector<probe::Line> lines;
    try {
        lines = probe::parseLines(std::string(reinterpret_cast<const char*>(bytes), size));
    } catch (const probe::ProtocolError&) {
        return 0;
    }
    for (const probe::Line& line : lines) {
        const std::optional<probe::ReplyLine> read = decoded(line);
        if (!read) break;
        const std::string encoded = probe::encodeReplyLine(*read);
        const std::vector<probe::Line> again = probe::parseLines(encoded);
        FUZZ_CHECK(again.size() == 1);
        FUZZ_CHECK(probe::encodeReplyLine(probe::decodeReplyLine(again.front())) == encoded);
    }
    return 0;
}
