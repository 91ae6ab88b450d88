// The records fxhost hands a plug-in as a host fills them, each in a guarded
// buffer so that a write outside it shows.
#pragma once

#include <string>

#include "fxhost/checks/guarded.h"
#include "host/hostedeffect.h"
#include <clipfx/aeffect.h>

// Room for any record the interface passes whose layout fxhost does not
// fill; zeroed, it reads as an empty record (an event list of no events, a
// MIDI program 0).
constexpr std::size_t kRecordBytes = 4096;

// A zeroed record buffer.
Guarded<unsigned char> emptyRecord();
// A text buffer holding text, as a host passes a name or capability.
Guarded<char> textArgument(const std::string& text);
// A speaker arrangement of channels speakers: mono or stereo where it has
// one or two, else an arrangement of speakers of no particular place.
Guarded<unsigned char> speakerArrangement(VstInt32 channels);
