// The longest text, in characters, that each text operation hands over. The
// caller's buffer holds one byte more, for the terminator.
#pragma once

#include <clipfx/aeffect.h>

// A parameter's name, label and display text.
constexpr VstInt32 kParameterTextLimit = 8;
// A program's name, current or indexed.
constexpr VstInt32 kProgramNameLimit = 24;
constexpr VstInt32 kEffectNameLimit = 32;
constexpr VstInt32 kVendorStringLimit = 64;
constexpr VstInt32 kProductStringLimit = 64;
// The name in a speaker's record.
constexpr VstInt32 kSpeakerNameLimit = 63;
