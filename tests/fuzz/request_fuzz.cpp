// The reader of requests, which the probe runs on the file fxhost wrote: any
// text is a request or a ProtocolError, and a request read back from its own
// encoding encodes the same again.
#include <cstdint>
#include <string>

#include "fxhost/protocol/requests.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    std::string encoded;
    try {
        encoded = probe::encodeRequest(probe::decodeRequest(text));
    } catch (const probe::ProtocolError&) {
        return 0;
    }
    FUZZ_CHECK(probe::encodeRequest(probe::decodeRequest(encoded)) == encoded);
    return 0;
}
