// The extended host services as the host sees them: what each wrapper sends,
// how it turns the host's answer into its result, and what it yields without
// a callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "host/hostrecorder.h"
#include "tests/bareeffect.h"
#include <clipfx/opcodes.h>

namespace {
using PlainEffectX = BareEffect<AudioEffectX>;

// Distinct addresses to hand to the wrappers and to answer from the host.
char eventsRecord[8], filesRecord[8], taskRecord[8], textBuffer[8], windowRecord[8],
    selectorRecord[8], pathRecord[8], vendorRecord[8], hostRecord[8];
// The tests compare these only as addresses: a row passes one to its wrapper and then expects the
// same pointer in the recorded call. No test here reads a record through them.
VstEvents* const events = reinterpret_cast<VstEvents*>(eventsRecord);
VstAudioFile* const files = reinterpret_cast<VstAudioFile*>(filesRecord);
VstOfflineTask* const task = reinterpret_cast<VstOfflineTask*>(taskRecord);
// Puts a pointer into the host's integer type, so pointer and number results go through one
// comparison. A null pointer is expected to come out as 0, the value the pointer rows give for an
// effect without a callback.
VstIntPtr bits(const void* pointer) { return reinterpret_cast<VstIntPtr>(pointer); }

// How a wrapper turns the host's answer into its result.
enum class Result { Nothing, Bool, BoolOneOnly, ZeroOne, Int32, IntPtr, Pointer, Rate, Size };

// The conversion rules restated apart from the wrappers, for an effect that has just been made. An
// answer of 2 shows how the kinds part: Bool and ZeroOne give 1, BoolOneOnly gives 0, Int32 and
// Pointer give 2.
VstIntPtr expectedResult(Result kind, VstIntPtr answer) {
    switch (kind) {
    case Result::Nothing: return 0;
    case Result::Bool: return answer != 0;
    // Any answer but exactly 1 counts as a no, so 2, -1 and 500 all give 0 here where Bool gives
    // 1.
    case Result::BoolOneOnly: return answer == 1;
    case Result::ZeroOne: return answer != 0 ? 1 : 0;
    // Keeps the low 32 bits and widens them again with their sign: -1 stays -1, while a 64-bit
    // address loses its upper half.
    case Result::Int32: return static_cast<VstInt32>(answer);
    // Nothing may be cut off here, so with 64-bit pointers the address answer has to come back
    // with its upper half intact.
    case Result::IntPtr:
    case Result::Pointer: return answer;
    case Result::Rate:
        // The trip through float is part of the expectation: a float holds 24 significant bits, so
        // 16777217 becomes 16777216, and a large address is rounded the same way. For 0 or a
        // negative answer the new effect's own rate of 44100 stays.
        return answer > 0 ? static_cast<VstIntPtr>(static_cast<float>(answer)) : 44100;
    // The upper bound matters for the address answer, which on a 64-bit host is usually too large
    // for a block size and then gives 1024. Of the other answers, 1, 2 and 500 are taken, while 0
    // and -1 leave 1024.
    case Result::Size: return answer > 0 && answer <= INT32_MAX ? answer : 1024;
    }
    // The switch returns for all the named kinds; this only gives the function a value on the
    // remaining path.
    return 0;
}

// One row serves both table tests: the fields from opcode to result are for the run with a host,
// withoutCallback for the run without one. Rows are filled by position, so a change in the field
// order must be made in the rows too.
struct ServiceCase {
    const char* name;
    // For wrappers without a result the row uses a comma expression that yields 0, which is what
    // Result::Nothing expects.
    std::function<VstIntPtr(AudioEffectX&)> call; // the result as the host's integer type
    // Used twice: to set the host's answer before the call and to check which request arrived.
    VstInt32 opcode;
    // Arguments do not always land in the order they are passed: offlineStart(files, 3, 1) sends
    // its last argument, 1, as the index and 3 as the value. offlineRead sends its flag here as 1
    // or 0.
    VstInt32 index;
    // Stays 0 in the getPreviousPlug and getNextPlug rows although they pass 5 and 6, which pins
    // down that this argument does not reach the host.
    VstIntPtr value;
    void* ptr;
    // The rows use only 0.0 and 0.5, which a float holds exactly, so the test can compare without
    // a tolerance.
    float opt;
    Result result;
    // 0 in all rows but two: updateSampleRate gives 44100 and updateBlockSize 1024, the values a
    // new effect starts with.
    VstIntPtr withoutCallback;
};

// The table is built on the first call and then shared by both tests, so rows must not carry state
// from one call to the next. Where a wrapper sends two numbers, the row gives them different
// values, so that a swap of index and value shows.
const std::vector<ServiceCase>& serviceCases() {
    using X = AudioEffectX;
    // clang-format off
    static const std::vector<ServiceCase> cases = {
        // name, call and result as the host's integer type
        //     opcode, index, value, ptr, opt the host sees; result kind; without a callback
        {"wantEvents", [](X& e) { return e.wantEvents(3), 0; },
             audioMasterWantMidi, 0, 3, nullptr, 0.0f, Result::Nothing, 0},
        {"getTimeInfo", [](X& e) { return bits(e.getTimeInfo(9)); },
             audioMasterGetTime, 0, 9, nullptr, 0.0f, Result::Pointer, 0},
        {"sendVstEventsToHost", [](X& e) { return VstIntPtr{e.sendVstEventsToHost(events)}; },
             audioMasterProcessEvents, 0, 0, events, 0.0f, Result::BoolOneOnly, 0},
        {"tempoAt", [](X& e) { return VstIntPtr{e.tempoAt(7)}; },
             audioMasterTempoAt, 0, 7, nullptr, 0.0f, Result::Int32, 0},
        {"getNumAutomatableParameters",
            [](X& e) { return VstIntPtr{e.getNumAutomatableParameters()}; },
             audioMasterGetNumAutomatableParameters, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"getParameterQuantization", [](X& e) { return VstIntPtr{e.getParameterQuantization()}; },
             audioMasterGetParameterQuantization, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"ioChanged", [](X& e) { return VstIntPtr{e.ioChanged()}; },
             audioMasterIOChanged, 0, 0, nullptr, 0.0f, Result::Bool, 0},
        {"needIdle", [](X& e) { return VstIntPtr{e.needIdle()}; },
             audioMasterNeedIdle, 0, 0, nullptr, 0.0f, Result::Bool, 0},
        {"sizeWindow", [](X& e) { return VstIntPtr{e.sizeWindow(640, 480)}; },
             audioMasterSizeWindow, 640, 480, nullptr, 0.0f, Result::Bool, 0},
        {"updateSampleRate", [](X& e) { return static_cast<VstIntPtr>(e.updateSampleRate()); },
             audioMasterGetSampleRate, 0, 0, nullptr, 0.0f, Result::Rate, 44100},
        {"updateBlockSize", [](X& e) { return VstIntPtr{e.updateBlockSize()}; },
             audioMasterGetBlockSize, 0, 0, nullptr, 0.0f, Result::Size, 1024},
        {"getInputLatency", [](X& e) { return VstIntPtr{e.getInputLatency()}; },
             audioMasterGetInputLatency, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"getOutputLatency", [](X& e) { return VstIntPtr{e.getOutputLatency()}; },
             audioMasterGetOutputLatency, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"getPreviousPlug", [](X& e) { return bits(e.getPreviousPlug(5)); },
             audioMasterGetPreviousPlug, 0, 0, nullptr, 0.0f, Result::Pointer, 0},
        {"getNextPlug", [](X& e) { return bits(e.getNextPlug(6)); },
             audioMasterGetNextPlug, 0, 0, nullptr, 0.0f, Result::Pointer, 0},
        {"willProcessReplacing", [](X& e) { return VstIntPtr{e.willProcessReplacing()}; },
             audioMasterWillReplaceOrAccumulate, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"getCurrentProcessLevel", [](X& e) { return VstIntPtr{e.getCurrentProcessLevel()}; },
             audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"getAutomationState", [](X& e) { return VstIntPtr{e.getAutomationState()}; },
             audioMasterGetAutomationState, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"offlineStart", [](X& e) { return VstIntPtr{e.offlineStart(files, 3, 1)}; },
             audioMasterOfflineStart, 1, 3, files, 0.0f, Result::Bool, 0},
        {"offlineRead true", [](X& e) { return VstIntPtr{e.offlineRead(task, 2, true)}; },
             audioMasterOfflineRead, 1, 2, task, 0.0f, Result::Bool, 0},
        {"offlineRead false", [](X& e) { return VstIntPtr{e.offlineRead(task, 2, false)}; },
             audioMasterOfflineRead, 0, 2, task, 0.0f, Result::Bool, 0},
        {"offlineWrite", [](X& e) { return VstIntPtr{e.offlineWrite(task, 2)}; },
             audioMasterOfflineWrite, 0, 2, task, 0.0f, Result::Bool, 0},
        {"offlineGetCurrentPass", [](X& e) { return VstIntPtr{e.offlineGetCurrentPass()}; },
             audioMasterOfflineGetCurrentPass, 0, 0, nullptr, 0.0f, Result::ZeroOne, 0},
        {"offlineGetCurrentMetaPass", [](X& e) { return VstIntPtr{e.offlineGetCurrentMetaPass()}; },
             audioMasterOfflineGetCurrentMetaPass, 0, 0, nullptr, 0.0f, Result::ZeroOne, 0},
        {"setOutputSamplerate", [](X& e) { return e.setOutputSamplerate(0.5f), 0; },
             audioMasterSetOutputSampleRate, 0, 0, nullptr, 0.5f, Result::Nothing, 0},
        {"getOutputSpeakerArrangement", [](X& e) { return bits(e.getOutputSpeakerArrangement()); },
             audioMasterGetOutputSpeakerArrangement, 0, 0, nullptr, 0.0f, Result::Pointer, 0},
        {"getHostVendorString", [](X& e) { return VstIntPtr{e.getHostVendorString(textBuffer)}; },
             audioMasterGetVendorString, 0, 0, textBuffer, 0.0f, Result::Bool, 0},
        {"getHostProductString", [](X& e) { return VstIntPtr{e.getHostProductString(textBuffer)}; },
             audioMasterGetProductString, 0, 0, textBuffer, 0.0f, Result::Bool, 0},
        {"getHostVendorVersion", [](X& e) { return VstIntPtr{e.getHostVendorVersion()}; },
             audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"hostVendorSpecific", [](X& e) { return e.hostVendorSpecific(1, 2, vendorRecord, 0.5f); },
             audioMasterVendorSpecific, 1, 2, vendorRecord, 0.5f, Result::IntPtr, 0},
        {"canHostDo", [](X& e) { return VstIntPtr{e.canHostDo(textBuffer)}; },
             audioMasterCanDo, 0, 0, textBuffer, 0.0f, Result::ZeroOne, 0},
        {"getHostLanguage", [](X& e) { return VstIntPtr{e.getHostLanguage()}; },
             audioMasterGetLanguage, 0, 0, nullptr, 0.0f, Result::Int32, 0},
        {"openWindow", [](X& e) { return bits(e.openWindow(windowRecord)); },
             audioMasterOpenWindow, 0, 0, windowRecord, 0.0f, Result::Pointer, 0},
        {"closeWindow", [](X& e) { return VstIntPtr{e.closeWindow(windowRecord)}; },
             audioMasterCloseWindow, 0, 0, windowRecord, 0.0f, Result::Bool, 0},
        {"getDirectory", [](X& e) { return bits(e.getDirectory()); },
             audioMasterGetDirectory, 0, 0, nullptr, 0.0f, Result::Pointer, 0},
        {"updateDisplay", [](X& e) { return VstIntPtr{e.updateDisplay()}; },
             audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f, Result::Bool, 0},
        {"beginEdit", [](X& e) { return VstIntPtr{e.beginEdit(2)}; },
             audioMasterBeginEdit, 2, 0, nullptr, 0.0f, Result::Bool, 0},
        {"endEdit", [](X& e) { return VstIntPtr{e.endEdit(3)}; },
             audioMasterEndEdit, 3, 0, nullptr, 0.0f, Result::Bool, 0},
        {"openFileSelector", [](X& e) { return VstIntPtr{e.openFileSelector(selectorRecord)}; },
             audioMasterOpenFileSelector, 0, 0, selectorRecord, 0.0f, Result::Bool, 0},
        {"closeFileSelector", [](X& e) { return VstIntPtr{e.closeFileSelector(selectorRecord)}; },
             audioMasterCloseFileSelector, 0, 0, selectorRecord, 0.0f, Result::Bool, 0},
        {"getChunkFile", [](X& e) { return VstIntPtr{e.getChunkFile(pathRecord)}; },
             audioMasterGetChunkFile, 0, 0, pathRecord, 0.0f, Result::Bool, 0},
        {"getInputSpeakerArrangement", [](X& e) { return bits(e.getInputSpeakerArrangement()); },
             audioMasterGetInputSpeakerArrangement, 0, 0, nullptr, 0.0f, Result::Pointer, 0},
    };
    // clang-format on
    return cases;
}

class HostServicesTest : public ::testing::Test {
protected:
    // The effects are made here, not through an entry: the test stands in
    // for the entry call, so every call on its thread reaches its recorder.
    HostRecorder recorder;
    // Refers to recorder and so has to be declared after it: members are built in this order and
    // destroyed in reverse, which ends the entry call while the recorder still exists.
    const HostRecorder::EntryCall entering{recorder};
};

TEST_F(HostServicesTest, EachWrapperSendsItsRowAndConvertsTheAnswer) {
    // Chosen to tell the result kinds apart: 2 separates "not zero" from "exactly 1", -1 checks
    // the sign, and the address checks whether a 64-bit answer is kept whole or cut.
    const VstIntPtr answers[] = {0, 1, 2, -1, 500, bits(hostRecord)};
    for (const ServiceCase& service : serviceCases()) {
        for (const VstIntPtr answer : answers) {
            SCOPED_TRACE(testing::Message() << service.name << ", host answers " << answer);
            // A new recorder for each answer, entered inside the fixture's own entry call, keeps
            // the count at one call per round. It is entered before the effect is made, so a
            // request from the constructor would be counted as well.
            HostRecorder host;
            const HostRecorder::EntryCall hostEntering(host);
            host.answer(service.opcode, answer);
            PlainEffectX effect(HostRecorder::callback);

            EXPECT_EQ(service.call(effect), expectedResult(service.result, answer));

            const auto calls = host.calls();
            // This has to be an ASSERT, since the checks below read calls[0], which does not exist
            // if the wrapper sent nothing.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].effect, effect.getAeffect());
            EXPECT_EQ(calls[0].opcode, service.opcode);
            EXPECT_EQ(calls[0].index, service.index);
            EXPECT_EQ(calls[0].value, service.value);
            EXPECT_EQ(calls[0].ptr, service.ptr);
            EXPECT_EQ(calls[0].opt, service.opt);
        }
    }
}

TEST_F(HostServicesTest, WithoutACallbackEachWrapperYieldsItsDefault) {
    for (const ServiceCase& service : serviceCases()) {
        SCOPED_TRACE(service.name);
        PlainEffectX effect(nullptr);
        EXPECT_EQ(service.call(effect), service.withoutCallback);
        // Checked after each wrapper, the two update calls included: without a host to ask, they
        // must leave the stored rate and size as they were.
        EXPECT_EQ(effect.getSampleRate(), 44100.0f);
        EXPECT_EQ(effect.getBlockSize(), 1024);
    }
}

TEST_F(HostServicesTest, NullRecordsAreRefusedWithoutAskingTheHost) {
    const std::function<bool(AudioEffectX&)> refusals[] = {
        [](AudioEffectX& e) { return e.openFileSelector(nullptr); },
        [](AudioEffectX& e) { return e.closeFileSelector(nullptr); },
        [](AudioEffectX& e) { return e.getChunkFile(nullptr); },
    };
    // With an answer of 1 a request that did reach the host would yield true, so a false result
    // can only come from the wrapper itself.
    recorder.answer(audioMasterOpenFileSelector, 1);
    recorder.answer(audioMasterCloseFileSelector, 1);
    recorder.answer(audioMasterGetChunkFile, 1);
    PlainEffectX effect(HostRecorder::callback);
    for (const auto& refusal : refusals) EXPECT_FALSE(refusal(effect));
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(HostServicesTest, PositiveRatesAndSizesAreStoredUntilTheNextChange) {
    PlainEffectX effect(HostRecorder::callback);
    recorder.answer(audioMasterGetSampleRate, 500);
    recorder.answer(audioMasterGetBlockSize, 512);
    // The update call returns a double and the getter a float; 500 is exact in both, so plain
    // equality works.
    EXPECT_EQ(effect.updateSampleRate(), 500.0);
    EXPECT_EQ(effect.updateBlockSize(), 512);
    EXPECT_EQ(effect.getSampleRate(), 500.0f);
    EXPECT_EQ(effect.getBlockSize(), 512);

    // Nothing usable from the host: the stored values stay.
    for (const VstIntPtr answer : {VstIntPtr{0}, VstIntPtr{-1}, VstIntPtr{INTPTR_MIN}}) {
        // INTPTR_MIN is there for the width: on a 64-bit host its low 32 bits are all zero, so its
        // sign is lost if it is cut before being tested.
        recorder.answer(audioMasterGetSampleRate, answer);
        recorder.answer(audioMasterGetBlockSize, answer);
        EXPECT_EQ(effect.updateSampleRate(), 500.0) << "host answers " << answer;
        EXPECT_EQ(effect.updateBlockSize(), 512) << "host answers " << answer;
    }
    // A positive answer that no block size can hold is not one either.
    if constexpr (sizeof(VstIntPtr) > 4) {
        // This is 2 to the power 32, whose low 32 bits are 0: cut to 32 bits before or after a
        // test for being positive, it could not pass as a valid size. The previous 512 has to
        // remain.
        recorder.answer(audioMasterGetBlockSize, static_cast<VstIntPtr>(0x100000000LL));
        EXPECT_EQ(effect.updateBlockSize(), 512);
    }
    // The value kept after an unusable answer is the latest one stored, whoever set it: 22050 and
    // 64 from the setters, not the host's earlier 500 and 512.
    effect.setSampleRate(22050.0f);
    effect.setBlockSize(64);
    recorder.answer(audioMasterGetSampleRate, 0);
    recorder.answer(audioMasterGetBlockSize, 0);
    EXPECT_EQ(effect.updateSampleRate(), 22050.0);
    EXPECT_EQ(effect.updateBlockSize(), 64);
}
} // namespace
