#include "fxhost/trace/replayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "fxhost/protocol/protocol.h"
#include "fxhost/trace/pointerkinds.h"
#include "fxhost/trace/traceformat.h"
#include "fxhost/window/hostwindows.h"
#include "fxhost/window/sizerequest.h"
#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace trace {
namespace {
// Makes a call into the plug-in as a host's C call site does: an exception
// the plug-in lets out ends the process, as it would end the host's, rather
// than reaching the replay's own error handling.
template <typename Call> auto intoPlugin(Call call) noexcept { return call(); }

// Bytes after a buffer the plug-in writes into, so that a write past it
// shows. They hold a byte of their own, other than the buffer's fill and
// other than the checks' guards, so that a plug-in that behaves only where
// it meets fxhost's guard bytes behaves here as in any host.
constexpr std::size_t kBufferGuard = 16;
// How long the host's windows are looked after following an idle call, and
// after one of them goes: the pace at which a host idles its editors, which
// a toolkit's own threads keep up with.
constexpr int kReplayIdleMilliseconds = 30;
unsigned char guardByte(unsigned char fill) noexcept { return fill == 0xC3 ? 0x3C : 0xC3; }

// Sample patterns: the mark of an output sample not written (a NaN no
// arithmetic gives), and what fills buffers past their blocks (a tiny
// normal number, not the one the checks' guards hold, for the same reason
// as the bytes past a buffer).
template <typename Sample> struct Marks;
template <> struct Marks<float> {
    using Bits = std::uint32_t;
    static constexpr Bits unwritten = 0x7FA5A5A5u;
    static constexpr Bits guard = 0x1C3C3C3Cu;
};
template <> struct Marks<double> {
    using Bits = std::uint64_t;
    static constexpr Bits unwritten = 0x7FF4A5A5A5A5A5A5ull;
    static constexpr Bits guard = 0x3C3C3C3C3C3C3C3Cull;
};

// Copies the bits unchanged; a conversion from the integer would give its numeric value instead.
template <typename Sample> Sample ofBits(typename Marks<Sample>::Bits bits) {
    Sample value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares bits, not values: the unwritten mark is a NaN, which == finds unequal even to itself.
template <typename Sample> bool same(Sample a, Sample b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Bytes in storage aligned for any record.
class Bytes {
public:
    // Rounds up to whole 8-byte words and adds one: size 5 gives 12 / 8 + 1 = 2 words, and size 0
    // still gives one, so data() is never null. The fill covers the spare bytes too.
    Bytes(std::size_t size, unsigned char fill)
        : words((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t) + 1) {
        std::memset(words.data(), fill, words.size() * sizeof(std::uint64_t));
    }
    // The fill of 0 leaves at least 8 zero bytes after the copied ones.
    explicit Bytes(const std::string& bytes) : Bytes(bytes.size(), 0) {
        std::memcpy(data(), bytes.data(), bytes.size());
    }
    unsigned char* data() noexcept { return reinterpret_cast<unsigned char*>(words.data()); }

private:
    std::vector<std::uint64_t> words;
};

struct Instance {
    HostRecorder recorder;
    std::optional<HostRecorder::PausedCalls> paused;
    AEffect* record = nullptr;
    SizeRequest sizes;
    // The host's window its editor was last opened in (-1: none), and the
    // requests already applied to it.
    int parent = -1;
    int applied = 0;
};

// The host callback of the replay: it answers as the trace recorded, and
// keeps the size an editor asks for, which the host applies to the editor's
// window at its next idle, as the check's host does. The record's user
// holds the instance's requests.
VstIntPtr VSTCALLBACK replayCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     VstIntPtr value, void* ptr, float opt) {
    SizeRequest::note(effect, opcode, index, value);
    return HostRecorder::callback(effect, opcode, index, value, ptr, opt);
}

class Player {
public:
    Player(const Trace& trace, const PluginLibrary& library, const ReplayReport& report)
        : trace(trace), entry(library.entry()), report(report) {}

    // Each thread's calls on a thread of its own, the first thread's on the
    // calling one; every call waits for the calls before it in the trace to
    // have begun and for the call it is to come after to have returned.
    void play() {
        // A probe that ended without running anything of its own (_exit, a
        // kill from outside) leaves a trace of its header alone: there is
        // nothing to show, so no replay can say the fault is not there.
        if (trace.calls.empty()) throw HostError("the trace holds no calls");
        // Holds indices into trace.calls, in trace order within each thread. The map sorts by
        // thread number, so begin() is the group with the lowest one.
        std::map<int, std::vector<std::size_t>> byThread;
        std::size_t created = 0;
        for (std::size_t k = 0; k < trace.calls.size(); ++k) {
            byThread[trace.calls[k].thread].push_back(k);
            if (trace.calls[k].kind == TraceCall::Kind::created) ++created;
        }
        // Sized before any thread starts, so that create only fills a slot and the vector never
        // reallocates while another thread reads it. An instance number not below the count of
        // entry calls makes at() throw.
        instances.resize(created);
        returned.assign(trace.calls.size(), false);
        std::vector<std::thread> others;
        for (auto group = std::next(byThread.begin()); group != byThread.end(); ++group) {
            // calls refers into byThread, which outlives the threads because they are joined
            // below.
            others.emplace_back([this, &calls = group->second] { playEach(calls); });
        }
        playEach(byThread.begin()->second);
        // playEach catches what make throws, so a failed call cannot skip the joins; once they are
        // done, failure can be read without the lock.
        for (std::thread& other : others) other.join();
        if (failure) std::rethrow_exception(failure);
    }

private:
    static std::string describe(const TraceCall& call) {
        const std::string line = "line " + std::to_string(call.line) + ": ";
        switch (call.kind) {
        case TraceCall::Kind::created: return line + "the entry, instance " + instanceName(call);
        case TraceCall::Kind::dispatch:
            return line + "dispatch opcode " + std::to_string(call.opcode) + ", index " +
                   std::to_string(call.index) + ", instance " + instanceName(call);
        case TraceCall::Kind::process:
            return line + call.entry + ", block of " + std::to_string(call.frames) +
                   " frames, instance " + instanceName(call);
        case TraceCall::Kind::set:
            return line + "setParameter(" + std::to_string(call.index) + "), instance " +
                   instanceName(call);
        case TraceCall::Kind::get:
            return line + "getParameter(" + std::to_string(call.index) + "), instance " +
                   instanceName(call);
        case TraceCall::Kind::window:
            return line + "the host's window " + std::to_string(call.instance) + " made";
        case TraceCall::Kind::unwindow:
            return line + "the host's window " + std::to_string(call.instance) + " destroyed";
        case TraceCall::Kind::input:
            return line + call.entry + " input to the host's window " +
                   std::to_string(call.instance);
        }
        return line;
    }
    static std::string instanceName(const TraceCall& call) { return std::to_string(call.instance); }

    AEffect* recordOf(const TraceCall& call) const {
        return instances.at(static_cast<std::size_t>(call.instance))->record;
    }

    void answerAs(HostRecorder& recorder, int instance) const {
        const auto found = trace.answers.find(instance);
        if (found == trace.answers.end()) return;
        for (const auto& [opcode, answer] : found->second) {
            recorder.answer(opcode, static_cast<VstIntPtr>(answer));
        }
    }

    void create(const TraceCall& call) {
        auto instance = std::make_unique<Instance>();
        answerAs(instance->recorder, -1);
        answerAs(instance->recorder, call.instance);
        instance->paused.emplace(instance->recorder);
        {
            const HostRecorder::EntryCall entering(instance->recorder);
            instance->record = intoPlugin(
                [&] { return entry.function(call.callback ? replayCallback : nullptr); });
        }
        if (!instance->record) throw PluginLoadError("the plug-in's entry answered no record");
        if (instance->record->magic != kEffectMagic) {
            throw PluginLoadError("the effect record's magic is not 'VstP'");
        }
        instance->recorder.attach(instance->record);
        instance->record->user = &instance->sizes;
        instances.at(static_cast<std::size_t>(call.instance)) = std::move(instance);
    }

    void dispatch(const TraceCall& call, const std::string& where) {
        AEffect* record = recordOf(call);
        VstIntPtr value = static_cast<VstIntPtr>(call.value);
        const auto send = [&](void* ptr) {
            return intoPlugin([&] {
                return record->dispatcher(record, call.opcode, call.index, value, ptr, call.opt);
            });
        };
        if (call.pointer == kNone) {
            send(nullptr);
        } else if (call.pointer == kText) {
            std::string text = call.data[0];
            send(text.data());
        } else if (call.pointer == kBytes) {
            Bytes bytes(call.data[0]);
            send(bytes.data());
        } else if (call.pointer == kArrangements) {
            Bytes in(call.data[0]);
            Bytes out(call.data[1]);
            value = reinterpret_cast<VstIntPtr>(in.data());
            send(out.data());
        } else if (call.pointer == kEvents) {
            if (call.data[0] != "0") {
                throw HostError(where + ": a replay passes no events yet, and the trace holds " +
                                call.data[0]);
            }
            Bytes events(bufferBytes(effProcessEvents), 0);
            send(events.data());
        } else if (call.pointer == kWindowed) {
            const int window = std::stoi(call.data[0]);
            instances.at(static_cast<std::size_t>(call.instance))->parent = window;
            send(parents.at(window)->handle());
        } else if (call.pointer == kPlaces) {
            void* places[2] = {nullptr, nullptr};
            value = reinterpret_cast<VstIntPtr>(&places[0]);
            send(&places[1]);
        } else {
            buffer(call, where, send);
        }
    }

    template <typename Send>
    void buffer(const TraceCall& call, const std::string& where, const Send& send) {
        // data[0] is the size in bytes, and data[1] starts with the byte that fills the buffer
        // before the call.
        const auto size = static_cast<std::size_t>(probe::wholeNumber(call.data[0]));
        const auto fill = static_cast<unsigned char>(call.data[1][0]);
        Bytes bytes(size + kBufferGuard, fill);
        const unsigned char guard = guardByte(fill);
        std::memset(bytes.data() + size, guard, kBufferGuard);
        send(bytes.data());
        const unsigned char* data = bytes.data();
        // Runs from the last guard byte down, so the first mismatch is the farthest one: in a
        // 256-byte buffer a changed byte 259 reports 259 - 256 + 1 = 4 bytes. The count reaches 16
        // at most, the length of the guard.
        for (std::size_t k = size + kBufferGuard; k-- > size;) {
            if (data[k] != guard) {
                report.fault(where, "wrote " + std::to_string(k - size + 1) + " bytes past the " +
                                        std::to_string(size) + "-byte buffer");
                return;
            }
        }
        if (!givesText(call.opcode)) return;
        const void* terminator = std::memchr(data, 0, size);
        // No zero byte within the size is a fault only if some byte differs from the fill; a
        // plug-in that left the buffer alone gave no text, which is passed over.
        if (!terminator) {
            bool written = false;
            for (std::size_t k = 0; k < size && !written; ++k) written = data[k] != fill;
            if (written) {
                report.fault(where, "left its text without a terminator in the " +
                                        std::to_string(size) + "-byte buffer");
            }
            return;
        }
        // The terminator was found within the size, so the data can be read as a C string.
        report.gave(where, reinterpret_cast<const char*>(data));
    }

    void process(const TraceCall& call, const std::string& where) {
        if (call.entry == kDoubleReplacing) {
            processBlock<double>(call, where);
        } else {
            processBlock<float>(call, where);
        }
    }

    // Plays one block in the sample type of its entry. Each channel holds capacity samples, of
    // which the first frames are the block and the rest, on the output side, carry the guard
    // pattern. After the call it looks for writes past the block, samples not written, results
    // that are not finite and changed inputs.
    template <typename Sample> void processBlock(const TraceCall& call, const std::string& where) {
        AEffect* record = recordOf(call);
        const auto frames = static_cast<std::size_t>(call.frames);
        const bool accumulating = call.entry == kAccumulating;
        const Sample guard = ofBits<Sample>(Marks<Sample>::guard);
        const Sample unwritten = ofBits<Sample>(Marks<Sample>::unwritten);
        std::vector<std::vector<Sample>> in;
        bool finite = true;
        for (int id : call.inputs) {
            const std::string& bytes = trace.audio.at(id).bytes;
            std::vector<Sample>& channel = in.emplace_back(call.capacity, guard);
            std::memcpy(channel.data(), bytes.data(), bytes.size());
            // One infinite or NaN input sample in any channel clears finite, and the outputs are
            // then not blamed for what they may have inherited. With no inputs it stays true.
            for (std::size_t k = 0; k < frames; ++k) finite = finite && std::isfinite(channel[k]);
        }
        // A copy from before the call, which the inputs are compared with at the end.
        const std::vector<std::vector<Sample>> given = in;
        std::vector<std::vector<Sample>> out(static_cast<std::size_t>(call.outputs),
                                             std::vector<Sample>(call.capacity, guard));
        for (auto& channel : out) {
            // An accumulating entry adds to what the output holds, so it has to start from
            // silence; any other gets the unwritten mark, which shows the samples it skipped.
            std::fill(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(frames),
                      accumulating ? Sample(0) : unwritten);
        }
        std::vector<Sample*> inPointers;
        std::vector<Sample*> outPointers;
        for (auto& channel : in) inPointers.push_back(channel.data());
        for (auto& channel : out) outPointers.push_back(channel.data());
        if constexpr (std::is_same_v<Sample, double>) {
            // A missing entry is reported as a fault rather than called through a null pointer,
            // and the replay goes on with the next call.
            if (!record->processDoubleReplacing) {
                report.fault(where, "the record has no processDoubleReplacing");
                return;
            }
            intoPlugin([&] {
                record->processDoubleReplacing(record, inPointers.data(), outPointers.data(),
                                               call.frames);
            });
        } else {
            const auto entryPoint = accumulating ? record->process : record->processReplacing;
            if (!entryPoint) {
                report.fault(where, "the record has no " + call.entry + " entry");
                return;
            }
            intoPlugin(
                [&] { entryPoint(record, inPointers.data(), outPointers.data(), call.frames); });
        }
        for (std::size_t c = 0; c < out.size(); ++c) {
            const std::string output = "output " + std::to_string(c);
            // Searches from the end for the farthest sample changed: with 64 frames and a capacity
            // of 80, a change at index 66 reports 66 - 64 + 1 = 3 samples past the block.
            for (std::size_t k = call.capacity; k-- > frames;) {
                if (!same(out[c][k], guard)) {
                    const std::size_t past = k - frames + 1;
                    report.fault(where, output + " was written " + std::to_string(past) +
                                            (past == 1 ? " sample" : " samples") +
                                            " past the block of " + std::to_string(frames) +
                                            " frames");
                    break;
                }
            }
            // Stops at the first bad sample, so one channel yields at most one report here,
            // however many samples are bad. The mark is tested before finiteness, because it is a
            // NaN itself and would otherwise be reported as not finite.
            for (std::size_t k = 0; k < frames; ++k) {
                if (!accumulating && same(out[c][k], unwritten)) {
                    report.fault(where,
                                 output + " sample " + std::to_string(k) + " was not written");
                    break;
                }
                if (finite && !std::isfinite(out[c][k])) {
                    report.fault(where, output + " sample " + std::to_string(k) + " is not finite");
                    break;
                }
            }
        }
        for (std::size_t c = 0; c < in.size(); ++c) {
            // Compares bytes over the whole capacity, so a change past the block shows too and a
            // NaN the plug-in left alone counts as equal.
            if (std::memcmp(in[c].data(), given[c].data(), call.capacity * sizeof(Sample)) != 0) {
                report.fault(where, "input " + std::to_string(c) + " was changed");
            }
        }
    }

    // Runs on each thread with that thread's calls. The calls begin in trace order but may overlap
    // across threads, as the mutex is not held while make runs.
    void playEach(const std::vector<std::size_t>& calls) {
        for (std::size_t k : calls) {
            const TraceCall& call = trace.calls[k];
            // A call begins once the calls before it began; an entry call
            // counts as begun once it returned, as the trace wrote it then.
            const bool entryCall = call.kind == TraceCall::Kind::created;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With after = 3, call 5 waits until calls 0 to 4 have begun and call 3 has
                // returned, while call 4 may still be running on another thread. A failure ends
                // the wait as well; otherwise threads whose turn can no longer come would block
                // for good.
                turn.wait(lock, [&] {
                    return failure ||
                           (begun == k &&
                            (call.after < 0 || returned[static_cast<std::size_t>(call.after)]));
                });
                if (failure) return;
                // Counted before the call is made, so that the next one can overlap it. An entry
                // call is counted below instead, which keeps later calls from using an instance
                // before create has stored it.
                if (!entryCall) ++begun;
            }
            // Wakes all waiting threads, since only the one that holds the next call can go on and
            // notify_one might pick another.
            turn.notify_all();
            try {
                make(call);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                // Kept for play to rethrow: an exception that left a std::thread would end the
                // process.
                failure = std::current_exception();
                turn.notify_all();
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                returned[k] = true;
                if (entryCall) ++begun;
            }
            turn.notify_all();
        }
    }

    void make(const TraceCall& call) {
        const std::string where = describe(call);
        report.step(where);
        switch (call.kind) {
        case TraceCall::Kind::created: create(call); break;
        case TraceCall::Kind::dispatch:
            if (call.opcode == effEditIdle) applySize(call, where);
            dispatch(call, where);
            if (call.opcode == effEditIdle && windows) windows->pump(kReplayIdleMilliseconds);
            break;
        case TraceCall::Kind::window: {
            if (!windows) {
                std::string why;
                windows = HostWindows::connect(why);
                if (!windows) throw HostError(where + ": the trace makes a window, and " + why);
            }
            parents[call.instance] =
                windows->parent(call.index, static_cast<int>(call.value), "replay");
            break;
        }
        case TraceCall::Kind::unwindow:
            parents.erase(call.instance);
            windows->pump(kReplayIdleMilliseconds);
            break;
        case TraceCall::Kind::input: {
            WindowInput input{WindowInput::Kind::move, call.index, static_cast<int>(call.value),
                              call.opcode};
            inputKindNamed(call.entry, input.kind);
            const auto parent = parents.find(call.instance);
            if (parent == parents.end() || !parent->second->send(input)) {
                throw HostError(where + ": the input cannot be sent (it needs XTest on X11; on "
                                        "Windows, a desktop that takes SendInput)");
            }
            windows->pump(0);
            break;
        }
        case TraceCall::Kind::process: process(call, where); break;
        case TraceCall::Kind::set: {
            AEffect* record = recordOf(call);
            intoPlugin([&] { record->setParameter(record, call.index, call.opt); });
            break;
        }
        case TraceCall::Kind::get: {
            AEffect* record = recordOf(call);
            intoPlugin([&] { return record->getParameter(record, call.index); });
            break;
        }
        }
    }

    // Resizes the window the instance's editor is open in to the size it
    // last asked for, where it asked since the last idle call.
    void applySize(const TraceCall& call, const std::string& where) {
        Instance& instance = *instances.at(static_cast<std::size_t>(call.instance));
        const int asked = instance.sizes.count.load();
        const auto parent = parents.find(instance.parent);
        if (asked == instance.applied || parent == parents.end()) return;
        instance.applied = asked;
        const int width = instance.sizes.width.load();
        const int height = instance.sizes.height.load();
        report.step(where + ": the host's window " + std::to_string(instance.parent) +
                    " resized to " + std::to_string(width) + " by " + std::to_string(height) +
                    ", as the plug-in asked");
        parent->second->resize(width, height);
    }

    const Trace& trace;
    EntryPoint entry;
    const ReplayReport& report;
    std::vector<std::unique_ptr<Instance>> instances;
    // The host's windows, made where the trace made them, on its thread.
    std::unique_ptr<HostWindows> windows;
    std::map<int, std::unique_ptr<ParentWindow>> parents;
    // Guards begun, returned and failure. returned needs it even for different calls, because a
    // vector<bool> packs several flags into one byte.
    std::mutex mutex;
    std::condition_variable turn;
    // The index of the next call that may begin, as calls begin strictly in trace order.
    std::size_t begun = 0;
    std::vector<bool> returned;
    std::exception_ptr failure;
};
} // namespace

// Returns once every call was made, whatever faults were reported; throws what stopped the replay
// otherwise.
void replay(const Trace& trace, const PluginLibrary& library, const ReplayReport& report) {
    Player(trace, library, report).play();
}

} // namespace trace
