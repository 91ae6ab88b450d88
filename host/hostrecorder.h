// The host's side of one or more effect instances: what it answers to their
// calls, kept per opcode, and the calls themselves. Its owner holds it for
// as long as the instances it serves live, and hands the plug-in callback()
// (or a callback that calls it).
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "host/callobserver.h"
#include <clipfx/aeffect.h>

struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

class HostRecorder {
public:
    HostRecorder() = default;
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    // The host callback. It finds the recorder of the call's record through
    // the record's resvd1, which attach() sets; during an entry call, before
    // the record exists or is attached, through the EntryCall of this thread.
    // A call with neither (a null effect, or a record no recorder was
    // attached to, outside an entry call) belongs to no instance that can be
    // told: it is answered as by a recorder with no answers set (the version
    // query gets kVstVersion, all else 0) and kept nowhere.
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);

    // While one lives, calls on its thread reach its recorder, whatever record
    // they carry: the code that calls a plug-in's entry holds one for the
    // call. It restores the one it replaced.
    class EntryCall {
    public:
        explicit EntryCall(HostRecorder& recorder) noexcept;
        ~EntryCall();
        EntryCall(const EntryCall&) = delete;
        EntryCall& operator=(const EntryCall&) = delete;

    private:
        HostRecorder* previous;
    };

    // While one lives, calls are answered but not kept for calls(): a
    // long-running host holds one so that a plug-in calling on every block
    // does not grow the list. It restores whether they were kept before,
    // however its scope is left.
    class PausedCalls {
    public:
        explicit PausedCalls(HostRecorder& recorder);
        ~PausedCalls();
        PausedCalls(const PausedCalls&) = delete;
        PausedCalls& operator=(const PausedCalls&) = delete;

    private:
        HostRecorder& recorder;
        bool wasKeeping;
    };

    // Makes the callback find this recorder for the calls that carry record,
    // from any thread: the host sets it as soon as the entry returns record.
    void attach(AEffect* record) noexcept;
    // What the host answers to opcode from now on; opcodes without an answer
    // get 0, but for the version query, which gets kVstVersion.
    void answer(VstInt32 opcode, VstIntPtr value);
    // From now on, observer (where not null) is told each call and its
    // answer, whether the calls are kept or not; it must outlive the
    // instances the recorder serves.
    void observe(CallObserver* observer);
    // The calls made while no PausedCalls lived, in their order.
    std::vector<HostCall> calls() const;

private:
    void keepCalls(bool keep);
    bool keepsCalls() const;
    VstIntPtr record(const HostCall& call);

    mutable std::mutex mutex;
    std::vector<HostCall> recorded;
    std::map<VstInt32, VstIntPtr> answers;
    bool keeping = true;
    CallObserver* observer = nullptr;
};
