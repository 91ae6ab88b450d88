// What sees the calls a host makes to its effect instances and the answers
// it gives their calls to the host, as they happen: a trace of them, written
// so that the calls can be made again. Each call is told before it is made,
// so that one the plug-in never returns from is told too, and its return
// after it, so that where calls of several threads wait for each other
// shows. Calls may come from several threads at once.
#pragma once

#include <cstddef>

#include <clipfx/aeffect.h>

// The processing entries of a record.
enum class ProcessEntry { accumulating, replacing, doubleReplacing };

class CallObserver {
public:
    virtual ~CallObserver() = default;

    // The entry is called, with a host callback or, where callback is
    // false, with none; then it answered record (which may be null).
    virtual void creating(bool callback) = 0;
    virtual void created(const AEffect* record) = 0;
    // ptr as the host passes it: the observer reads what the opcode passes
    // in through it.
    virtual void dispatching(const AEffect* record, VstInt32 opcode, VstInt32 index,
                             VstIntPtr value, const void* ptr, float opt) = 0;
    // Buffers of 32-bit samples, or of 64-bit ones for doubleReplacing, each
    // holding capacity samples from its start.
    virtual void processing(const AEffect* record, ProcessEntry entry, void* const* inputs,
                            void* const* outputs, VstInt32 frames, std::size_t capacity) = 0;
    virtual void settingParameter(const AEffect* record, VstInt32 index, float value) = 0;
    virtual void gettingParameter(const AEffect* record, VstInt32 index) = 0;
    // The call last told on this thread returned.
    virtual void returned() = 0;
    // The plug-in called the host, which answered answer; record is null
    // where the call came inside the entry, before the record was known.
    virtual void answered(const AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                          VstIntPtr answer) = 0;
    // The host made a window of that size, which an editor may be opened in
    // (handle is what effEditOpen is given), and later destroyed it.
    virtual void madeWindow(const void* /*handle*/, int /*width*/, int /*height*/) {}
    virtual void destroyedWindow(const void* /*handle*/) {}
    // The host sent a person's input to its window: kind is one of the
    // trace's input kinds (trace/traceformat.h), at (x, y) inside the
    // window, detail the button or the key's code.
    virtual void sentInput(const void* /*handle*/, const char* /*kind*/, int /*x*/, int /*y*/,
                           int /*detail*/) {}
};
