/*
 * Builds an instance through a plug-in's entry, copies its record and closes it, then checks such
 * a copy field by field. The entry is called directly and not through HostedEffect, which would
 * attach a recorder and so change resvd1, expected here to be 0.
 */
#include "tests/plugin/recordfields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

AEffect recordAsEntered(const EntryPoint& entry) {
    HostRecorder recorder;
    // Must be in place before the entry runs, since calls made from inside it have no attached
    // record to find the recorder by.
    const HostRecorder::EntryCall entering(recorder);
    AEffect* const record = entry.function(HostRecorder::callback);
    if (!record) {
        ADD_FAILURE() << "the entry answered no record";
        // The failure is noted without stopping the test, so the caller still needs a record: a
        // zeroed one.
        return {};
    }
    // Copied before effClose, which releases the instance and the record with it.
    const AEffect fields = *record;
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    return fields;
}

void expectRecordFields(const AEffect& record, const RecordFields& expected) {
    EXPECT_EQ(record.magic, kEffectMagic);
    EXPECT_EQ(record.numPrograms, expected.numPrograms);
    EXPECT_EQ(record.numParams, expected.numParams);
    EXPECT_EQ(record.numInputs, expected.numInputs);
    EXPECT_EQ(record.numOutputs, expected.numOutputs);
    EXPECT_EQ(record.flags, expected.flags);
    EXPECT_EQ(record.uniqueID, expected.uniqueID);
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_EQ(record.realQualities, 0);
    EXPECT_EQ(record.offQualities, 0);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.resvd1, 0);
    EXPECT_EQ(record.resvd2, 0);
    EXPECT_EQ(record.user, nullptr);
    EXPECT_NE(record.object, nullptr);
    // The instance may be closed already, so these pointers are compared with null and not called.
    for (auto entry :
         {reinterpret_cast<void*>(record.dispatcher), reinterpret_cast<void*>(record.process),
          reinterpret_cast<void*>(record.setParameter),
          reinterpret_cast<void*>(record.getParameter),
          reinterpret_cast<void*>(record.processReplacing),
          reinterpret_cast<void*>(record.processDoubleReplacing)}) {
        EXPECT_NE(entry, nullptr);
    }
    const char zeros[sizeof record.future] = {};
    EXPECT_EQ(std::memcmp(record.future, zeros, sizeof zeros), 0);
}
