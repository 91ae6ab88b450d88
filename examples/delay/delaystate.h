// The delay's state apart from the signal: the parameter values and name of
// each program, the current program, and the chunks that carry them.
//
// A chunk reads the same on every target: fields of fixed size, integers and
// the bit patterns of 32-bit floats in little-endian byte order.
//
//   bank chunk (kBankChunkSize bytes)     program chunk (kProgramChunkSize bytes)
//    0  magic "DlyB"                       0  magic "DlyP"
//    4  version, uint32                    4  version, uint32
//    8  current program, uint32            8  one program
//   12  kNumPrograms programs
//
//   a program (kProgramSize bytes): its name in 24 bytes, zero-padded, then
//   one float32 per parameter, each from 0 to 1
#pragma once

#include <cstddef>
#include <cstdint>

#include <clipfx/aeffect.h>
#include <clipfx/textlimits.h>

namespace delaystate {
enum Parameter : VstInt32 { kTime, kFeedback, kMix, kNumParams };
constexpr VstInt32 kNumPrograms = 4;
constexpr std::size_t kNameLength = kProgramNameLimit; // as long as hosts show

constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kProgramSize = kNameLength + 4 * kNumParams;
constexpr std::size_t kProgramChunkSize = 8 + kProgramSize;
constexpr std::size_t kBankChunkSize = 12 + kNumPrograms * kProgramSize;

struct ProgramState {
    char name[kNameLength + 1]; // terminated
    float values[kNumParams];
};

struct BankState {
    VstInt32 current;
    ProgramState programs[kNumPrograms];
};

// Write the chunk into bytes, which hold its size.
void writeProgramChunk(const ProgramState& state, unsigned char* bytes) noexcept;
void writeBankChunk(const BankState& state, unsigned char* bytes) noexcept;

// Read a chunk of this layout and version into state. Anything else (another
// magic or version, another size, a value outside 0 to 1, a program that does
// not exist, no data at all) is refused: false, and state is left as it was.
bool readProgramChunk(const void* data, VstInt32 size, ProgramState& state) noexcept;
bool readBankChunk(const void* data, VstInt32 size, BankState& state) noexcept;
} // namespace delaystate
