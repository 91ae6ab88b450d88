// The chunk layout of delaystate.h, written and read byte by byte so that it
// does not depend on the target's byte order, padding or type sizes.
#include "delaystate.h"

#include <cstring>

namespace delaystate {
namespace {
// Four separate characters rather than a string literal, so there is no terminating zero and the
// arrays fit the four-byte references that putHeader and isHeader take.
constexpr unsigned char kBankMagic[4] = {'D', 'l', 'y', 'B'};
constexpr unsigned char kProgramMagic[4] = {'D', 'l', 'y', 'P'};

void putUint32(unsigned char* bytes, std::uint32_t value) noexcept {
    // Byte k takes bits 8k to 8k + 7 and the cast drops the rest, so 258 (0x0102) is stored as 02
    // 01 00 00.
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(value >> (8 * k));
}

std::uint32_t getUint32(const unsigned char* bytes) noexcept {
    std::uint32_t value = 0;
    // Widened before the shift: a plain byte would be promoted to int, and 0x80 or more shifted by
    // 24 would reach its sign bit.
    for (int k = 0; k < 4; ++k) value |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
    return value;
}

void putFloat(unsigned char* bytes, float value) noexcept {
    std::uint32_t bits;
    // Copying the bytes moves the bit pattern without a pointer cast, which the aliasing rules
    // forbid; 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    putUint32(bytes, bits);
}

float getFloat(const unsigned char* bytes) noexcept {
    const std::uint32_t bits = getUint32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The magic and version of a chunk; the caller has checked its size.
unsigned char* putHeader(unsigned char* bytes, const unsigned char (&magic)[4]) noexcept {
    std::memcpy(bytes, magic, 4);
    putUint32(bytes + 4, kVersion);
    return bytes + 8;
}

bool isHeader(const unsigned char* bytes, const unsigned char (&magic)[4]) noexcept {
    return std::memcmp(bytes, magic, 4) == 0 && getUint32(bytes + 4) == kVersion;
}

unsigned char* putProgram(unsigned char* bytes, const ProgramState& state) noexcept {
    // Zeroing first gives equal states equal bytes, whatever the buffer held. The name must end
    // within kNameLength characters; one of exactly that length is stored without a terminator.
    std::memset(bytes, 0, kNameLength);
    std::memcpy(bytes, state.name, std::strlen(state.name));
    bytes += kNameLength;
    for (float value : state.values) {
        putFloat(bytes, value);
        bytes += 4;
    }
    return bytes;
}

// Reads one program; false when a value is outside 0 to 1 (NaN included).
bool getProgram(const unsigned char* bytes, ProgramState& state) noexcept {
    // The copy below fills kNameLength bytes, so the zero set here in the last byte of the name
    // terminates it even when the chunk's name uses its whole field.
    ProgramState read{};
    std::memcpy(read.name, bytes, kNameLength);
    bytes += kNameLength;
    for (float& value : read.values) {
        value = getFloat(bytes);
        bytes += 4;
        // Asked as "not inside" because comparisons with NaN are false: a test for below 0 or
        // above 1 would let NaN through.
        if (!(value >= 0.0f && value <= 1.0f)) return false;
    }
    state = read;
    return true;
}
} // namespace

void writeProgramChunk(const ProgramState& state, unsigned char* bytes) noexcept {
    putProgram(putHeader(bytes, kProgramMagic), state);
}

void writeBankChunk(const BankState& state, unsigned char* bytes) noexcept {
    bytes = putHeader(bytes, kBankMagic);
    putUint32(bytes, static_cast<std::uint32_t>(state.current));
    bytes += 4;
    for (const ProgramState& program : state.programs) bytes = putProgram(bytes, program);
}

bool readProgramChunk(const void* data, VstInt32 size, ProgramState& state) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The exact size is checked before a byte is read, which keeps the fixed offsets used from
    // here on within the data.
    if (!bytes || size != static_cast<VstInt32>(kProgramChunkSize)) return false;
    if (!isHeader(bytes, kProgramMagic)) return false;
    return getProgram(bytes + 8, state);
}

bool readBankChunk(const void* data, VstInt32 size, BankState& state) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size != static_cast<VstInt32>(kBankChunkSize)) return false;
    if (!isHeader(bytes, kBankMagic)) return false;
    // Collected in a local bank, so a bad value in the last program cannot leave the caller with
    // the earlier ones already replaced.
    BankState read{};
    const std::uint32_t current = getUint32(bytes + 8);
    // Compared while still unsigned: a stored 0xFFFFFFFF is refused here instead of turning into
    // program -1 in the cast below.
    if (current >= static_cast<std::uint32_t>(kNumPrograms)) return false;
    read.current = static_cast<VstInt32>(current);
    bytes += 12;
    for (ProgramState& program : read.programs) {
        if (!getProgram(bytes, program)) return false;
        bytes += kProgramSize;
    }
    state = read;
    return true;
}
} // namespace delaystate
