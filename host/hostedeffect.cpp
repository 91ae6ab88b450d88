/*
 * Drives one plug-in instance from entry call to effClose, telling an optional observer of each
 * call on the way. Construction runs the entry under the recorder, checks the record and attaches
 * the recorder to it; after that, calls go through the record's function pointers, each announced
 * before it is made and followed by returned(). Closing clears the record pointer, which the other
 * calls use without a check, so after close() only another close(), record() or destruction is
 * allowed.
 */
#include "host/hostedeffect.h"

#include <array>
#include <cstdio>

#include "host/hosterror.h"
#include <clipfx/opcodes.h>

namespace {
AEffect* created(const EntryPoint& entry, HostRecorder& recorder, audioMasterCallback callback) {
    // The shell ID has to be set before the entry runs, since the plug-in may ask for it from
    // inside the entry.
    if (entry.shellId != 0) recorder.answer(audioMasterCurrentId, entry.shellId);
    if (entry.observer) {
        // The recorder gets the observer before the entry is called, so that answers given to the
        // plug-in during the entry are told too.
        recorder.observe(entry.observer);
        entry.observer->creating(callback != nullptr);
    }
    AEffect* record = nullptr;
    {
        // The inner scope ends the entry call as soon as the function returns. If it lasted
        // longer, the recorder would go on reporting a null record for this thread's calls.
        const HostRecorder::EntryCall entering(recorder);
        record = entry.function(callback);
    }
    // A null record is told as well, before the constructor turns it into an error.
    if (entry.observer) entry.observer->created(record);
    return record;
}
} // namespace

HostedEffect::HostedEffect(const EntryPoint& entry, HostRecorder& recorder,
                           audioMasterCallback callback)
    : observer(entry.observer), effect(created(entry, recorder, callback)) {
    // Throwing from the constructor means the destructor does not run, so effClose is never sent
    // through a missing record or one with the wrong magic.
    if (!effect) throw PluginLoadError("the plug-in's entry answered no effect record");
    if (effect->magic != kEffectMagic) {
        char message[80];
        std::snprintf(message, sizeof message, "the effect record's magic is 0x%08X, not 'VstP'",
                      static_cast<unsigned>(effect->magic));
        throw PluginLoadError(message);
    }
    // From here on the recorder is found through the record's resvd1, from any thread, as the
    // entry call that led to it has ended.
    recorder.attach(effect);
}

HostedEffect::~HostedEffect() { close(); }

VstIntPtr HostedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) const noexcept {
    if (!observer) return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    // The pointer is shown to the observer before the plug-in can write through it, so the
    // observer sees what was passed in.
    observer->dispatching(effect, opcode, index, value, ptr, opt);
    const VstIntPtr answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
    observer->returned();
    return answer;
}

std::string HostedEffect::text(VstInt32 opcode, VstInt32 index) const {
    // Zeroed, so a plug-in that writes nothing yields an empty string.
    std::array<char, kHostTextBytes> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    // Forces an end to the text within the buffer, so at most 255 characters are returned.
    buffer.back() = 0;
    return buffer.data();
}

void HostedEffect::open(float sampleRate, VstInt32 maxBlockSize) const noexcept {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, maxBlockSize);
}

// The switch travels in value, as 1 for on and 0 for off.
void HostedEffect::setActive(bool active) const noexcept { dispatch(effMainsChanged, 0, active); }

void HostedEffect::setParameter(VstInt32 index, float value) const noexcept {
    if (observer) observer->settingParameter(effect, index, value);
    effect->setParameter(effect, index, value);
    if (observer) observer->returned();
}

float HostedEffect::getParameter(VstInt32 index) const noexcept {
    if (!observer) return effect->getParameter(effect, index);
    observer->gettingParameter(effect, index);
    const float value = effect->getParameter(effect, index);
    observer->returned();
    return value;
}

void HostedEffect::observeProcessing(ProcessEntry entry, void* const* inputs, void* const* outputs,
                                     VstInt32 sampleFrames, std::size_t capacity) const noexcept {
    if (!observer) return;
    // The observer is given the larger of capacity and block: 512 frames with capacity 0 give 512,
    // with capacity 1024 they give 1024. A negative frame count counts as 0 here but is itself
    // passed on unchanged.
    const std::size_t frames = sampleFrames > 0 ? static_cast<std::size_t>(sampleFrames) : 0;
    observer->processing(effect, entry, inputs, outputs, sampleFrames,
                         capacity > frames ? capacity : frames);
}

void HostedEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames,
                           std::size_t capacity) const noexcept {
    observeProcessing(ProcessEntry::accumulating, reinterpret_cast<void* const*>(inputs),
                      reinterpret_cast<void* const*>(outputs), sampleFrames, capacity);
    effect->process(effect, inputs, outputs, sampleFrames);
    if (observer) observer->returned();
}

void HostedEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames,
                                    std::size_t capacity) const noexcept {
    observeProcessing(ProcessEntry::replacing, reinterpret_cast<void* const*>(inputs),
                      reinterpret_cast<void* const*>(outputs), sampleFrames, capacity);
    effect->processReplacing(effect, inputs, outputs, sampleFrames);
    if (observer) observer->returned();
}

std::chrono::steady_clock::duration
HostedEffect::timedProcessReplacing(float** inputs, float** outputs, VstInt32 sampleFrames,
                                    std::size_t capacity) const noexcept {
    observeProcessing(ProcessEntry::replacing, reinterpret_cast<void* const*>(inputs),
                      reinterpret_cast<void* const*>(outputs), sampleFrames, capacity);
    // The clock is read right around the entry, with both observer calls outside it.
    const auto start = std::chrono::steady_clock::now();
    effect->processReplacing(effect, inputs, outputs, sampleFrames);
    const auto taken = std::chrono::steady_clock::now() - start;
    if (observer) observer->returned();
    return taken;
}

void HostedEffect::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames,
                                          std::size_t capacity) const noexcept {
    observeProcessing(ProcessEntry::doubleReplacing, reinterpret_cast<void* const*>(inputs),
                      reinterpret_cast<void* const*>(outputs), sampleFrames, capacity);
    effect->processDoubleReplacing(effect, inputs, outputs, sampleFrames);
    if (observer) observer->returned();
}

// Works once: the record pointer is cleared only after the dispatch that needs it, and a later
// call, such as the destructor's, sends nothing and returns 0.
VstIntPtr HostedEffect::close() noexcept {
    if (!effect) return 0;
    const VstIntPtr answer = dispatch(effClose);
    effect = nullptr;
    return answer;
}
