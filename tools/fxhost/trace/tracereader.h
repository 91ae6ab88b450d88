// A trace read back (trace/traceformat.h): its calls in order, with the
// samples and the host's answers they refer to, every line checked.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace trace {

// A trace that does not keep the format: the message names the file and the
// line ("calls.trace:12: ...").
struct TraceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TraceCall {
    enum class Kind { created, dispatch, process, set, get, window, unwindow, input };
    Kind kind = Kind::created;
    int line = 0;
    int instance = -1;
    int thread = 0;
    // The call (by its index in Trace::calls) of another thread that had
    // returned when this one began, and that a replay waits for; -1: none.
    long long after = -1;
    // window, unwindow, input: the host's window (in instance), and window's
    // width and height (in index and value); input's kind (in entry), its
    // place (in index and value) and its button or key (in opcode).
    // created: whether the entry was given a host callback.
    bool callback = true;
    // dispatch: the arguments, and what the pointer passes (traceformat.h's
    // KIND and its DATA, decoded); set, get: index, and set's value in opt.
    std::int32_t opcode = 0;
    std::int32_t index = 0;
    long long value = 0;
    float opt = 0.0f;
    std::string pointer;
    std::vector<std::string> data;
    // process: the entry's name, the block, the samples each buffer holds,
    // the outputs and the audio IDs of the inputs.
    std::string entry;
    int frames = 0;
    std::size_t capacity = 0;
    int outputs = 0;
    std::vector<int> inputs;
};

struct TraceAudio {
    bool doubles;
    std::string bytes;
};

struct Trace {
    std::string plugin;
    std::string check;
    std::int32_t shellId = 0;
    std::vector<TraceCall> calls;
    std::map<int, TraceAudio> audio;
    // What the host answered, per instance (-1: inside an entry) and opcode.
    std::map<int, std::map<std::int32_t, long long>> answers;
    // How many threads made the calls.
    int threads = 0;
};

// What a trace may ask a replay to allocate: a buffer for the plug-in to
// write into, the buffers of one block (its inputs and outputs together),
// and the threads that make the calls. A line asking for more breaks the
// format.
constexpr long long kMostBufferBytes = 1 << 20;
constexpr long long kMostBlockBytes = 1 << 28;
constexpr std::size_t kMostThreads = 256;

// Reads the trace at path; throws TraceError naming the line that breaks the
// format, or the file where it cannot be read.
Trace readTrace(const std::string& path);

// The most plain replays of the trace to run before a fault they were to
// show counts as not shown: one where one thread made the calls,
// kMostReplays where threads met, since a race may go either way.
constexpr int kMostReplays = 3;
int replaysNeeded(const Trace& played);

} // namespace trace
