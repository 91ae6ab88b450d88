// One effect instance driven through its record, as a host drives it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "host/hostrecorder.h"
#include "host/pluginlibrary.h"

// What hosts pass for a text the plug-in writes: more than any limit of the
// interface, as plug-ins are known to overrun the documented ones.
constexpr std::size_t kHostTextBytes = 256;

class HostedEffect {
public:
    // Calls the entry with the callback, with the recorder answering the
    // calls made inside the entry (the entry's shell ID, where it has one, to
    // audioMasterCurrentId from then on), and attaches the recorder to the record;
    // throws PluginLoadError when the entry answers null or the record's magic
    // is wrong. The recorder must outlive the effect. callback is what the
    // plug-in is given; calls reach the recorder only through
    // HostRecorder::callback, which a callback of one's own may wrap. The
    // entry's observer, where it has one, sees every call made through the
    // effect and the recorder's answers.
    HostedEffect(const EntryPoint& entry, HostRecorder& recorder,
                 audioMasterCallback callback = HostRecorder::callback);
    // Sends effClose unless close() already did.
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    AEffect* record() const noexcept { return effect; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) const noexcept;
    // The text a text opcode writes, read from a zeroed buffer of kHostTextBytes.
    std::string text(VstInt32 opcode, VstInt32 index = 0) const;
    // Prepares the effect as a host does before processing: effOpen, then the
    // sample rate and the largest block size it will be sent.
    void open(float sampleRate, VstInt32 maxBlockSize) const noexcept;
    // Switches the effect on or off (effMainsChanged).
    void setActive(bool active) const noexcept;
    void setParameter(VstInt32 index, float value) const noexcept;
    float getParameter(VstInt32 index) const noexcept;
    // capacity: the samples each buffer holds from its start, where it holds
    // more than the block (0: just the block), for the observer to note.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames,
                 std::size_t capacity = 0) const noexcept;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames,
                          std::size_t capacity = 0) const noexcept;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames,
                                std::size_t capacity = 0) const noexcept;
    // processReplacing, answering how long the plug-in's entry took: the
    // observer's work before and after it is not counted.
    std::chrono::steady_clock::duration
    timedProcessReplacing(float** inputs, float** outputs, VstInt32 sampleFrames,
                          std::size_t capacity = 0) const noexcept;
    // Sends effClose and answers what the entry answered; the record is gone.
    VstIntPtr close() noexcept;

private:
    void observeProcessing(ProcessEntry entry, void* const* inputs, void* const* outputs,
                           VstInt32 sampleFrames, std::size_t capacity) const noexcept;

    CallObserver* observer;
    AEffect* effect;
};
