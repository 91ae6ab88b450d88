/*
 * Builds each record inside the usable part of a Guarded buffer and returns the buffer itself, so
 * the caller owns the memory and must keep it for as long as the plug-in may use the pointer.
 * Bytes not filled in stay zero.
 */
#include "fxhost/checks/hostrecords.h"

#include <cstring>

#include <clipfx/speakers.h>

namespace {
// Differs from the zero fill, so even a stray zero, such as a terminator one byte too far, changes
// the guard and shows.
constexpr unsigned char kGuardByte = 0xA5;

VstInt32 arrangementType(VstInt32 channels) {
    switch (channels) {
    case 0: return kArrangementEmpty;
    case 1: return kArrangementMono;
    case 2: return kArrangementStereo;
    default: return kArrangementUserDefined;
    }
}

VstSpeakerProperties speaker(VstInt32 channels, VstInt32 index) {
    VstSpeakerProperties properties{};
    if (channels == 1) {
        properties.type = kSpeakerMono;
        std::strcpy(properties.name, "M");
    } else if (channels == 2) {
        properties.type = index == 0 ? kSpeakerLeft : kSpeakerRight;
        std::strcpy(properties.name, index == 0 ? "L" : "R");
    } else {
        properties.type = kSpeakerUndefined;
        // Numbered from 1: index 2 of 4 channels is named "3".
        std::strcpy(properties.name, std::to_string(index + 1).c_str());
    }
    return properties;
}
} // namespace

Guarded<unsigned char> emptyRecord() { return Guarded<unsigned char>(kRecordBytes, 0, kGuardByte); }

Guarded<char> textArgument(const std::string& text) {
    // The terminator counts as usable, so the guard begins right after it.
    Guarded<char> buffer(text.size() + 1, 0, static_cast<char>(kGuardByte));
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    return buffer;
}

Guarded<unsigned char> speakerArrangement(VstInt32 channels) {
    // Adds channels entries on top of the whole structure, so the loop below stays inside the
    // buffer even beyond the declared length of the speakers array.
    const std::size_t size = sizeof(VstSpeakerArrangement) +
                             sizeof(VstSpeakerProperties) * static_cast<std::size_t>(channels);
    Guarded<unsigned char> buffer(size, 0, kGuardByte);
    auto* arrangement = reinterpret_cast<VstSpeakerArrangement*>(buffer.data());
    arrangement->type = arrangementType(channels);
    arrangement->numChannels = channels;
    for (VstInt32 k = 0; k < channels; ++k) arrangement->speakers[k] = speaker(channels, k);
    return buffer;
}
