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
// line of its own (requests.h; the names in keys.h), such as "level host",
// "strict 1", "seed 1234" or "param 0 3F000000 0=0.5"; fields unknown to the
// probe are ignored, so a new one is added on both sides without a new
// version. A
// batch request names other requests, each run by the probe in a process of
// its own with its own reply, stopped after its SECONDS (0: never): for a
// runner that is slow to start (the guest), which then starts once for all.
// fxhost check sends one batch there, naming every check; the first one loads
// the plug-in as the load command does before it begins ("load-first"), so
// that no process is started for the load alone. A check's job names a
// replay of its trace too, which the batch runs where the check fails in a
// way a plain replay can show (see replayShowable() in replies.h): with the
// replies REPLY-0, REPLY-1 and so on, until one shows the fault or as many
// have run as the trace needs, each reported by a "replayed" line.
//
// A reply holds "started" once the probe runs, then what the command answers
// ("step" lines announce what a check is about to do; a check's first is
// "loading the library", just before the plug-in's library is loaded, so a
// check's reply without a step ran nothing of the plug-in), and ends with exactly
// one line of these: "done"; "error MESSAGE" (the plug-in could not be
// loaded or refused the request); "crash WHAT" (the plug-in crashed, WHAT
// names how: "Aborted", "Segmentation fault", "access violation
// (0xC0000005)"); "timeout" (the time limit passed). A reply without one
// of them ended without a word. Every kind of reply line is a struct of
// replies.h.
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

// The version both files name in their first line.
constexpr int kVersion = 3;

// One line: its name and its values.
struct Line {
    std::string name;
    std::vector<std::string> values;

    // The value at index, or empty.
    const std::string& value(std::size_t index = 0) const;
};

// The word with backslash, space, line breaks and bytes that are not
// printable written as \\, \s, \n, \r and \xNN; and back, where a backslash
// that begins none of these throws ProtocolError.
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

// A value as a number: the whole text, or ProtocolError; also where a
// whole number lies outside [least, most].
long long wholeNumber(const std::string& text);
long long wholeNumber(const std::string& text, long long least, long long most);
double realNumber(const std::string& text);

} // namespace probe
