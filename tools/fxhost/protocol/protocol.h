// The protocol between fxhost and the probe of one target.
//
// fxhost runs the probe as `fxprobe-TARGET REQUEST REPLY`, through the
// target's runner (wine, the guest, qemu-i386-static or nothing). Every
// runner passes arguments and files, but the guest passes no standard input
// and hands output back only at the end, so the exchange is files, in a job
// folder of its own under the probe's work folder: REQUEST is written by
// fxhost before the probe starts; REPLY is written by the probe, one line at
// a time as it goes and written through at once, so that it stands when the
// probe dies and fxhost can tell where the probe was when it crashed or was
// stopped. Audio travels as files of 32-bit floats, channels interleaved, in
// the machine's byte order. What the plug-in prints goes to a file of the
// job too (the "printed" field); fxhost keeps its last 64 KiB for a check's
// reports.
//
// Both files are lines of words separated by single spaces: the first word
// names the line, the others are its values, each escaped (see escaped()) so
// that it holds no space or line break. Both begin with the line
// "clipfx-probe VERSION"; a probe answers a request of another version with
// an error line alone.
//
// A request holds the command, the plug-in and the command's fields, each a
// line of its own (see the names below), such as "level host", "strict 1",
// "seed 1234" or "param 0 3F000000 0=0.5"; fields unknown to the probe are
// ignored, so a new one is added on both sides without a new version. A
// batch request names other requests, each run by the probe in a process of
// its own with its own reply, stopped after its SECONDS (0: never): for a
// runner that is slow to start (the guest), which then starts once for all.
// fxhost check sends one batch there, naming every check; the first one loads
// the plug-in as the load command does before it begins ("load-first"), so
// that no process is started for the load alone. A check's job names a
// replay of its trace too, which the batch runs where the check fails in a
// way a plain replay can show (see replayShowable()): with the replies
// REPLY-0, REPLY-1 and so on, until one shows the fault or as many have run
// as the trace needs, each reported by a "replayed" line.
//
// A reply holds "started" once the probe runs, then what the command answers
// ("step" lines announce what a check is about to do), and ends with exactly
// one line of these: "done"; "error MESSAGE" (the plug-in could not be
// loaded or refused the request); "crash WHAT" (the plug-in crashed, WHAT
// names how: "Aborted", "Segmentation fault", "access violation
// (0xC0000005)"); "timeout" (the time limit passed). A reply without one
// of them ended without a word.
//
// To hold a check in a debugger, run the probe under one with a request file
// of your own.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace probe {

// A request or reply that does not keep the protocol, such as a number that
// is none.
struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr const char* kName = "clipfx-probe";
constexpr int kVersion = 2;

// Request fields.
constexpr const char* kCommand = "command";      // load, info, render, check, batch or replay
constexpr const char* kPlugin = "plugin";        // the library, as the probe's system names it
constexpr const char* kShell = "shell";          // the ID of the plug-in of a shell library to open
constexpr const char* kTimeout = "timeout";      // seconds before the probe stops itself; 0: none
constexpr const char* kPrinted = "printed";      // where the plug-in's own output goes
constexpr const char* kGrid = "grid";            // info: displays at this many values per parameter
constexpr const char* kInput = "input";          // render: the input audio file
constexpr const char* kInputName = "input-name"; // render: what messages call it
constexpr const char* kChannels = "channels";    // render: the input's channels
constexpr const char* kOutput = "output";        // render: the output audio file
constexpr const char* kSampleRate = "sample-rate";
constexpr const char* kBlock = "block"; // render: MIN [MAX SEED], frames per block, drawn
                                        // from MIN to MAX for each block where they differ
constexpr const char* kAutomation = "automation";    // render: LINE PARAMETER FRAME BITS SHAPE,
                                                     // a point of an automation file
constexpr const char* kSplitBlocks = "split-blocks"; // render: 1 cuts blocks at the points
constexpr const char* kTailMax = "tail-max"; // render: frames it may run past the input; 0: none
constexpr const char* kCompensate = "compensate";    // render: 1 drops the latency from the start
constexpr const char* kParam = "param";              // INDEX BITS TEXT: info, render: set first
constexpr const char* kLoadTimeout = "load-timeout"; // info, render: seconds the plug-in may
                                                     // take to load and open; 0: no limit
constexpr const char* kRestore = "restore"; // info: KIND HEX, a bank or program chunk given
                                            // to the fresh instance before anything else
constexpr const char* kCheck = "check";     // check: its name
constexpr const char* kStrict = "strict";   // check: 1 holds the whole contract
constexpr const char* kSeed = "seed";       // check: what its random choices are drawn from
constexpr const char* kLevel = "level";     // check: the level asked for, host or stress
constexpr const char* kSampleRates = "sample-rates"; // check: RATE...: processing runs each
constexpr const char* kBlockSizes = "block-sizes";   // check: FRAMES...: processing runs each
constexpr const char* kLoadFirst = "load-first";     // check: 1 loads first, as load does,
                                                     // and says "loaded"
