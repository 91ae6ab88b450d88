// The extended effect object: its neutral defaults, its flag setters, and the
// virtual calls through which resume reaches a derived effect.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/hostrecorder.h"
#include "tests/bareeffect.h"
#include <clipfx/opcodes.h>

namespace {
using PlainEffectX = BareEffect<AudioEffectX>;

// Gives each test its own recorder and an entry call on it. HostRecorder::callback is handed to
// the effects as a bare function, so it cannot carry a recorder with it; the entry call is what
// ties the two together while the test runs.
class AudioEffectXTest : public ::testing::Test {
protected:
    // The effects are made here, not through an entry: the test stands in
    // for the entry call, so every call on its thread reaches its recorder.
    HostRecorder recorder;
    // Must stay declared after recorder. Members are built in declaration order and destroyed in
    // reverse, so the entry call starts on a finished recorder and ends before that recorder goes
    // away.
    const HostRecorder::EntryCall entering{recorder};
};

TEST_F(AudioEffectXTest, ConstructionIsTheBaseConstruction) {
    // The two counts differ on purpose: with 3 programs and 4 parameters, a constructor that
    // swapped them would fail both of the next checks.
    PlainEffectX effect(HostRecorder::callback, 3, 4);
    EXPECT_EQ(effect.cEffect.numPrograms, 3);
    EXPECT_EQ(effect.cEffect.numParams, 4);
    // Compares the whole flag word, not one bit, so a constructor that set any further flag would
    // fail here.
    EXPECT_EQ(effect.cEffect.flags, effFlagsCanReplacing);
    EXPECT_EQ(effect.cEffect.object, &effect);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    EXPECT_TRUE(recorder.calls().empty());
}

// One row per call of a default. The call goes through a lambda that widens its result to
// VstIntPtr, so bool, int32 and pointer answers can share one expected column: true is 1, false is
// 0, and a null pointer is 0.
struct DefaultCase {
    const char* name;
    VstIntPtr answer;
    // Calls the default with record as its text or record argument.
    std::function<VstIntPtr(AudioEffectX&, void* record)> call;
};

// Gives the untyped block the type an operation expects. No object of type T lives there, so this
// suits only calls that pass the pointer along without using it; a null stays null, which lets the
// same row serve both passes of the test.
template <typename T> T* to(void* record) { return static_cast<T*>(record); }
// Turns a returned pointer into a number for the answer column, so a row expecting 0 expects a
// null pointer.
VstIntPtr bits(const void* pointer) { return reinterpret_cast<VstIntPtr>(pointer); }

// Built on the first call and then shared. The lambdas capture nothing, so a row can run
// repeatedly on different effects. The braces in VstIntPtr{...} reject a narrowing conversion at
// compile time, and the two operations without a result use the comma operator to answer 0.
const std::vector<DefaultCase>& defaultCases() {
    using X = AudioEffectX;
    using V = void*;
    // A new row is run twice, with a block and with null, so it fits only a default that leaves
    // its record alone. The three setTotalSampleToProcess rows show the argument coming back
    // unchanged (0, -5 and 44100), and canParameterBeAutomated answers 1 even for index -3.
    static const std::vector<DefaultCase> cases = {
        {"canParameterBeAutomated", 1,
         [](X& e, V) { return VstIntPtr{e.canParameterBeAutomated(-3)}; }},
        {"string2parameter", 0,
         [](X& e, V r) { return VstIntPtr{e.string2parameter(1, to<char>(r))}; }},
        {"getParameterProperties", 0,
         [](X& e, V r) {
             return VstIntPtr{e.getParameterProperties(1, to<VstParameterProperties>(r))};
         }},
        {"getProgramNameIndexed", 0,
         [](X& e, V r) { return VstIntPtr{e.getProgramNameIndexed(0, 1, to<char>(r))}; }},
        {"beginSetProgram", 0, [](X& e, V) { return VstIntPtr{e.beginSetProgram()}; }},
        {"endSetProgram", 0, [](X& e, V) { return VstIntPtr{e.endSetProgram()}; }},
        {"beginLoadBank", 0,
         [](X& e, V r) { return VstIntPtr{e.beginLoadBank(to<VstPatchChunkInfo>(r))}; }},
        {"beginLoadProgram", 0,
         [](X& e, V r) { return VstIntPtr{e.beginLoadProgram(to<VstPatchChunkInfo>(r))}; }},
        {"getInputProperties", 0,
         [](X& e, V r) { return VstIntPtr{e.getInputProperties(0, to<VstPinProperties>(r))}; }},
        {"getOutputProperties", 0,
         [](X& e, V r) { return VstIntPtr{e.getOutputProperties(9, to<VstPinProperties>(r))}; }},
        {"setSpeakerArrangement", 0,
         [](X& e, V r) {
             // The same block stands for both arrangements, so a write through either argument
             // would disturb the one pattern checked afterwards.
             return VstIntPtr{e.setSpeakerArrangement(to<VstSpeakerArrangement>(r),
                                                      to<VstSpeakerArrangement>(r))};
         }},
        {"setBypass", 0, [](X& e, V) { return VstIntPtr{e.setBypass(true)}; }},
        {"setPanLaw", 0, [](X& e, V) { return VstIntPtr{e.setPanLaw(1, 0.5f)}; }},
        {"setProcessPrecision", 0, [](X& e, V) { return VstIntPtr{e.setProcessPrecision(1)}; }},
        {"getNumMidiInputChannels", 0,
         [](X& e, V) { return VstIntPtr{e.getNumMidiInputChannels()}; }},
        {"getNumMidiOutputChannels", 0,
         [](X& e, V) { return VstIntPtr{e.getNumMidiOutputChannels()}; }},
        {"processEvents", 0,
         [](X& e, V r) { return VstIntPtr{e.processEvents(to<VstEvents>(r))}; }},
        {"startProcess", 0, [](X& e, V) { return VstIntPtr{e.startProcess()}; }},
        {"stopProcess", 0, [](X& e, V) { return VstIntPtr{e.stopProcess()}; }},
        {"processVariableIo", 0,
         [](X& e, V r) { return VstIntPtr{e.processVariableIo(to<VstVariableIo>(r))}; }},
        {"setTotalSampleToProcess 0", 0,
         [](X& e, V) { return VstIntPtr{e.setTotalSampleToProcess(0)}; }},
        {"setTotalSampleToProcess -5", -5,
         [](X& e, V) { return VstIntPtr{e.setTotalSampleToProcess(-5)}; }},
        {"setTotalSampleToProcess 44100", 44100,
         [](X& e, V) { return VstIntPtr{e.setTotalSampleToProcess(44100)}; }},
        {"getGetTailSize", 0, [](X& e, V) { return VstIntPtr{e.getGetTailSize()}; }},
        {"getEffectName", 0, [](X& e, V r) { return VstIntPtr{e.getEffectName(to<char>(r))}; }},
        {"getVendorString", 0, [](X& e, V r) { return VstIntPtr{e.getVendorString(to<char>(r))}; }},
        {"getProductString", 0,
         [](X& e, V r) { return VstIntPtr{e.getProductString(to<char>(r))}; }},
        {"getVendorVersion", 0, [](X& e, V) { return VstIntPtr{e.getVendorVersion()}; }},
        {"vendorSpecific", 0, [](X& e, V r) { return e.vendorSpecific(1, 2, r, 0.5f); }},
        {"canDo", 0, [](X& e, V r) { return VstIntPtr{e.canDo(to<char>(r))}; }},
        {"getVstVersion", 2400, [](X& e, V) { return VstIntPtr{e.getVstVersion()}; }},
        {"getPlugCategory", kPlugCategUnknown,
         [](X& e, V) { return VstIntPtr{e.getPlugCategory()}; }},
        {"getMidiProgramName", 0,
         [](X& e, V r) { return VstIntPtr{e.getMidiProgramName(0, to<MidiProgramName>(r))}; }},
        {"getCurrentMidiProgram 0", -1,
         [](X& e, V r) { return VstIntPtr{e.getCurrentMidiProgram(0, to<MidiProgramName>(r))}; }},
        {"getCurrentMidiProgram -1", -1,
         [](X& e, V r) { return VstIntPtr{e.getCurrentMidiProgram(-1, to<MidiProgramName>(r))}; }},
        {"getMidiProgramCategory", 0,
         [](X& e, V r) {
             return VstIntPtr{e.getMidiProgramCategory(0, to<MidiProgramCategory>(r))};
         }},
        {"hasMidiProgramsChanged", 0,
         [](X& e, V) { return VstIntPtr{e.hasMidiProgramsChanged(0)}; }},
        {"getMidiKeyName", 0,
         [](X& e, V r) { return VstIntPtr{e.getMidiKeyName(0, to<MidiKeyName>(r))}; }},
        {"getNextShellPlugin", 0,
         [](X& e, V r) { return VstIntPtr{e.getNextShellPlugin(to<char>(r))}; }},
        {"offlineNotify", 0,
         [](X& e, V r) { return VstIntPtr{e.offlineNotify(to<VstAudioFile>(r), 1, true)}; }},
        {"offlinePrepare", 0,
         [](X& e, V r) { return VstIntPtr{e.offlinePrepare(to<VstOfflineTask>(r), 1)}; }},
        {"offlineRun", 0,
         [](X& e, V r) { return VstIntPtr{e.offlineRun(to<VstOfflineTask>(r), 1)}; }},
        {"offlineGetNumPasses", 0, [](X& e, V) { return VstIntPtr{e.offlineGetNumPasses()}; }},
        {"offlineGetNumMetaPasses", 0,
         [](X& e, V) { return VstIntPtr{e.offlineGetNumMetaPasses()}; }},
        {"getNumCategories", 1, [](X& e, V) { return VstIntPtr{e.getNumCategories()}; }},
        {"copyProgram", 0, [](X& e, V) { return VstIntPtr{e.copyProgram(0)}; }},
        {"inputConnected", 0, [](X& e, V) { return (e.inputConnected(0, false), 0); }},
        {"outputConnected", 0, [](X& e, V) { return (e.outputConnected(1, true), 0); }},
        {"reportCurrentPosition", 0, [](X& e, V) { return VstIntPtr{e.reportCurrentPosition()}; }},
        {"reportDestinationBuffer", 0, [](X& e, V) { return bits(e.reportDestinationBuffer()); }},
        {"getErrorText", 0, [](X& e, V r) { return VstIntPtr{e.getErrorText(to<char>(r))}; }},
        {"getIcon", 0, [](X& e, V) { return bits(e.getIcon()); }},
        {"setViewPosition", 0, [](X& e, V) { return VstIntPtr{e.setViewPosition(10, 20)}; }},
        {"fxIdle", 0, [](X& e, V) { return VstIntPtr{e.fxIdle()}; }},
        {"keysRequired", 0, [](X& e, V) { return VstIntPtr{e.keysRequired()}; }},
    };
    return cases;
}

// Each default answers its value, reads and writes neither its text or
// record (a null one included) nor the effect, and calls no host.
TEST_F(AudioEffectXTest, DefaultsOfAFreshObject) {
    unsigned char scratch[64];
    // The fill holds no zero byte. A default that wrote an empty text or cleared a record would
    // therefore change at least one byte, which a zeroed block would hide.
    std::memset(scratch, 0xA5, sizeof scratch);
    const std::vector<unsigned char> untouched(scratch, scratch + sizeof scratch);
    // Both casts are needed: the elements of the braced list must share one type, and an array and
    // nullptr do not.
    for (void* record : {static_cast<void*>(scratch), static_cast<void*>(nullptr)}) {
        for (const DefaultCase& row : defaultCases()) {
            SCOPED_TRACE(testing::Message() << row.name << (record ? "" : ", null record"));
            // A new effect for each row keeps a change made by one default from reaching the
            // checks of the next.
            PlainEffectX effect(HostRecorder::callback);
            AEffect before;
            // Copied byte by byte because memcmp below also compares padding, which a plain
            // assignment need not carry over.
            std::memcpy(&before, &effect.cEffect, sizeof before);

            EXPECT_EQ(row.call(effect, record), row.answer);

            EXPECT_EQ(std::vector<unsigned char>(scratch, scratch + sizeof scratch), untouched);
            EXPECT_EQ(std::memcmp(&before, &effect.cEffect, sizeof before), 0);
            EXPECT_EQ(effect.getSampleRate(), 44100.0f);
            EXPECT_EQ(effect.getBlockSize(), 1024);
            // Nothing in the loops clears the recorder, so after a failure here the first row
            // reported is the one that called the host.
            EXPECT_TRUE(recorder.calls().empty());
        }
    }
}

// This default has a test of its own because it does write: it answers false, yet sets both of the
// caller's pointers to null, which the table's rule of untouched arguments would not allow.
TEST_F(AudioEffectXTest, GetSpeakerArrangementWritesNullThroughBoth) {
    PlainEffectX effect(nullptr);
    VstSpeakerArrangement held{};
    // Both pointers start at a real object, so finding null afterwards proves that the call wrote
    // them.
    VstSpeakerArrangement* input = &held;
    VstSpeakerArrangement* output = &held;
    EXPECT_FALSE(effect.getSpeakerArrangement(&input, &output));
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

// Runs each setter on and off over two starting flag words. Starting from others, switching on
// must give others | bit and switching off must give others again, so a setter that assigned the
// word or toggled a neighbour would fail.
TEST_F(AudioEffectXTest, FlagSettersChangeExactlyTheirBit) {
    const struct {
        const char* name;
        // The noexcept is part of the pointer's type, so a setter that lost its noexcept would no
        // longer compile in this table.
        void (AudioEffectX::*setter)(bool) noexcept;
        VstInt32 bit;
    } setters[] = {
        {"isSynth", &AudioEffectX::isSynth, effFlagsIsSynth},
        {"noTail", &AudioEffectX::noTail, effFlagsNoSoundInStop},
        {"wantAsyncOperation", &AudioEffectX::wantAsyncOperation, effFlagsExtIsAsync},
        {"hasExternalBuffer", &AudioEffectX::hasExternalBuffer, effFlagsExtHasBuffer},
    };
    // Must not contain the bit of any row above. Otherwise switching that row off would clear a
    // bit that others still holds, and the last flag check would fail.
    const VstInt32 everyOtherBit = effFlagsHasClip | effFlagsCanReplacing | effFlagsHasVu |
                                   effFlagsCanMono | effFlagsProgramChunks |
                                   effFlagsCanDoubleReplacing;
    for (const auto& row : setters) {
        SCOPED_TRACE(row.name);
        for (const VstInt32 others : {VstInt32{effFlagsCanReplacing}, everyOtherBit}) {
            PlainEffectX effect(nullptr);
            // Overwrites what the constructor set, so the expected words depend on the row alone.
            effect.cEffect.flags = others;
            (effect.*row.setter)(true);
            EXPECT_EQ(effect.cEffect.flags, others | row.bit);
            // The default category follows the synth flag: the isSynth row reads kPlugCategSynth
            // while its bit is set, and the other three rows stay at unknown.
            EXPECT_EQ(effect.getPlugCategory(),
                      row.bit == effFlagsIsSynth ? kPlugCategSynth : kPlugCategUnknown);
            (effect.*row.setter)(false);
            EXPECT_EQ(effect.cEffect.flags, others);
            EXPECT_EQ(effect.getPlugCategory(), kPlugCategUnknown);
        }
    }
}

TEST_F(AudioEffectXTest, SetBlockSizeAndSampleRateStoresBothAndCallsNothing) {
    // The overrides count and store nothing. If the combined setter went through them, the count
    // would rise and the getters would still show the old 1024 and 44100, so both kinds of check
    // below would fail.
    struct SetterSpy : PlainEffectX {
        using BareEffect::BareEffect;
        void setSampleRate(float) noexcept override { ++setterCalls; }
        void setBlockSize(VstInt32) noexcept override { ++setterCalls; }
        int setterCalls = 0;
    };
    SetterSpy effect(HostRecorder::callback);
    effect.setBlockSizeAndSampleRate(512, 48000.0f);
    EXPECT_EQ(effect.getBlockSize(), 512);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    EXPECT_EQ(effect.setterCalls, 0);
    EXPECT_TRUE(recorder.calls().empty());
}

// A derived effect whose canDo answers a chosen value; it notes what resume
// asks of it and passes wantEvents on to the framework.
class ResumeProbe : public PlainEffectX {
public:
    // The parameter hides the member of the same name; in the initializer the outer name is the
    // member and the inner one the parameter.
    ResumeProbe(audioMasterCallback audioMaster, VstInt32 canDoAnswer)
        : PlainEffectX(audioMaster), canDoAnswer(canDoAnswer) {}
    VstInt32 canDo(char* text) noexcept override {
        // Keeps a copy of the characters, so the test compares texts and not addresses. The text
        // must not be null, since a std::string cannot be built from a null pointer.
        asked.push_back(text);
        return canDoAnswer;
    }
    void wantEvents(VstInt32 filter) noexcept override {
        wanted.push_back(filter);
        // Without this call the request would stop in the probe and no audioMasterWantMidi would
        // reach the host.
        AudioEffectX::wantEvents(filter);
    }
    VstInt32 canDoAnswer;
    std::vector<std::string> asked;
    std::vector<VstInt32> wanted;
};

// Pins the decision resume makes. A synth requests events without being asked; any other effect is
// asked through canDo, and of the tested answers just 1 counts as yes. An answer of 2 is nonzero
// but still leads to no request.
TEST_F(AudioEffectXTest, ResumeAsksForEventsOnlyForSynthsAndMidiReceivers) {
    const struct {
        const char* name;
        bool synth;
        VstInt32 canDoAnswer;
        bool asksCanDo;
        bool wantsEvents;
    } cases[] = {
        {"synth", true, 0, false, true},
        {"canDo answers 1", false, 1, true, true},
        {"canDo answers 2", false, 2, true, false},
        {"canDo answers -1", false, -1, true, false},
        {"canDo answers 0", false, 0, true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A recorder per row lets each row count its host calls from zero. It needs its own entry
        // call, nested inside the one the fixture holds, for the callback to report to it.
        HostRecorder host;
        const HostRecorder::EntryCall hostEntering(host);
        ResumeProbe effect(HostRecorder::callback, row.canDoAnswer);
        // The synth row also has canDo answer 0, so its request can come from the flag alone.
        effect.isSynth(row.synth);
        effect.resume();

        // The whole list is compared, so a second question or a different capability text fails as
        // well.
        EXPECT_EQ(effect.asked, row.asksCanDo ? std::vector<std::string>{"receiveVstMidiEvent"}
                                              : std::vector<std::string>{});
        EXPECT_EQ(effect.wanted,
                  row.wantsEvents ? std::vector<VstInt32>{1} : std::vector<VstInt32>{});
        const auto calls = host.calls();
        // An assertion rather than an expectation, because the lines below read calls[0]: a wrong
        // count ends the test here instead of indexing an empty list.
        ASSERT_EQ(calls.size(), row.wantsEvents ? 1u : 0u);
        if (row.wantsEvents) {
            EXPECT_EQ(calls[0].effect, effect.getAeffect());
            EXPECT_EQ(calls[0].opcode, audioMasterWantMidi);
            EXPECT_EQ(calls[0].index, 0);
            // The filter that wantEvents received travels as the value argument.
            EXPECT_EQ(calls[0].value, 1);
            EXPECT_EQ(calls[0].ptr, nullptr);
            EXPECT_EQ(calls[0].opt, 0.0f);
        }
    }
}

// Nothing qualifies this effect for events: its synth flag is clear and its inherited canDo
// answers 0.
TEST_F(AudioEffectXTest, ResumeOfAnEffectThatOverridesNothingSendsNothing) {
    PlainEffectX effect(HostRecorder::callback);
    effect.resume();
    EXPECT_TRUE(recorder.calls().empty());
}

// The probe forwards to the framework's wantEvents, so the test also requires that method to get
// through a null callback.
TEST_F(AudioEffectXTest, ResumeOfASynthWithoutACallbackStillCallsWantEvents) {
    ResumeProbe effect(nullptr, 0);
    effect.isSynth(true);
    effect.resume();
    EXPECT_EQ(effect.wanted, std::vector<VstInt32>{1});
}

// Each capability text is its constant's own name.
TEST(CapabilityTextsTest, EachTextIsItsName) {
// Pairs a constant with its own spelling, so the expected text cannot be mistyped.
// NAMED(pluginCapabilityTexts, bypass) becomes { pluginCapabilityTexts::bypass, "bypass" }. A name
// found in both groups needs a row for each, as they are separate constants.
#define NAMED(group, name)                                                                         \
    { group::name, #name }
    const struct {
        const char* text;
        const char* name;
    } texts[] = {
        NAMED(hostCapabilityTexts, sendVstEvents),
        NAMED(hostCapabilityTexts, sendVstMidiEvent),
        NAMED(hostCapabilityTexts, sendVstTimeInfo),
        NAMED(hostCapabilityTexts, receiveVstEvents),
        NAMED(hostCapabilityTexts, receiveVstMidiEvent),
        NAMED(hostCapabilityTexts, reportConnectionChanges),
        NAMED(hostCapabilityTexts, acceptIOChanges),
        NAMED(hostCapabilityTexts, sizeWindow),
        NAMED(hostCapabilityTexts, offline),
        NAMED(hostCapabilityTexts, openFileSelector),
        NAMED(hostCapabilityTexts, closeFileSelector),
        NAMED(hostCapabilityTexts, startStopProcess),
        NAMED(hostCapabilityTexts, shellCategory),
        NAMED(hostCapabilityTexts, sendVstMidiEventFlagIsRealtime),
        NAMED(pluginCapabilityTexts, sendVstEvents),
        NAMED(pluginCapabilityTexts, sendVstMidiEvent),
        NAMED(pluginCapabilityTexts, receiveVstEvents),
        NAMED(pluginCapabilityTexts, receiveVstMidiEvent),
        NAMED(pluginCapabilityTexts, receiveVstTimeInfo),
        NAMED(pluginCapabilityTexts, offline),
        NAMED(pluginCapabilityTexts, midiProgramNames),
        NAMED(pluginCapabilityTexts, bypass),
    };
#undef NAMED
    // Compares characters, not addresses.
    for (const auto& entry : texts) EXPECT_STREQ(entry.text, entry.name);
}
} // namespace
