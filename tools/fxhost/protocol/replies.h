// The lines of the probe's reply, one struct per kind of line, each written
// by encodeReplyLine and read back by decodeReplyLine as protocol.h
// describes. A reply is read while the probe still writes it, so its lines
// are read one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fxhost/protocol/protocol.h"

namespace probe {

// The first line of both files, with the version of the protocol spoken.
struct Greeting {
    long long version = kVersion;
};
// The probe runs.
struct Started {};
// What a check or a replay is about to do.
struct Step {
    std::string where;
};
// render: the frames done so far.
struct Progress {
    long long frames = 0;
};
// info, render: the plug-in is loaded and its instance open; check with
// loadFirst: the load is done. A probe that crashed or was stopped before it
// could not load the plug-in.
struct Loaded {};

// skip: the check could not judge the plug-in here (its detail says why).
enum class Verdict { pass, warn, fail, skip };

// check: its verdict and detail. A failure tells whether the fault is one
// the calls left in what the plug-in was given (a write past a buffer or
// block, an output unwritten or not finite, a changed input, an unterminated
// text), which a plain replay of the check's trace looks for too, or a
// judgement of what the plug-in answered or played, which a replay cannot
// contradict.
struct Result {
    Verdict verdict = Verdict::pass;
    std::string detail;
    bool left = false; // a failure only
};
// check: how long it ran, before its result.
struct Seconds {
    double seconds = 0.0;
};
// batch: the job at this index ended.
struct Finished {
    int index = 0;
};
// batch: how the replay numbered attempt after the job at index ended: its
// exit status, the signal that ended it (0: none), and whether the batch
// stopped it at its time limit.
struct Replayed {
    int index = 0;
    int attempt = 0;
    int status = 0;
    int signal = 0;
    bool stopped = false;
};
// render: the record's initial delay, in frames.
struct Latency {
    long long frames = 0;
};
// render: the frames rendered past the input, and effGetTailSize's answer.
struct Tail {
    long long frames = 0;
    long long reported = 0;
};
// Before Error: the library is no plug-in of this target (missing, not a
// library, no entry, no usable record).
struct Unloadable {};
// Before Error: the request asks for what the plug-in has not, such as a
// parameter index past its last.
struct UnusableRequest {};

// The endings: exactly one ends a reply that ended with a word.
struct Done {};
// The plug-in could not be loaded or refused the request.
struct Error {
    std::string message;
};
// The plug-in crashed; what names how ("Aborted", "access violation
// (0xC0000005)").
struct Crash {
    std::string what;
};
// The time limit passed.
struct TimedOut {};

// info, render: a field of the record by its name there (magic,
// numPrograms, numParams, numInputs, numOutputs, flags, uniqueID, version,
// initialDelay).
struct RecordField {
    std::string name;
    long long value = 0;
};
// info: vendor-version, interface-version, category.
struct NumberField {
    std::string name;
    long long value = 0;
};
// info, render: effect-name, vendor, product, program-name.
struct TextField {
    std::string name;
    std::string text;
};
// info, render: a parameter's value, name, label and display.
struct Parameter {
    int index = 0;
    float value = 0.0f;
    std::string name;
    std::string label;
    std::string display;
};
// info: a parameter's display and label at a grid value.
struct Display {
    int index = 0;
    float value = 0.0f;
    std::string display;
    std::string label;
};
// info: effGetProgramNameIndexed's answer and text.
struct Program {
    int index = 0;
    long long answer = 0;
    std::string name;
};
// info: a bank or program chunk, where the plug-in keeps chunks.
struct Chunk {
    std::string kind;
    std::string bytes;
};
// info: a plug-in a shell library holds.
struct ShellPlugin {
    long long id = 0;
    std::string name;
};
// render: the frames and outputs rendered, and the seconds spent processing.
struct Rendered {
    long long frames = 0;
    int outputs = 0;
    double seconds = 0.0;
};
// replay: what a call left that shows a fault, where naming the trace's
// line and its call.
struct Fault {
    std::string where;
    std::string what;
};
// replay: the text a text opcode gave.
struct Gave {
    std::string where;
    std::string text;
};

using ReplyLine = std::variant<Greeting, Started, Step, Progress, Loaded, Result, Seconds, Finished,
                               Replayed, Latency, Tail, Unloadable, UnusableRequest, Done, Error,
                               Crash, TimedOut, RecordField, NumberField, TextField, Parameter,
                               Display, Program, Chunk, ShellPlugin, Rendered, Fault, Gave>;

// The line's text, with its line break.
std::string encodeReplyLine(const ReplyLine& line);
// The reply line a line of words holds; throws ProtocolError for a name no
// reply line has, a wrong number of values, or a value not of its kind.
ReplyLine decodeReplyLine(const Line& line);
// Every complete line of a reply's text; throws ProtocolError as
// decodeReplyLine does, naming the line.
std::vector<ReplyLine> decodeReply(const std::string& text);

// Whether a line ends a reply: Done, Error, Crash or TimedOut.
bool isEnding(const ReplyLine& line);

// Whether a check's reply lines tell of a failure that a plain replay of its
// trace can show again: a failed Result whose fault the calls left, or a
// reply that ended with neither a result nor an error (the check crashed or
// hung).
bool replayShowable(const std::vector<ReplyLine>& lines);

bool operator==(const Greeting& a, const Greeting& b);
bool operator==(const Started& a, const Started& b);
bool operator==(const Step& a, const Step& b);
bool operator==(const Progress& a, const Progress& b);
bool operator==(const Loaded& a, const Loaded& b);
bool operator==(const Result& a, const Result& b);
bool operator==(const Seconds& a, const Seconds& b);
bool operator==(const Finished& a, const Finished& b);
bool operator==(const Replayed& a, const Replayed& b);
bool operator==(const Latency& a, const Latency& b);
bool operator==(const Tail& a, const Tail& b);
bool operator==(const Unloadable& a, const Unloadable& b);
bool operator==(const UnusableRequest& a, const UnusableRequest& b);
bool operator==(const Done& a, const Done& b);
bool operator==(const Error& a, const Error& b);
bool operator==(const Crash& a, const Crash& b);
bool operator==(const TimedOut& a, const TimedOut& b);
bool operator==(const RecordField& a, const RecordField& b);
bool operator==(const NumberField& a, const NumberField& b);
bool operator==(const TextField& a, const TextField& b);
bool operator==(const Parameter& a, const Parameter& b);
bool operator==(const Display& a, const Display& b);
bool operator==(const Program& a, const Program& b);
bool operator==(const Chunk& a, const Chunk& b);
bool operator==(const ShellPlugin& a, const ShellPlugin& b);
bool operator==(const Rendered& a, const Rendered& b);
bool operator==(const Fault& a, const Fault& b);
bool operator==(const Gave& a, const Gave& b);

} // namespace probe
