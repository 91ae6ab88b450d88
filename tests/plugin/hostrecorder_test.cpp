// The recording host callback: each recorder answers and keeps the calls of
// its own instances, found through the record, or through the entry call
// running on the thread before the record is there.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "host/hostedeffect.h"
#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
// Calls the static callback as a plug-in would. No recorder is passed, so which one answers
// depends on the record and on the entry call running on this thread.
VstIntPtr call(AEffect* effect, VstInt32 opcode) {
    return HostRecorder::callback(effect, opcode, 0, 0, nullptr, 0.0f);
}

TEST(HostRecorderTest, CallsAreAnsweredWhetherOrNotTheyAreKept) {
    HostRecorder recorder;
    AEffect record{};
    // Ties a bare record to the recorder without loading a plug-in, so that the callback can find
    // one from the other.
    recorder.attach(&record);
    recorder.answer(audioMasterGetSampleRate, 48000);
    {
        const HostRecorder::PausedCalls paused(recorder);
        EXPECT_EQ(call(&record, audioMasterGetSampleRate), 48000);
        // No answer was set for these two opcodes: the version has a default of 2400, while idle
        // gets 0.
        EXPECT_EQ(call(&record, audioMasterVersion), 2400);
        EXPECT_EQ(call(&record, audioMasterIdle), 0);
    }
    // The three calls made during the pause were answered but not kept. The one that follows is
    // kept, so the end of the scope resumed the keeping.
    EXPECT_TRUE(recorder.calls().empty());
    call(&record, audioMasterIdle);
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].effect, &record);
    EXPECT_EQ(recorder.calls()[0].opcode, audioMasterIdle);
}

TEST(HostRecorderTest, PausedCallsRestoreWhatWasThereHoweverTheScopeIsLeft) {
    HostRecorder recorder;
    AEffect record{};
    recorder.attach(&record);
    try {
        const HostRecorder::PausedCalls outer(recorder);
        { const HostRecorder::PausedCalls inner(recorder); }
        // The end of the inner pause must put back the paused state it found. If it simply
        // switched keeping on, this call would be kept and the check for no calls would fail.
        call(&record, audioMasterIdle);
        throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(recorder.calls().empty()) << "the inner pause left calls paused";
    // Unwinding has destroyed the outer pause by now, so this call is kept and the count goes from
    // 0 to 1.
    call(&record, audioMasterIdle);
    EXPECT_EQ(recorder.calls().size(), 1u) << "the exception left calls paused";
}

TEST(HostRecorderTest, TwoInstancesAtOnceKeepTheirOwnAnswersAndCalls) {
    PluginLibrary library(CLIPFX_PATH);
    HostRecorder firstHost;
    HostRecorder secondHost;
    firstHost.answer(audioMasterGetSampleRate, 44100);
    secondHost.answer(audioMasterGetSampleRate, 96000);
    HostedEffect first(library.entry(), firstHost);
    HostedEffect second(library.entry(), secondHost);
    // Creating an instance makes calls of its own, so the checks below count from these sizes and
    // not from 0.
    const std::size_t firstCreated = firstHost.calls().size();
    const std::size_t secondCreated = secondHost.calls().size();

    // Calls that carry the record find their recorder from any thread.
    VstIntPtr fromThread = 0;
    // The new thread has no entry call running, so only the record can lead to secondHost. Joining
    // at once makes sure fromThread is written before it is read.
    std::thread([&] { fromThread = call(second.record(), audioMasterGetSampleRate); }).join();
    EXPECT_EQ(fromThread, 96000);
    EXPECT_EQ(call(first.record(), audioMasterGetSampleRate), 44100);
    // No block size was set, so the answer is 0, but the call is kept like any other.
    EXPECT_EQ(call(first.record(), audioMasterGetBlockSize), 0);

    const auto firstCalls = firstHost.calls();
    const auto secondCalls = secondHost.calls();
    // Since creation, two calls carried the first record and one the second. A call that reached
    // the wrong recorder would shift both counts.
    ASSERT_EQ(firstCalls.size(), firstCreated + 2);
    ASSERT_EQ(secondCalls.size(), secondCreated + 1);
    EXPECT_EQ(firstCalls[firstCreated].effect, first.record());
    EXPECT_EQ(firstCalls[firstCreated + 1].opcode, audioMasterGetBlockSize);
    EXPECT_EQ(secondCalls[secondCreated].effect, second.record());
}

TEST(HostRecorderTest, CallsFromInsideTheEntryReachTheRecorderOfThatEntryCall) {
    PluginLibrary library(CLIPFX_PATH);
    HostRecorder refusing;
    // A host version of 0 makes the entry refuse, which gives a failed creation whose calls can be
    // looked at afterwards.
    refusing.answer(audioMasterVersion, 0);
    HostRecorder accepting;
    // The entry asks the version with no record yet: only the recorder of the
    // entry call running hears it and answers.
    EXPECT_THROW(HostedEffect(library.entry(), refusing), PluginLoadError);
    const HostedEffect effect(library.entry(), accepting);
    // The refused entry asked for the version and nothing else. The second creation, from the same
    // library, must not have added to this recorder.
    ASSERT_EQ(refusing.calls().size(), 1u);
    EXPECT_EQ(refusing.calls()[0].opcode, audioMasterVersion);
    ASSERT_FALSE(accepting.calls().empty());
    EXPECT_EQ(accepting.calls()[0].opcode, audioMasterVersion);
    // Attaching leaves the recorder's address in resvd1, and later calls that carry the record are
    // traced back through it.
    EXPECT_EQ(effect.record()->resvd1, reinterpret_cast<VstIntPtr>(&accepting));
}

TEST(HostRecorderTest, TheEntryCallWinsOverWhateverTheRecordHoldsAndIsRestored) {
    HostRecorder outer;
    HostRecorder inner;
    // What a plug-in may leave in resvd1 before the host takes it over.
    AEffect unattached{};
    // 1 is no recorder's address, so following it would be an invalid access. The call below works
    // only if the running entry call is looked at before the record.
    unattached.resvd1 = 1;
    {
        const HostRecorder::EntryCall outerEntry(outer);
        {
            const HostRecorder::EntryCall innerEntry(inner);
            call(&unattached, audioMasterIdle);
        }
        // The inner entry call is over, so the outer one must be current again. With a null record
        // there is no other way to reach a recorder.
        call(nullptr, audioMasterIdle);
    }
    // One call each: the one with the record went to inner, the one without to outer.
    EXPECT_EQ(inner.calls().size(), 1u);
    EXPECT_EQ(outer.calls().size(), 1u);
}

TEST(HostRecorderTest, CallsOfNoInstanceGetTheDefaultAnswersAndAreKeptNowhere) {
    HostRecorder recorder;
    recorder.answer(audioMasterVersion, 7);
    recorder.answer(audioMasterGetSampleRate, 48000);
    AEffect unattached{};
    // Neither a null record nor one whose resvd1 is 0 leads to a recorder, and no entry call is
    // running.
    for (AEffect* effect : {static_cast<AEffect*>(nullptr), &unattached}) {
        // The default version must come back, not the 7 set on a recorder that has nothing to do
        // with the call.
        EXPECT_EQ(call(effect, audioMasterVersion), kVstVersion);
        EXPECT_EQ(call(effect, audioMasterGetSampleRate), 0);
    }
    EXPECT_TRUE(recorder.calls().empty());
}
} // namespace
