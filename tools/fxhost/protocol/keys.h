// The names of the lines of requests and replies. Private to protocol's own
// sources: every other part of fxhost and the probe builds and reads the
// messages of requests.h and replies.h.
#pragma once

namespace probe::keys {

// The first line of both files: "clipfx-probe VERSION".
constexpr const char* kName = "clipfx-probe";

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
// editor: how long it is idled, in milliseconds, and where its picture goes.
constexpr const char* kIdle = "idle";
constexpr const char* kPicture = "picture";

// Reply lines.
constexpr const char* kStarted = "started";
constexpr const char* kStep = "step";
constexpr const char* kProgress = "progress"; // render: frames done
// info, render: the plug-in is loaded and its instance open; check with
// load-first: the load is done.
constexpr const char* kLoaded = "loaded";
// check: pass, warn or fail, and the detail; a failure then names its kind,
// "left" or "judged" (see replies.h).
constexpr const char* kResult = "result";
constexpr const char* kLeft = "left";
constexpr const char* kJudged = "judged";
constexpr const char* kSeconds = "seconds";   // check: how long it ran, before its result
constexpr const char* kFinished = "finished"; // batch: the job at this index ended
// batch: INDEX TRY STATUS SIGNAL STOPPED, how a replay after the job at
// INDEX ended.
constexpr const char* kReplayed = "replayed";
constexpr const char* kLatency = "latency"; // render: the record's initial delay, in frames
// render: the frames rendered past the input, and effGetTailSize's answer.
constexpr const char* kTail = "tail";
// Before "error": the library is no plug-in of this target.
constexpr const char* kUnloadable = "unloadable";
// Before "error": the request asks for what the plug-in has not.
constexpr const char* kUnusable = "unusable-request";
constexpr const char* kDone = "done";
constexpr const char* kError = "error";
constexpr const char* kCrash = "crash";
constexpr const char* kTimedOut = "timeout";
// info and render: the record's fields, numbers, texts, parameters; info:
// displays, programs, chunks, a shell library's plug-ins; render: its run.
constexpr const char* kRecord = "record";
constexpr const char* kNumber = "number";
constexpr const char* kText = "text";
constexpr const char* kParameter = "parameter";
constexpr const char* kDisplay = "display";
constexpr const char* kProgram = "program";
constexpr const char* kChunk = "chunk";
constexpr const char* kShellPlugin = "shell";
constexpr const char* kRendered = "rendered";
// replay: what a call left that shows a fault, and the text a text opcode gave.
constexpr const char* kFault = "fault";
constexpr const char* kGave = "gave";

} // namespace probe::keys
