/*
 * Turns raw values from a plug-in's record into text for people. Flags and categories are looked
 * up in fixed tables, while codes and floats are formatted directly. Values outside the tables
 * still give a readable text.
 */
#include "fxhost/names.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <utility>

#include <clipfx/opcodes.h>

// Names follow the table's order. A new flag must go both here and into kKnownFlags: in the mask
// alone, it would be shown neither by name nor as unknown.
std::string flagNames(VstInt32 flags) {
    static const std::array<std::pair<VstInt32, const char*>, 11> names{{
        {effFlagsHasEditor, "effFlagsHasEditor"},
        {effFlagsHasClip, "effFlagsHasClip"},
        {effFlagsHasVu, "effFlagsHasVu"},
        {effFlagsCanMono, "effFlagsCanMono"},
        {effFlagsCanReplacing, "effFlagsCanReplacing"},
        {effFlagsProgramChunks, "effFlagsProgramChunks"},
        {effFlagsIsSynth, "effFlagsIsSynth"},
        {effFlagsNoSoundInStop, "effFlagsNoSoundInStop"},
        {effFlagsExtIsAsync, "effFlagsExtIsAsync"},
        {effFlagsExtHasBuffer, "effFlagsExtHasBuffer"},
        {effFlagsCanDoubleReplacing, "effFlagsCanDoubleReplacing"},
    }};
    std::string text;
    const auto add = [&text](const std::string& name) { text += (text.empty() ? "" : " ") + name; };
    for (const auto& [bit, name] : names) {
        if (flags & bit) add(name);
    }
    // All unknown bits share one number: if bits 20 and 21 are unknown, they give "unknown
    // 0x00300000".
    if (const VstInt32 unknown = flags & ~kKnownFlags) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "unknown 0x%08X", static_cast<unsigned>(unknown));
        add(hex);
    }
    return text.empty() ? "none" : text;
}

std::string categoryName(VstIntPtr category) {
    static const std::array<std::pair<VstPlugCategory, const char*>, 12> names{{
        {kPlugCategUnknown, "unknown"},
        {kPlugCategEffect, "effect"},
        {kPlugCategSynth, "synth"},
        {kPlugCategAnalysis, "analysis"},
        {kPlugCategMastering, "mastering"},
        {kPlugCategSpatializer, "spatializer"},
        {kPlugCategRoomEffect, "room effect"},
        {kPlugCategSurroundEffect, "surround effect"},
        {kPlugCategRestoration, "restoration"},
        {kPlugCategOfflineProcess, "offline process"},
        {kPlugCategShell, "shell"},
        {kPlugCategGenerator, "generator"},
    }};
    for (const auto& [value, name] : names) {
        if (category == value) return name;
    }
    return "unknown category";
}

// Goes from the highest byte to the lowest, so 0x56737450 gives 'VstP' and a zero byte shows as
// \x00.
std::string fourCharText(VstInt32 code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The cast keeps the low eight bits of the shifted code and gives isprint a value in the
        // range it accepts.
        const auto c = static_cast<unsigned char>(static_cast<std::uint32_t>(code) >> shift);
        if (std::isprint(c)) {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text + "'";
}

std::string shortestText(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string's end comes from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
