// The effect record shared with the host, the host callback type, the
// record's flag bits and the four-character codes.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// The host and the effect may be built with different default calling conventions, so on Windows
// the convention is fixed in the function pointer types. Elsewhere the macro expands to nothing.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Declared ahead because the function types below take a pointer to the record, while the record
// itself holds pointers of those types.
struct AEffect;

using audioMasterCallback = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode,
                                                    VstInt32 index, VstIntPtr value, void* ptr,
                                                    float opt);
using AEffectDispatcherProc = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode,
                                                      VstInt32 index, VstIntPtr value, void* ptr,
                                                      float opt);
using AEffectProcessProc = void(VSTCALLBACK*)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALLBACK*)(AEffect* effect, double** inputs,
                                                    double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void(VSTCALLBACK*)(AEffect* effect, VstInt32 index,
                                                   float parameter);
using AEffectGetParameterProc = float(VSTCALLBACK*)(AEffect* effect, VstInt32 index);

// A four-character code: the first character is the most significant byte.
constexpr VstInt32 fourCharCode(char c0, char c1, char c2, char c3) {
    // Going through unsigned char stops a negative char from being sign-extended over the bytes
    // above it, and shifting as unsigned avoids signed overflow. A first character of 0x80 or more
    // gives a negative code.
    return static_cast<VstInt32>(
        (static_cast<std::uint32_t>(static_cast<unsigned char>(c0)) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(c1)) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(c2)) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(c3)));
}

// The bytes 0x56, 0x73, 0x74 and 0x50 combine to 0x56737450.
constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');
constexpr VstInt32 kVstVersion = 2400;

// Single bits, combined in AEffect::flags and changed through setFlag. For instance 16 and 256
// together give 272. The values are shared with the host, so they must not be renumbered; 64 and
// 128 are not assigned here.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1,
    effFlagsHasClip = 2,
    effFlagsHasVu = 4,
    effFlagsCanMono = 8,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsExtIsAsync = 1024,
    effFlagsExtHasBuffer = 2048,
    effFlagsCanDoubleReplacing = 4096,
};

// The host reads this memory directly, so the order, types and padding of the fields are a binary
// contract. Inserting, reordering or resizing a field moves those behind it and breaks hosts that
// are already built.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record up to its fixed size: on 64-bit targets it starts at 136 and 136 + 56 =
    // 192, on 32-bit targets 88 + 56 = 144.
    char future[56];
};

#if INTPTR_MAX == INT32_MAX
// With 4-byte pointers the fields up to future are 4 bytes each and need no padding, so the
// offsets rise in steps of 4.
static_assert(sizeof(AEffect) == 144, "the record is 144 bytes on 32-bit targets");
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 4);
static_assert(offsetof(AEffect, process) == 8);
static_assert(offsetof(AEffect, setParameter) == 12);
static_assert(offsetof(AEffect, getParameter) == 16);
static_assert(offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, numParams) == 24);
static_assert(offsetof(AEffect, numInputs) == 28);
static_assert(offsetof(AEffect, numOutputs) == 32);
static_assert(offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, resvd1) == 40);
static_assert(offsetof(AEffect, resvd2) == 44);
static_assert(offsetof(AEffect, initialDelay) == 48);
static_assert(offsetof(AEffect, realQualities) == 52);
static_assert(offsetof(AEffect, offQualities) == 56);
static_assert(offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64);
static_assert(offsetof(AEffect, user) == 68);
static_assert(offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, version) == 76);
static_assert(offsetof(AEffect, processReplacing) == 80);
static_assert(offsetof(AEffect, processDoubleReplacing) == 84);
static_assert(offsetof(AEffect, future) == 88);
#else
// With 8-byte pointers the compiler adds two gaps of 4 bytes: after magic, which puts dispatcher
// at 8, and after flags, which ends at 60 while resvd1 starts at 64. The fields checked here pin
// down both.
static_assert(sizeof(AEffect) == 192, "the record is 192 bytes on 64-bit targets");
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
#endif
