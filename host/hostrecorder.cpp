#include "host/hostrecorder.h"

#include <clipfx/opcodes.h>

namespace {
// The recorder of the entry call running on this thread. It has to be a
// global: the plug-in may call the host from inside its entry, before it has
// handed back the record that would lead to the recorder, and the callback
// carries no other context.
thread_local HostRecorder* entering = nullptr;

VstIntPtr unanswered(VstInt32 opcode) { return opcode == audioMasterVersion ? kVstVersion : 0; }
} // namespace

VstIntPtr VSTCALLBACK HostRecorder::callback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                             VstIntPtr value, void* ptr, float opt) {
    // The entry call's recorder comes first: inside the entry, resvd1 is
    // whatever the plug-in left there, not yet the host's.
    HostRecorder* recorder = entering;
    if (!recorder && effect) recorder = reinterpret_cast<HostRecorder*>(effect->resvd1);
    if (!recorder) return unanswered(opcode);
    return recorder->record({effect, opcode, index, value, ptr, opt});
}

HostRecorder::EntryCall::EntryCall(HostRecorder& recorder) noexcept : previous(entering) {
    entering = &recorder;
}

HostRecorder::EntryCall::~EntryCall() { entering = previous; }

HostRecorder::PausedCalls::PausedCalls(HostRecorder& recorder)
    : recorder(recorder), wasKeeping(recorder.keepsCalls()) {
    recorder.keepCalls(false);
}

HostRecorder::PausedCalls::~PausedCalls() { recorder.keepCalls(wasKeeping); }

void HostRecorder::attach(AEffect* record) noexcept {
    record->resvd1 = reinterpret_cast<VstIntPtr>(this);
}

VstIntPtr HostRecorder::record(const HostCall& call) {
    std::lock_guard<std::mutex> lock(mutex);
    if (keeping) recorded.push_back(call);
    const auto found = answers.find(call.opcode);
    const VstIntPtr answer = found != answers.end() ? found->second : unanswered(call.opcode);
    if (observer) {
        observer->answered(entering ? nullptr : call.effect, call.opcode, call.index, call.value,
                           answer);
    }
    return answer;
}

void HostRecorder::observe(CallObserver* watcher) {
    std::lock_guard<std::mutex> lock(mutex);
    observer = watcher;
}

void HostRecorder::answer(VstInt32 opcode, VstIntPtr value) {
    std::lock_guard<std::mutex> lock(mutex);
    answers[opcode] = value;
}

void HostRecorder::keepCalls(bool keep) {
    std::lock_guard<std::mutex> lock(mutex);
    keeping = keep;
}

bool HostRecorder::keepsCalls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return keeping;
}

std::vector<HostCall> HostRecorder::calls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}
