/*
 * Turns the text of a trace into a Trace, or throws a TraceError that names the file and, for a
 * bad line, its number. readTrace loads the file and gives it to a Reader, which checks the first
 * line as the heading and passes each later one to take. Lines that are calls go through call,
 * which checks the numbers they share, and are appended to result.calls; the others fill in state
 * that later lines or a replay look up. Order matters: a call must refer to instances, windows and
 * audio given before it.
 */
#include "fxhost/trace/tracereader.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>

#include "fxhost/protocol/protocol.h"
#include "fxhost/trace/traceformat.h"
#include "fxhost/window/hostwindows.h"

namespace trace {
namespace {
// Reads the lines of one trace, checking each as it goes.
class Reader {
public:
    explicit Reader(std::string path) : path(std::move(path)) {}

    // Reads the text line by line; an unfinished last line is left out.
    Trace read(const std::string& text) {
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1, ++number) {
            try {
                // The newline goes along (end + 1), so that parseLines gets one whole line.
                const std::vector<probe::Line> lines =
                    probe::parseLines(text.substr(start, end + 1 - start));
                if (number == 1) {
                    begin(lines.front());
                } else {
                    take(lines.front());
                }
            } catch (const probe::ProtocolError& error) {
                // Errors from the protocol's own parsing, here or deep inside take, gain the path
                // and line number this way. A TraceError from fail is not caught here and passes
                // through unchanged.
                fail(error.what());
            }
        }
        // number moves on once per finished line, so it is still 1 when the text is empty or holds
        // no newline at all.
        if (number == 1) fail("not a trace");
        result.threads = static_cast<int>(threads.size());
        // Moving the result out leaves the reader spent: one Reader reads one trace.
        return std::move(result);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw TraceError(path + ":" + std::to_string(number) + ": " + what);
    }

    void begin(const probe::Line& line) const {
        if (line.name != kName) fail("not a trace");
        // The version is compared as text, so "01" is refused where "1" is read.
        if (line.value() != std::to_string(kVersion)) {
            fail("a trace of version " + line.value() + ", this fxhost reads " +
                 std::to_string(kVersion));
        }
    }

    // A minimum, not an exact count: process relies on this, as its audio IDs follow the fixed
    // values, and dispatch counts its data itself.
    void require(const probe::Line& line, std::size_t count) const {
        if (line.values.size() < count) {
            fail("\"" + line.name + "\" takes at least " + std::to_string(count) + " values, not " +
                 std::to_string(line.values.size()));
        }
    }

    // A whole number from least to most.
    long long within(const std::string& text, long long least, long long most,
                     const char* what) const {
        // The range is tested on the long long, before callers narrow the result to 32 bits, so
        // that their casts cannot change the number.
        const long long found = probe::wholeNumber(text);
        if (found < least || found > most) {
            fail(std::string(what) + " " + text + " is not from " + std::to_string(least) + " to " +
                 std::to_string(most));
        }
        return found;
    }

    std::int32_t whole32(const std::string& text) const {
        return static_cast<std::int32_t>(within(text, INT32_MIN, INT32_MAX, "the number"));
    }

    // A whole number from 0.
    int natural(const std::string& text, const char* what) const {
        return static_cast<int>(within(text, 0, INT_MAX, what));
    }

    // The instance and thread every call line begins with.
    TraceCall call(const probe::Line& line, TraceCall::Kind kind, std::size_t count) {
        // The count comes first, since the values below are read by their position.
        require(line, count);
        TraceCall made;
        made.kind = kind;
        made.line = number;
        made.thread = natural(line.value(1), "thread");
        if (kind == TraceCall::Kind::window || kind == TraceCall::Kind::unwindow ||
            kind == TraceCall::Kind::input) {
            // Window lines keep the window's number in the instance field. It is not compared with
            // instances; take compares it with windows instead.
            made.instance = natural(line.value(0), "window");
        } else if (kind != TraceCall::Kind::created) {
            made.instance = natural(line.value(0), "instance");
            // Numbers run from 0 without gaps, so when instances is 2, just 0 and 1 exist. A "new"
            // line skips this test, as its instance does not exist yet; take checks its number.
            if (made.instance >= instances) {
                fail("instance " + line.value(0) + " was not created before");
            }
        }
        threads.insert(made.thread);
        // The thread is added before the test, so 256 different threads pass and the next new one
        // fails; a thread seen before leaves the size as it is.
        if (threads.size() > kMostThreads) {
            fail("a trace's calls come from at most " + std::to_string(kMostThreads) + " threads");
        }
        // An "after" line holds for one call. Following "after 1 4", thread 1's next call gets
        // after = 4 and the entry is erased, so the call behind it has -1 again unless another
        // such line came between.
        const auto waiting = after.find(made.thread);
        if (waiting != after.end()) {
            made.after = waiting->second;
            after.erase(waiting);
        }
        return made;
    }

