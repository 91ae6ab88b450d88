#include "fxhost/trace/tracereader.h"

#include <fstream>
#include <iterator>
#include <set>

#include "fxhost/protocol/protocol.h"
#include "fxhost/trace/traceformat.h"

namespace trace {
namespace {
// Reads the lines of one trace, checking each as it goes.
class Reader {
public:
    explicit Reader(std::string path) : path(std::move(path)) {}

    Trace read(const std::vector<probe::Line>& lines) {
        if (lines.empty() || lines.front().name != kName) fail(1, "not a trace");
        if (lines.front().value() != std::to_string(kVersion)) {
            fail(1, "a trace of version " + lines.front().value() + ", this fxhost reads " +
                        std::to_string(kVersion));
        }
        for (std::size_t k = 1; k < lines.size(); ++k) {
            number = static_cast<int>(k + 1);
            try {
                take(lines[k]);
            } catch (const probe::ProtocolError& error) {
                fail(number, error.what());
            }
        }
        result.threads = static_cast<int>(threads.size());
        return std::move(result);
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw TraceError(path + ":" + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void fail(const std::string& what) const { fail(number, what); }

    void require(const probe::Line& line, std::size_t count) const {
        if (line.values.size() < count) {
            fail("\"" + line.name + "\" takes at least " + std::to_string(count) + " values, not " +
                 std::to_string(line.values.size()));
        }
    }

    static std::int32_t whole32(const std::string& text) {
        return static_cast<std::int32_t>(probe::wholeNumber(text));
    }

    // The instance and thread every call line begins with.
    TraceCall call(const probe::Line& line, TraceCall::Kind kind, std::size_t count) {
        require(line, count);
        TraceCall made;
        made.kind = kind;
        made.line = number;
        made.thread = static_cast<int>(probe::wholeNumber(line.value(1)));
        if (kind != TraceCall::Kind::created) {
            made.instance = static_cast<int>(probe::wholeNumber(line.value(0)));
            if (made.instance < 0 || made.instance >= instances) {
                fail("instance " + line.value(0) + " was not created before");
            }
        }
        threads.insert(made.thread);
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
            if (probe::wholeNumber(line.value(0)) != instances) {
                fail("instance " + line.value(0) + " is created as instance " +
                     std::to_string(instances));
            }
            made.instance = instances++;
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
            if (bytes.size() % sampleBytes != 0) {
                fail(kind + " samples are " + std::to_string(sampleBytes) + " bytes each");
            }
            result.audio[static_cast<int>(probe::wholeNumber(line.value(0)))] = {doubles,
                                                                                 std::move(bytes)};
        } else if (line.name == kProcess) {
            result.calls.push_back(process(line));
        } else if (line.name == kSet || line.name == kGet) {
            TraceCall made =
                call(line, line.name == kSet ? Kind::set : Kind::get, line.name == kSet ? 4 : 3);
            made.index = whole32(line.value(2));
            if (made.kind == Kind::set) made.opt = probe::floatOfBits(line.value(3));
            result.calls.push_back(std::move(made));
        } else if (line.name == kAfter) {
            require(line, 2);
            const long long call = probe::wholeNumber(line.value(1));
            if (call < 0 || call >= static_cast<long long>(result.calls.size())) {
                fail("call " + line.value(1) + " was not made before");
            }
            after[static_cast<int>(probe::wholeNumber(line.value(0)))] = call;
        } else if (line.name == kHost) {
            require(line, 6);
            const int instance =
                line.value(0) == "-" ? -1 : static_cast<int>(probe::wholeNumber(line.value(0)));
            result.answers[instance][whole32(line.value(2))] = probe::wholeNumber(line.value(5));
        } else {
            fail("no line is named \"" + line.name + "\"");
        }
    }

    TraceCall dispatch(const probe::Line& line) {
        TraceCall made = call(line, TraceCall::Kind::dispatch, 7);
        made.opcode = whole32(line.value(2));
        made.index = whole32(line.value(3));
        made.value = probe::wholeNumber(line.value(4));
        made.opt = probe::floatOfBits(line.value(5));
        made.pointer = line.value(6);
        made.data.assign(line.values.begin() + 7, line.values.end());
        const std::map<std::string, std::size_t> dataCounts{
            {kNone, 0},   {kText, 1},   {kBytes, 1}, {kArrangements, 2},
            {kEvents, 1}, {kPlaces, 0}, {kBuffer, 2}};
        const auto counted = dataCounts.find(made.pointer);
        if (counted == dataCounts.end()) fail("no pointer is of the kind \"" + made.pointer + "\"");
        if (made.data.size() != counted->second) {
            fail("a pointer of the kind " + made.pointer + " takes " +
                 std::to_string(counted->second) + " values");
        }
        if (made.pointer == kBytes) made.data[0] = probe::bytesOfHex(made.data[0]);
        if (made.pointer == kArrangements) {
            for (std::string& arrangement : made.data) arrangement = probe::bytesOfHex(arrangement);
        }
        if (made.pointer == kEvents) probe::wholeNumber(made.data[0]);
        if (made.pointer == kBuffer) {
            if (probe::wholeNumber(made.data[0]) < 1) fail("a buffer holds at least one byte");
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
        made.frames = static_cast<int>(probe::wholeNumber(line.value(3)));
        const long long capacity = probe::wholeNumber(line.value(4));
        made.outputs = static_cast<int>(probe::wholeNumber(line.value(5)));
        if (made.frames < 0 || capacity < made.frames || made.outputs < 0) {
            fail("a block of " + line.value(3) + " frames in buffers of " + line.value(4) +
                 " samples, to " + line.value(5) + " outputs");
        }
        made.capacity = static_cast<std::size_t>(capacity);
        const bool doubles = made.entry == kDoubleReplacing;
        const std::size_t blockBytes =
            static_cast<std::size_t>(made.frames) * (doubles ? sizeof(double) : sizeof(float));
        for (std::size_t k = 6; k < line.values.size(); ++k) {
            const int id = static_cast<int>(probe::wholeNumber(line.values[k]));
            const auto found = result.audio.find(id);
            if (found == result.audio.end())
                fail("audio " + line.values[k] + " was not given before");
            if (found->second.doubles != doubles || found->second.bytes.size() != blockBytes) {
                fail("audio " + line.values[k] + " is no input of this block");
            }
            made.inputs.push_back(id);
        }
        return made;
    }

    std::string path;
    int number = 1;
    int instances = 0;
    std::set<int> threads;
    // The call each thread's next call waits for.
    std::map<int, long long> after;
    Trace result;
};
} // namespace

Trace readTrace(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TraceError("cannot read the trace " + path);
    return Reader(path).read(probe::parseLines(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())));
}

int replaysNeeded(const Trace& played) { return played.threads > 1 ? kMostReplays : 1; }

} // namespace trace
