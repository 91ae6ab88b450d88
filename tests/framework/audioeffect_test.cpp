// The base effect object: members, record, flags, setters and the basic host
// services.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/hostrecorder.h"
#include "tests/bareeffect.h"
#include <clipfx/opcodes.h>

namespace {
// The smallest concrete effect; it records the parameter writes it receives.
class PlainEffect : public BareEffect<AudioEffect> {
public:
    // Each write counts the calls recorder has kept before it.
    PlainEffect(audioMasterCallback audioMaster, const HostRecorder& recorder)
        : BareEffect(audioMaster, 3, 5), recorder(recorder) {}
    void setParameter(VstInt32 index, float value) noexcept override {
        parameterWrites.push_back({index, value, recorder.calls().size()});
    }
    struct Write {
        VstInt32 index;
        float value;
        std::size_t hostCallsBefore;
    };
    std::vector<Write> parameterWrites;

private:
    // Held by reference, so the recorder must outlive the effect.
    const HostRecorder& recorder;
};

class AudioEffectTest : public ::testing::Test {
protected:
    // The effects are made here, not through an entry: the test stands in
    // for the entry call, so every call on its thread reaches its recorder.
    HostRecorder recorder;
    // Declared after recorder because it is built from it; members are built in this order and
    // destroyed in reverse.
    const HostRecorder::EntryCall entering{recorder};
};

TEST_F(AudioEffectTest, ConstructionFillsTheRecordAndCallsNoHost) {
    PlainEffect effect(HostRecorder::callback, recorder);
    const AEffect& record = *effect.getAeffect();
    // The record is a member of the effect, not a separate allocation, and its object field points
    // back to the effect.
    EXPECT_EQ(&record, &effect.cEffect);
    EXPECT_EQ(record.object, &effect);
    EXPECT_EQ(record.numPrograms, 3);
    EXPECT_EQ(record.numParams, 5);
    // Replacing is the one flag a new effect has set.
    EXPECT_EQ(record.flags, effFlagsCanReplacing);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    EXPECT_EQ(effect.getProgram(), 0);
    EXPECT_EQ(effect.getEditor(), nullptr);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(AudioEffectTest, FlagSettersChangeExactlyTheirBit) {
    PlainEffect effect(nullptr, recorder);
    const struct {
        void (AudioEffect::*setter)(bool) noexcept;
        VstInt32 bit;
    } setters[] = {
        {&AudioEffect::hasClip, effFlagsHasClip},
        {&AudioEffect::hasVu, effFlagsHasVu},
        {&AudioEffect::canMono, effFlagsCanMono},
        {&AudioEffect::canProcessReplacing, effFlagsCanReplacing},
        {&AudioEffect::programsAreChunks, effFlagsProgramChunks},
        {&AudioEffect::canDoubleReplacing, effFlagsCanDoubleReplacing},
    };
    // Each row leaves its bit set, so later rows also show that clearing one bit keeps those set
    // earlier. The replacing bit is already on at the start, so setting it there must change
    // nothing.
    for (const auto& row : setters) {
        const VstInt32 before = effect.cEffect.flags;
        (effect.*row.setter)(true);
        EXPECT_EQ(effect.cEffect.flags, before | row.bit);
        (effect.*row.setter)(false);
        EXPECT_EQ(effect.cEffect.flags, before & ~row.bit);
        (effect.*row.setter)(true);
    }
    // Written as numbers, so this also checks the values of the flag constants that the rows use
    // by name.
    EXPECT_EQ(effect.cEffect.flags, 2 | 4 | 8 | 16 | 32 | 4096);
}

TEST_F(AudioEffectTest, FieldSettersStoreUnchangedAndTellNobody) {
    PlainEffect effect(HostRecorder::callback, recorder);
    effect.setUniqueID(-7);
    effect.setNumInputs(6);
    // A negative output count is stored as given, neither clamped nor refused.
    effect.setNumOutputs(-1);
    effect.setInitialDelay(64);
    effect.setRealtimeQualities(3);
    effect.setOfflineQualities(4);
    const AEffect& record = effect.cEffect;
    EXPECT_EQ(record.uniqueID, -7);
    EXPECT_EQ(record.numInputs, 6);
    EXPECT_EQ(record.numOutputs, -1);
    EXPECT_EQ(record.initialDelay, 64);
    EXPECT_EQ(record.realQualities, 3);
    EXPECT_EQ(record.offQualities, 4);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(AudioEffectTest, SetEditorTogglesOnlyTheEditorBit) {
    PlainEffect effect(nullptr, recorder);
    // A second flag is set first, so that an editor setter which overwrote the whole field would
    // be noticed.
    effect.hasClip(true);
    auto* editor = new AEffEditor(&effect);
    effect.setEditor(editor);
    EXPECT_EQ(effect.cEffect.flags, effFlagsCanReplacing | effFlagsHasClip | effFlagsHasEditor);
    EXPECT_EQ(effect.getEditor(), editor);
    effect.setEditor(nullptr);
    EXPECT_EQ(effect.cEffect.flags, effFlagsCanReplacing | effFlagsHasClip);
    // setEditor(nullptr) only detaches the editor, so the test still owns it. The effect no longer
    // points to it and will not delete it again.
    delete editor;
}

TEST_F(AudioEffectTest, DeletingTheEffectDeletesItsEditorOnce) {
    struct CountingEditor : AEffEditor {
        CountingEditor(AudioEffect* effect, int& count) : AEffEditor(effect), count(count) {}
        ~CountingEditor() override { ++count; }
        int& count;
    };
    // The count lives outside the editor, so it can be read after the editor is gone. The effect
    // is deleted through its base pointer, which relies on a virtual destructor.
    int destroyed = 0;
    AudioEffect* effect = new PlainEffect(nullptr, recorder);
    effect->setEditor(new CountingEditor(effect, destroyed));
    delete effect;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AudioEffectTest, NeutralDefaults) {
    PlainEffect effect(nullptr, recorder);
    char text[8];
    // The filler shows that a default getter writes just the terminator: the first byte becomes 0
    // and the second stays 'x'.
    std::memset(text, 'x', sizeof text);
    effect.getProgramName(text);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 'x');
    for (auto getter : {&AudioEffect::getParameterLabel, &AudioEffect::getParameterDisplay,
                        &AudioEffect::getParameterName}) {
        std::memset(text, 'x', sizeof text);
        (effect.*getter)(2, text);
        EXPECT_EQ(text[0], 0);
        EXPECT_EQ(text[1], 'x');
    }
    // The qualified name calls the base version whether or not a derived class overrides it.
    EXPECT_EQ(effect.AudioEffect::getParameter(-1), 0.0f);
    EXPECT_EQ(effect.getVu(), 0.0f);
    // A non-null start value shows that getChunk leaves the pointer alone when it reports 0 bytes.
    void* chunk = &effect;
    EXPECT_EQ(effect.getChunk(&chunk, true), 0);
    EXPECT_EQ(chunk, &effect);
    EXPECT_EQ(effect.setChunk(chunk, 10, false), 0);
    // The program number is stored without a range check, though this effect has 3 programs.
    effect.setProgram(-4);
    EXPECT_EQ(effect.getProgram(), -4);
    effect.setSampleRate(48000.0f);
    effect.setBlockSize(512);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    EXPECT_EQ(effect.getBlockSize(), 512);
}

TEST_F(AudioEffectTest, HostServicesWithoutACallbackAnswerTheirDefaults) {
    PlainEffect effect(nullptr, recorder);
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    effect.masterIdle();
    // Without a host to ask, a pin counts as connected.
    EXPECT_TRUE(effect.isInputConnected(0));
    EXPECT_TRUE(effect.isOutputConnected(7));
    // The parameter is still written when there is no host to tell.
    effect.setParameterAutomated(2, 0.5f);
    ASSERT_EQ(effect.parameterWrites.size(), 1u);
    EXPECT_EQ(effect.parameterWrites[0].index, 2);
}

TEST_F(AudioEffectTest, HostServicesSendTheirOpcodeAndConvertTheAnswer) {
    PlainEffect effect(HostRecorder::callback, recorder);
    // An answer of 0 is turned into version 1, the same result as having no callback.
    recorder.answer(audioMasterVersion, 0);
    EXPECT_EQ(effect.getMasterVersion(), 1);
    recorder.answer(audioMasterVersion, 2400);
    EXPECT_EQ(effect.getMasterVersion(), 2400);
    recorder.answer(audioMasterCurrentId, -9);
    EXPECT_EQ(effect.getCurrentUniqueId(), -9);
    // The pin answer is inverted: 1 means not connected and 0 means connected.
    recorder.answer(audioMasterPinConnected, 1);
    EXPECT_FALSE(effect.isInputConnected(3));
    EXPECT_FALSE(effect.isOutputConnected(4));
    recorder.answer(audioMasterPinConnected, 0);
    EXPECT_TRUE(effect.isInputConnected(3));
    effect.masterIdle();

    const std::vector<HostCall> calls = recorder.calls();
    // One row for each request above, in order. For the pin requests, opcode 4, index is the pin
    // and value tells an input (0) from an output (1).
    const struct {
        VstInt32 opcode, index;
        VstIntPtr value;
    } expected[] = {{1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 3, 0}, {4, 4, 1}, {4, 3, 0}, {3, 0, 0}};
    // Stops the test on a different count, since the loop indexes expected by the number of calls.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].effect, effect.getAeffect());
        EXPECT_EQ(calls[i].opcode, expected[i].opcode);
        EXPECT_EQ(calls[i].index, expected[i].index);
        EXPECT_EQ(calls[i].value, expected[i].value);
        EXPECT_EQ(calls[i].ptr, nullptr);
        EXPECT_EQ(calls[i].opt, 0.0f);
    }
}

TEST_F(AudioEffectTest, SetParameterAutomatedStoresBeforeTellingTheHost) {
    PlainEffect effect(HostRecorder::callback, recorder);
    effect.setParameterAutomated(2, 0.5f);
    ASSERT_EQ(effect.parameterWrites.size(), 1u);
    EXPECT_EQ(effect.parameterWrites[0].index, 2);
    EXPECT_EQ(effect.parameterWrites[0].value, 0.5f);
    // No host call had been recorded when the write arrived, and one exists afterwards, which
    // proves the order.
    EXPECT_EQ(effect.parameterWrites[0].hostCallsBefore, 0u);
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[0].index, 2);
    EXPECT_EQ(calls[0].value, 0);
    // The new value travels in opt, while the integer value argument stays 0.
    EXPECT_EQ(calls[0].opt, 0.5f);
}
} // namespace
