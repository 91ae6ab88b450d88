// The size a plug-in last asked its editor's window to take
// (audioMasterSizeWindow), from whichever thread it asked. A host keeps one
// per instance, in the record's user, and applies the latest request to the
// editor's window at its next idle call on the interface thread.
#pragma once

#include <atomic>

#include <clipfx/aeffect.h>
#include <clipfx/opcodes.h>

struct SizeRequest {
    std::atomic<int> width{0};
    std::atomic<int> height{0};
    std::atomic<int> count{0};

    // Keeps the size where the call is the plug-in's request and the
    // record's user holds the instance's requests; a host callback calls it
    // before it answers.
    static void note(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value) noexcept {
        if (opcode != audioMasterSizeWindow || !effect || !effect->user) return;
        auto* request = static_cast<SizeRequest*>(effect->user);
        request->width.store(index);
        request->height.store(static_cast<int>(value));
        request->count.fetch_add(1);
    }
};