    void take(const probe::Line& line) {
        using Kind = TraceCall::Kind;
        if (line.name == kPlugin) {
            result.plugin = line.value();
        } else if (line.name == kCheck) {
            result.check = line.value();
        } else if (line.name == kShell) {
            result.shellId = whole32(line.value());
        } else if (line.name == kNew) {
            TraceCall made = call(line, Kind::created, 3);
            // instances is both the count so far and the next number due: after two "new" lines
            // the third must name instance 2.
            if (probe::wholeNumber(line.value(0)) != instances) {
                fail("instance " + line.value(0) + " is created as instance " +
                     std::to_string(instances));
            }
            made.instance = instances++;
            // Any word but 0 counts as a callback given.
            made.callback = line.value(2) != "0";
            result.calls.push_back(std::move(made));
        } else if (line.name == kDispatch) {
            result.calls.push_back(dispatch(line));
        } else if (line.name == kAudio) {
            require(line, 3);
            const std::string& kind = line.value(1);
            if (kind != "float" && kind != "double") fail("samples are float or double");
            const bool doubles = kind == "double";
            std::string bytes = probe::bytesOfHex(line.value(2));
            const std::size_t sampleBytes = doubles ? sizeof(double) : sizeof(float);
            // The bytes must make whole samples: 12 bytes are three floats, but no whole number of
            // doubles.
            if (bytes.size() % sampleBytes != 0) {
                fail(kind + " samples are " + std::to_string(sampleBytes) + " bytes each");
            }
            result.audio[natural(line.value(0), "audio")] = {doubles, std::move(bytes)};
        } else if (line.name == kProcess) {
            result.calls.push_back(process(line));
        } else if (line.name == kSet || line.name == kGet) {
            TraceCall made =
                call(line, line.name == kSet ? Kind::set : Kind::get, line.name == kSet ? 4 : 3);
            made.index = whole32(line.value(2));
            // The value is written as its bits, so a replay sets exactly the recorded float, with
            // nothing lost to decimal rounding.
            if (made.kind == Kind::set) made.opt = probe::floatOfBits(line.value(3));
            result.calls.push_back(std::move(made));
        } else if (line.name == kWindow) {
            TraceCall made = call(line, Kind::window, 4);
            // Windows have a numbering of their own, also from 0 without gaps, which unwindow and
            // input lines are checked against.
            if (made.instance != windows) {
                fail("window " + line.value(0) + " is made as window " + std::to_string(windows));
            }
            ++windows;
            made.index = static_cast<std::int32_t>(within(line.value(2), 1, 1 << 15, "a width of"));
            made.value = within(line.value(3), 1, 1 << 15, "a height of");
            result.calls.push_back(std::move(made));
        } else if (line.name == kUnwindow) {
            TraceCall made = call(line, Kind::unwindow, 2);
            if (made.instance >= windows) fail("window " + line.value(0) + " was not made before");
            result.calls.push_back(std::move(made));
        } else if (line.name == kInput) {
            TraceCall made = call(line, Kind::input, 6);
            if (made.instance >= windows) fail("window " + line.value(0) + " was not made before");
            made.entry = line.value(2);
            // kind serves just to test the name; the call carries the name itself in entry.
            WindowInput::Kind kind{};
            if (!inputKindNamed(made.entry, kind)) fail("input is move, press, release or key");
            // A place may be 0, unlike a width or height, and reaches up to 32768.
            made.index = static_cast<std::int32_t>(within(line.value(3), 0, 1 << 15, "a place of"));
            made.value = within(line.value(4), 0, 1 << 15, "a place of");
            made.opcode =
                static_cast<std::int32_t>(within(line.value(5), 0, 255, "a button or key of"));
            result.calls.push_back(std::move(made));
        } else if (line.name == kAfter) {
            require(line, 2);
            const long long call = probe::wholeNumber(line.value(1));
            // The call must have been read already, so that a replay cannot be told to wait for
            // one that comes later in the trace. With five calls read, 0 to 4 are accepted.
            if (call < 0 || call >= static_cast<long long>(result.calls.size())) {
                fail("call " + line.value(1) + " was not made before");
            }
            after[natural(line.value(0), "thread")] = call;
        } else if (line.name == kHost) {
            // A host line is not a call: it adds nothing to calls, counts no thread and leaves a
            // pending "after" in place.
            require(line, 6);
            const int instance = line.value(0) == "-" ? -1 : natural(line.value(0), "instance");
            // Answers are found by instance and opcode. The line's index and value are not used,
            // and a later answer to the same opcode replaces the earlier one.
            result.answers[instance][whole32(line.value(2))] = probe::wholeNumber(line.value(5));
        } else {
            // An unknown name ends the reading instead of being skipped; so does a second heading.
            fail("no line is named \"" + line.name + "\"");
        }
    }

