// The record as a plug-in's entry hands it over, before the host attaches its
// recorder to resvd1, and the fields every record built on the framework's
// base constructor shares.
#pragma once

#include "host/pluginlibrary.h"

// What differs between the test plug-ins' records.
struct RecordFields {
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstInt32 uniqueID;
};

// A copy of the record the entry answers, taken before anything but the
// entry wrote to it; the instance is closed, so its pointers only tell
// whether they were set.
AEffect recordAsEntered(const EntryPoint& entry);
// Expects expected's fields, and the base constructor's for the rest: no
// delay, qualities or user data, reserved fields zero, version 1, every entry
// set.
void expectRecordFields(const AEffect& record, const RecordFields& expected);
