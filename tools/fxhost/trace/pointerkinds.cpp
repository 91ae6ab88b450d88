/*
 * Sorts dispatcher opcodes by what their pointer carries, and keeps no state. pointerKind names
 * the kind, and for a buffer bufferBytes gives the size, asking givesText first.
 */
#include "fxhost/trace/pointerkinds.h"

#include "host/hostedeffect.h"
#include <clipfx/opcodes.h>

namespace trace {
namespace {
// Room for any record the interface passes whose layout is not recorded.
constexpr std::size_t kRecordBytes = 4096;
} // namespace

PointerKind pointerKind(VstInt32 opcode) noexcept {
    switch (opcode) {
    case effCanDo:
    case effSetProgramName:
    case effString2Parameter: return PointerKind::text;
    case effSetChunk: return PointerKind::chunk;
    case effSetSpeakerArrangement: return PointerKind::arrangements;
    case effProcessEvents: return PointerKind::events;
    case effGetSpeakerArrangement: return PointerKind::places;
    // An opcode not listed above counts as a buffer, even one that makes no use of its pointer;
    // bufferBytes then gives it kRecordBytes unless it asks for a text or a chunk.
    default: return PointerKind::buffer;
    }
}

bool givesText(VstInt32 opcode) noexcept {
    switch (opcode) {
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
    case effGetEffectName:
    case effGetErrorText:
    case effGetVendorString:
    case effGetProductString:
    case effShellGetNextPlugin: return true;
    default: return false;
    }
}

std::size_t bufferBytes(VstInt32 opcode) noexcept {
    if (givesText(opcode)) return kHostTextBytes;
    if (opcode == effGetChunk) return sizeof(void*);
    return kRecordBytes;
}

} // namespace trace
