// The contract checks fxhost check runs. Each drives the plug-in through its
// record as hosts do, answers a short account of what it verified, reports
// deviations that hosts tolerate to its Findings, and throws CheckFailure
// (or HostError, when the plug-in cannot even be started) naming the first
// fault that breaks what hosts rely on.
#pragma once

#include <string>

#include "checkfailure.h"
#include "findings.h"
#include "pluginlibrary.h"
#include <clipfx/aeffect.h>

// What the checks announce to a plug-in: the sample rate and the largest
// block size they will send.
constexpr float kCheckSampleRate = 44100.0f;
constexpr VstInt32 kCheckMaxBlock = 4096;

using CheckFunction = std::string (*)(const PluginLibrary& library, Findings& findings);

// The record's magic, counts, entries and flags.
std::string checkRecord(const PluginLibrary& library, Findings& findings);
// The entry under both export names.
std::string checkExports(const PluginLibrary& library, Findings& findings);
// The entry called without a host callback, which no host does.
std::string checkNullCallback(const PluginLibrary& library, Findings& findings);
// Many instances alive and switched on at once, each keeping its own values.
std::string checkInstances(const PluginLibrary& library, Findings& findings);
// Thousands of instances, one after another, each opened, switched on, given
// a block and closed.
std::string checkLives(const PluginLibrary& library, Findings& findings);
// Every opcode a host sends, with the arguments a host sends.
std::string checkOpcodes(const PluginLibrary& library, Findings& findings);
// Deprecated, offline and unknown opcodes and a parameter index past the
// last, which hosts do not send.
std::string checkUnusualCalls(const PluginLibrary& library, Findings& findings);
// Every text opcode terminates its text within the buffer hosts pass, and
// within the interface's limit.
std::string checkTexts(const PluginLibrary& library, Findings& findings);
// Parameters set and read back, and the read value restores itself.
std::string checkParameters(const PluginLibrary& library, Findings& findings);
// A chunk taken from one instance restores, in another, what a host and its
// user see: the parameters' display texts, and the sound where the plug-in
// is deterministic.
std::string checkState(const PluginLibrary& library, Findings& findings);
// Processing of silence, full-scale and non-finite input in blocks of
// several sizes, with the outputs written all through the block and nowhere
// else, and the inputs left as they were.
std::string checkProcessing(const PluginLibrary& library, Findings& findings);
// Parameters written while blocks are processed as hosts write them:
// automation once per block on the audio thread, the interface thread at
// most once per block.
std::string checkThreads(const PluginLibrary& library, Findings& findings);
// Random parameters written from a second thread as fast as it goes while
// blocks are processed, which no host does.
std::string checkHammering(const PluginLibrary& library, Findings& findings);
// No allocation, lock, wait, sleep or blocking I/O in the audio calls.
std::string checkRealtimeSafety(const PluginLibrary& library, Findings& findings);
// How many times faster than real time the plug-in processes, per block
// size: the median over many blocks, judged.
std::string checkRealtime(const PluginLibrary& library, Findings& findings);