// batch: REQUEST REPLY SECONDS [REPLAY-REQUEST REPLAY-REPLY], in order.
constexpr const char* kJob = "job";
// check: the file the calls it makes to the plug-in go to, as a trace
// (trace/traceformat.h); none when missing. replay: the trace to play.
constexpr const char* kTrace = "trace";

// Reply lines.
constexpr const char* kStarted = "started";
constexpr const char* kStep = "step";
constexpr const char* kProgress = "progress"; // render: frames done
// info, render: the plug-in is loaded and its instance open; check with
// load-first: the load is done. A probe that crashed or was stopped before it
// could not load the plug-in.
constexpr const char* kLoaded = "loaded";
// check: pass, warn or fail, and the detail; a failure then names its kind:
// "left" for a fault the calls left in what the plug-in was given (a write
// past a buffer or block, an output unwritten or not finite, a changed
// input, an unterminated text), which a plain replay of the check's trace
// looks for too; "judged" for a judgement of what the plug-in answered or
// played, which a replay cannot contradict.
constexpr const char* kResult = "result";
constexpr const char* kLeft = "left";
constexpr const char* kJudged = "judged";
constexpr const char* kSeconds = "seconds";   // check: how long it ran, before its result
constexpr const char* kFinished = "finished"; // batch: the job at this index ended
// batch: INDEX TRY STATUS SIGNAL STOPPED, how a replay after the job at
// INDEX ended: its exit status, the signal that ended it (0: none) and 1
// where the batch stopped it at its time limit.
constexpr const char* kReplayed = "replayed";
constexpr const char* kLatency = "latency"; // render: the record's initial delay, in frames
// render: the frames rendered past the input, and effGetTailSize's answer.
constexpr const char* kTail = "tail";
// Before "error": the library is no plug-in of this target (missing, not a
// library, no entry, no usable record); fxhost exits with status 3.
constexpr const char* kUnloadable = "unloadable";
// Before "error": the request asks for what the plug-in has not, such as a
// parameter index past its last (a usage error); fxhost exits with status 2.
constexpr const char* kUnusable = "unusable-request";
constexpr const char* kDone = "done";
constexpr const char* kError = "error";
constexpr const char* kCrash = "crash";
constexpr const char* kTimedOut = "timeout";

// info and render answer these, each line its name and its values:
//   record FIELD NUMBER       the record's fields: magic, numPrograms, numParams,
//                             numInputs, numOutputs, flags, uniqueID, version, initialDelay
//   number NAME NUMBER        vendor-version, interface-version, category
//   text NAME TEXT            effect-name, vendor, product, program-name
//   parameter INDEX BITS NAME LABEL DISPLAY   its value, as float bits in hexadecimal
//   display INDEX BITS DISPLAY LABEL          info: at each grid value
//   program INDEX ANSWER NAME info: effGetProgramNameIndexed's answer and text
//   chunk KIND HEX            info: bank and program chunks, where kept
//   shell ID NAME             info: a plug-in a shell library holds
//   rendered FRAMES OUTPUTS SECONDS           render: SECONDS spent processing
constexpr const char* kRecord = "record";
constexpr const char* kNumber = "number";
constexpr const char* kText = "text";
constexpr const char* kParameter = "parameter";
constexpr const char* kDisplay = "display";
constexpr const char* kProgram = "program";
constexpr const char* kChunk = "chunk";
constexpr const char* kShellPlugin = "shell";
constexpr const char* kRendered = "rendered";
// replay answers these, WHERE naming the trace's line and its call:
//   fault WHERE WHAT          what a call left that shows a fault
//   gave WHERE TEXT           the text a text opcode gave
// and "step WHERE" before each call, so that a crash or a hang is placed.
constexpr const char* kFault = "fault";
constexpr const char* kGave = "gave";

// One line: its name and its values.
struct Line {
    std::string name;
    std::vector<std::string> values;

    // The value at index, or empty.
    const std::string& value(std::size_t index = 0) const;
};

// The word with backslash, space, line breaks and bytes that are not
// printable written as \\, \s, \n, \r and \xNN.
std::string escaped(const std::string& word);
std::string unescaped(const std::string& word);

// "name value value...\n", the values escaped.
std::string lineText(const std::string& name, const std::vector<std::string>& values = {});
// The lines of a file's text; an unfinished last line is left out.
std::vector<Line> parseLines(const std::string& text);

// The first line of both files.
std::string greeting();

// Bytes as two lowercase hexadecimal digits each, and back; hexadecimal of
// an odd length or with another character throws ProtocolError.
std::string hexOfBytes(const std::string& bytes);
std::string bytesOfHex(const std::string& hex);

// A float as its bits in hexadecimal, and back; exact both ways.
std::string floatBits(float value);
float floatOfBits(const std::string& text);

// Whether a check's reply lines tell of a failure that a plain replay of its
// trace can show again: a "result fail" of kind "left", or a reply that
// ended with neither a result nor an error (the check crashed or hung).
bool replayShowable(const std::vector<Line>& lines);

// A value as a number: the whole text, or ProtocolError.
long long wholeNumber(const std::string& text);
double realNumber(const std::string& text);

} // namespace probe
