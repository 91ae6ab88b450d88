// What a dispatch of each opcode passes through its pointer, as a trace
// records it and a replay passes it again.
#pragma once

#include <cstddef>

#include <clipfx/aeffect.h>

namespace trace {

enum class PointerKind {
    // A text the host passes in: effCanDo, effSetProgramName, effString2Parameter.
    text,
    // A chunk of value bytes: effSetChunk.
    chunk,
    // Speaker arrangements through value and the pointer: effSetSpeakerArrangement.
    arrangements,
    // An event list: effProcessEvents.
    events,
    // Places for pointers through value and the pointer: effGetSpeakerArrangement.
    places,
    // A buffer the plug-in writes into, of bufferBytes(opcode).
    buffer,
};

PointerKind pointerKind(VstInt32 opcode) noexcept;
// The bytes a host passes for the plug-in to write into: the text buffer of
// a text opcode, a pointer's place for effGetChunk, else room for any record.
std::size_t bufferBytes(VstInt32 opcode) noexcept;
// Whether the opcode asks the plug-in for a text, written into the buffer.
bool givesText(VstInt32 opcode) noexcept;

} // namespace trace