    // Seven values are fixed, the last of them the pointer's kind. The rest goes to data, whose
    // count and form depend on that kind.
    TraceCall dispatch(const probe::Line& line) {
        TraceCall made = call(line, TraceCall::Kind::dispatch, 7);
        made.opcode = whole32(line.value(2));
        made.index = whole32(line.value(3));
        made.value = probe::wholeNumber(line.value(4));
        made.opt = probe::floatOfBits(line.value(5));
        made.pointer = line.value(6);
        made.data.assign(line.values.begin() + 7, line.values.end());
        const std::map<std::string, std::size_t> dataCounts{
            {kNone, 0},   {kText, 1},   {kBytes, 1},  {kArrangements, 2},
            {kEvents, 1}, {kPlaces, 0}, {kBuffer, 2}, {kWindowed, 1}};
        const auto counted = dataCounts.find(made.pointer);
        if (counted == dataCounts.end()) fail("no pointer is of the kind \"" + made.pointer + "\"");
        // The count must match exactly, and is tested before the steps below index into data.
        if (made.data.size() != counted->second) {
            fail("a pointer of the kind " + made.pointer + " takes " +
                 std::to_string(counted->second) + " values");
        }
        if (made.pointer == kBytes) made.data[0] = probe::bytesOfHex(made.data[0]);
        if (made.pointer == kArrangements) {
            for (std::string& arrangement : made.data) arrangement = probe::bytesOfHex(arrangement);
        }
        // Called for its check: the count stays in data as text, as do a window's number and a
        // buffer's size.
        if (made.pointer == kEvents) natural(made.data[0], "the count of events");
        if (made.pointer == kWindowed && natural(made.data[0], "window") >= windows) {
            fail("window " + made.data[0] + " was not made before");
        }
        if (made.pointer == kBuffer) {
            within(made.data[0], 1, kMostBufferBytes, "a buffer of");
            // The fill is decoded in place, so data[1] becomes the raw byte while data[0] stays
            // text.
            made.data[1] = probe::bytesOfHex(made.data[1]);
            if (made.data[1].size() != 1) fail("a buffer's fill is one byte");
        }
        return made;
    }

    TraceCall process(const probe::Line& line) {
        TraceCall made = call(line, TraceCall::Kind::process, 6);
        made.entry = line.value(2);
        if (made.entry != kAccumulating && made.entry != kReplacing &&
            made.entry != kDoubleReplacing) {
            fail("no processing entry is named \"" + made.entry + "\"");
        }
        const bool doubles = made.entry == kDoubleReplacing;
        const long long sampleBytes = doubles ? sizeof(double) : sizeof(float);
        // The limit in samples depends on the entry: 2^28 bytes hold 67108864 floats or 33554432
        // doubles.
        const long long mostSamples = kMostBlockBytes / sampleBytes;
        made.frames = static_cast<int>(within(line.value(3), 0, mostSamples, "a block of"));
        const long long capacity = within(line.value(4), 0, mostSamples, "buffers of");
        made.outputs = static_cast<int>(within(line.value(5), 0, mostSamples, "outputs"));
        // Inputs and outputs count together: 2 outputs and 2 inputs with a capacity of 512 take
        // 2048 samples. The bounds already put on capacity and outputs keep the product below well
        // inside a long long.
        const long long channels = made.outputs + static_cast<long long>(line.values.size() - 6);
        if (capacity < made.frames || capacity * channels > mostSamples) {
            fail("a block of " + line.value(3) + " frames in buffers of " + line.value(4) +
                 " samples, to " + line.value(5) + " outputs, from " +
                 std::to_string(line.values.size() - 6) + " inputs");
        }
        made.capacity = static_cast<std::size_t>(capacity);
        // An input's audio covers the frames, not the capacity: a block of 512 float frames needs
        // audio of exactly 2048 bytes.
        const std::size_t blockBytes =
            static_cast<std::size_t>(made.frames) * static_cast<std::size_t>(sampleBytes);
        for (std::size_t k = 6; k < line.values.size(); ++k) {
            const int id = natural(line.values[k], "audio");
            const auto found = result.audio.find(id);
            if (found == result.audio.end())
                fail("audio " + line.values[k] + " was not given before");
            // The sample type is compared as well as the size, since 512 doubles and 1024 floats
            // have the same number of bytes.
            if (found->second.doubles != doubles || found->second.bytes.size() != blockBytes) {
                fail("audio " + line.values[k] + " is no input of this block");
            }
            made.inputs.push_back(id);
        }
        return made;
    }

    std::string path;
    // The line being read, from 1; it also tells the heading from the lines that follow.
    int number = 1;
    int instances = 0;
    int windows = 0;
    std::set<int> threads;
    // The call each thread's next call waits for.
    std::map<int, long long> after;
    Trace result;
};
} // namespace

Trace readTrace(const std::string& path) {
    // Binary mode hands over the bytes as they stand; a text stream on Windows would change line
    // ends.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TraceError("cannot read the trace " + path);
    return Reader(path).read(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

int replaysNeeded(const Trace& played) { return played.threads > 1 ? kMostReplays : 1; }

} // namespace trace
