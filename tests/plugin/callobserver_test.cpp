// The observer of a library's instances: HostedEffect tells it every call
// before it is made and its return after, and the recorder every answer it
// gives, the calls inside the entry as of no record yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/callobserver.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include "host/pluginlibrary.h"
#include <clipfx/opcodes.h>

namespace {
// The calls as words: "creating", "created", "dispatch 10", "process replacing 4 8",
// "set 1", "get 1", "returned", "answered 16 48000" ("answered-in-entry" for
// a call of no record yet).
class WordObserver : public CallObserver {
public:
    void creating(bool callback) override {
        words.push_back(callback ? "creating" : "creating without callback");
    }
    void created(const AEffect* record) override {
        words.push_back(record ? "created" : "created nothing");
    }
    void dispatching(const AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, const void*,
                     float) override {
        words.push_back("dispatch " + std::to_string(opcode));
    }
    void processing(const AEffect*, ProcessEntry entry, void* const*, void* const*, VstInt32 frames,
                    std::size_t capacity) override {
        words.push_back(std::string("process ") +
                        (entry == ProcessEntry::replacing ? "replacing " : "other ") +
                        std::to_string(frames) + " " + std::to_string(capacity));
    }
    void settingParameter(const AEffect*, VstInt32 index, float) override {
        words.push_back("set " + std::to_string(index));
    }
    void gettingParameter(const AEffect*, VstInt32 index) override {
        words.push_back("get " + std::to_string(index));
    }
    void returned() override { words.push_back("returned"); }
    void answered(const AEffect* record, VstInt32 opcode, VstInt32, VstIntPtr,
                  VstIntPtr answer) override {
        words.push_back((record ? "answered " : "answered-in-entry ") + std::to_string(opcode) +
                        " " + std::to_string(answer));
    }

    std::vector<std::string> words;
};

TEST(CallObserverTest, EveryCallOfAnInstanceIsToldBeforeItIsMadeAndReturns) {
    WordObserver observer;
    PluginLibrary library(CLIPFX_PATH);
    library.observe(&observer);
    HostRecorder recorder;
    recorder.answer(audioMasterGetSampleRate, 48000);
    {
        HostedEffect effect(library.entry(), recorder);
        effect.setParameter(1, 0.5f);
        effect.getParameter(1);
        std::vector<float> left(8), right(8);
        float* channels[] = {left.data(), right.data()};
        effect.processReplacing(channels, channels, 4, 8);
        EXPECT_GE(effect.timedProcessReplacing(channels, channels, 2, 8).count(), 0);
        HostRecorder::callback(effect.record(), audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
        effect.close();
    }
    const std::vector<std::string> expected{"creating",   "answered-in-entry 1 2400",
                                            "created",    "set 1",
                                            "returned",   "get 1",
                                            "returned",   "process replacing 4 8",
                                            "returned",   "process replacing 2 8",
                                            "returned",   "answered 16 48000",
                                            "dispatch 1", "returned"};
    std::vector<std::string> seen;
    // The clip effect asks the host's version inside its entry; what else it
    // asks is its own affair.
    for (const std::string& word : observer.words) {
        if (word.rfind("answered", 0) != 0 || word == "answered 16 48000" ||
            word == "answered-in-entry 1 2400") {
            seen.push_back(word);
        }
    }
    EXPECT_EQ(seen, expected);
}

} // namespace
