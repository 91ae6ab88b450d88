/*
 * Records the calls a host makes to a plug-in as lines of text, held in kept and written to the
 * file in large pieces. The observer methods lock the mutex, turn their arguments into words and
 * hand them to write, which adds the thread and, where threads met, an "after" line. A call's line
 * is made before the call and its return is noted separately, by created or returned; window and
 * input lines note theirs at once. Those returns, in lastReturned, are what other threads' later
 * calls are written to wait for.
 */
#include "fxhost/trace/tracewriter.h"

#include <chrono>
#include <cstring>

#include "fxhost/protocol/protocol.h"
#include "fxhost/rtwatch/rtwatch.h"
#include "fxhost/trace/pointerkinds.h"
#include "fxhost/trace/traceformat.h"
#include "host/hosterror.h"
#include <clipfx/opcodes.h>
#include <clipfx/speakers.h>

namespace {
// What is kept in memory before it is written out.
constexpr std::size_t kKeptBytes = 1 << 20;

std::string bytesAt(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// The bytes of a speaker arrangement, its speakers included.
std::string arrangementBytes(const void* data) {
    // A null arrangement becomes empty bytes, so the line still has both of its words.
    if (!data) return {};
    VstInt32 channels = 0;
    // The channel count is the second 32-bit field. It is needed first, because the length to copy
    // depends on it; a negative count is taken as 0.
    std::memcpy(&channels, static_cast<const char*>(data) + sizeof(VstInt32), sizeof channels);
    const std::size_t speakers = channels > 0 ? static_cast<std::size_t>(channels) : 0;
    return bytesAt(data, sizeof(VstSpeakerArrangement) + speakers * sizeof(VstSpeakerProperties));
}

// What the pointer of a dispatch passes, as KIND DATA...; value is written
// as 0 where it is a pointer too.
std::vector<std::string> pointerWords(VstInt32 opcode, VstIntPtr& value, const void* ptr) {
    using trace::PointerKind;
    const PointerKind kind = trace::pointerKind(opcode);
    // The address must be taken before value is cleared on the next step. It is cleared because an
    // address means nothing in a replay, and before the null test, so that this holds for a null
    // ptr too.
    const void* const valuePointer = reinterpret_cast<const void*>(value);
    if (kind == PointerKind::arrangements || kind == PointerKind::places) value = 0;
    if (!ptr) return {trace::kNone};
    switch (kind) {
    case PointerKind::text: return {trace::kText, static_cast<const char*>(ptr)};
    case PointerKind::chunk:
        // A chunk's length comes in value; 0 or less gives empty bytes.
        return {trace::kBytes,
                probe::hexOfBytes(bytesAt(ptr, value > 0 ? static_cast<std::size_t>(value) : 0))};
    case PointerKind::arrangements:
        return {trace::kArrangements, probe::hexOfBytes(arrangementBytes(valuePointer)),
                probe::hexOfBytes(arrangementBytes(ptr))};
    case PointerKind::events: {
        // Just the count of the list is recorded, read from its first 32 bits, not the events
        // themselves.
        VstInt32 count = 0;
        std::memcpy(&count, ptr, sizeof count);
        return {trace::kEvents, std::to_string(count)};
    }
    case PointerKind::places: return {trace::kPlaces};
    // Leaves the switch for the return below, which describes a buffer by its size and fill.
    case PointerKind::buffer: break;
    }
    // The size is looked up by opcode, and the buffer's first byte, read before the plug-in writes
    // to it, stands for the whole fill.
    return {trace::kBuffer, std::to_string(trace::bufferBytes(opcode)),
            probe::hexOfBytes(bytesAt(ptr, 1))};
}

// The reader refuses any other name for an entry, so a new ProcessEntry needs a name in
// traceformat.h and a case in both places.
const char* entryName(ProcessEntry entry) {
    switch (entry) {
    case ProcessEntry::accumulating: return trace::kAccumulating;
    case ProcessEntry::replacing: return trace::kReplacing;
    case ProcessEntry::doubleReplacing: return trace::kDoubleReplacing;
    }
    return "";
}
} // namespace

TraceWriter::TraceWriter(const std::string& path, const std::string& plugin, VstInt32 shellId,
                         const std::string& check)
    : file(std::fopen(path.c_str(), "wb")) {
    if (!file) throw HostError("cannot write the trace " + path);
    const std::string heading = probe::lineText(trace::kName, {std::to_string(trace::kVersion)}) +
                                probe::lineText(trace::kPlugin, {plugin}) +
                                probe::lineText(trace::kShell, {std::to_string(shellId)}) +
                                probe::lineText(trace::kCheck, {check});
    std::fputs(heading.c_str(), file.get());
    // Flushed at once, so that a crash before the first large write still leaves a trace with its
    // heading.
    std::fflush(file.get());
}

// The file is closed after this body has run, when the members are destroyed, so the kept lines
// still reach it.
TraceWriter::~TraceWriter() { writeOut(); }

void TraceWriter::writeOut() noexcept {
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    // A plain lock would wait for ever if its holder has stopped. This sleeps 1 ms after each of
    // 100 failed tries, about a tenth of a second in all, and returns at the next failure with the
    // file untouched.
    for (int tries = 0; !lock.try_lock(); ++tries) {
        if (tries == 100) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writeKept();
}

void TraceWriter::writeKept() noexcept {
    std::fwrite(kept.data(), 1, kept.size(), file.get());
    // The flush hands the bytes to the system, where they outlast a process that ends without
    // closing its files.
    std::fflush(file.get());
    kept.clear();
}

// Text comes in as whole lines and is written out after it was added, so a write does not split a
// line between two pieces.
void TraceWriter::keep(const std::string& text) {
    kept += text;
    if (kept.size() >= kKeptBytes) writeKept();
}

// The caller holds the lock. A new thread's number is the count of those known, so the first gets
// 0. The reference stays valid while other threads are added, as std::map does not move its
// entries.
TraceWriter::Thread& TraceWriter::thread() {
    const auto found = threads.find(std::this_thread::get_id());
    if (found != threads.end()) return found->second;
    Thread made;
    made.number = static_cast<int>(threads.size());
    return threads.emplace(std::this_thread::get_id(), made).first->second;
}

std::string TraceWriter::instanceOf(const AEffect* record) const {
    const auto instance = instances.find(record);
    return instance == instances.end() ? "-" : std::to_string(instance->second);
}

void TraceWriter::write(const char* name, const std::string& instance,
                        std::vector<std::string> values, bool call) {
    Thread& current = thread();
    std::string text;
    if (call) {
        long long latest = -1;
        // Finds the latest call that another thread has returned from. If thread 0 returned from
        // call 4 and thread 1 from call 6, thread 2's next call is preceded by "after 2 6". waited
        // is then 6, so no further such line comes until another thread returns from call 7 or
        // later.
        for (std::size_t other = 0; other < lastReturned.size(); ++other) {
            if (static_cast<int>(other) != current.number && lastReturned[other] > latest) {
                latest = lastReturned[other];
            }
        }
        if (latest > current.waited) {
            text = probe::lineText(trace::kAfter,
                                   {std::to_string(current.number), std::to_string(latest)});
            current.waited = latest;
        }
        // This number must equal the call's index in the reader's Trace::calls, which "after"
        // lines refer to; so each line written as a call takes one number, and host lines take
        // none.
        current.call = calls++;
    }
    values.insert(values.begin(), {instance, std::to_string(current.number)});
    text += probe::lineText(name, values);
    keep(text);
}

std::string TraceWriter::audioId(const char* kind, std::string bytes) {
    // The new ID is the count of buffers before this one is added; for bytes already known,
    // emplace changes nothing and gives the earlier ID.
    const auto [found, added] = audio.emplace(std::move(bytes), static_cast<int>(audio.size()));
    const std::string id = std::to_string(found->second);
    if (added) {
        // bytes was moved into the map, so the text is made from the key there.
        keep(probe::lineText(trace::kAudio, {id, kind, probe::hexOfBytes(found->first)}));
    }
    return id;
}

void TraceWriter::creating(bool callback) {
    // Taken before the lock and released after it, so that time spent waiting for the lock falls
    // within the pause too.
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    Thread& current = thread();
    // The number is given before the entry runs, when there is no record yet; the thread holds it
    // until created can tie it to one. An entry that returns null uses up its number as well, as
    // the reader counts each "new" line.
    current.creating = instancesMade++;
    write(trace::kNew, std::to_string(current.creating), {callback ? "1" : "0"});
}

void TraceWriter::created(const AEffect* record) {
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    // A record may come at the address of one closed before.
    if (record) instances[record] = thread().creating;
    // Noted for a null record too: the call came back, and other threads' calls may follow from
    // it.
    noteReturn(thread());
}

void TraceWriter::dispatching(const AEffect* record, VstInt32 opcode, VstInt32 index,
                              VstIntPtr value, const void* ptr, float opt) {
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    // Just effEditOpen passes a window. A handle that madeWindow did not report is described by
    // pointerWords like any other pointer.
    const auto window = opcode == effEditOpen ? windows.find(ptr) : windows.end();
    // This must come before values is built, since pointerWords may set value to 0.
    std::vector<std::string> pointer =
        window != windows.end()
            ? std::vector<std::string>{trace::kWindowed, std::to_string(window->second)}
            : pointerWords(opcode, value, ptr);
    std::vector<std::string> values{std::to_string(opcode), std::to_string(index),
                                    std::to_string(value), probe::floatBits(opt)};
    values.insert(values.end(), pointer.begin(), pointer.end());
    write(trace::kDispatch, instanceOf(record), std::move(values));
}

void TraceWriter::processing(const AEffect* record, ProcessEntry entry, void* const* inputs,
                             void* const* outputs, VstInt32 frames, std::size_t capacity) {
    const rtwatch::Pause pause;
    const bool doubles = entry == ProcessEntry::doubleReplacing;
    const std::size_t sampleBytes = doubles ? sizeof(double) : sizeof(float);
    const std::size_t blockBytes = frames > 0 ? static_cast<std::size_t>(frames) * sampleBytes : 0;
    // A null array counts as no channels, whatever the record says.
    const int inputCount = inputs ? record->numInputs : 0;
    const int outputCount = outputs ? record->numOutputs : 0;
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> values{entryName(entry), std::to_string(frames),
                                    std::to_string(capacity), std::to_string(outputCount)};
    for (int k = 0; k < inputCount; ++k) {
        // The samples are copied before the plug-in runs, as it may write over them. audioId keeps
        // a new buffer's line at once, which puts it ahead of the process line that names it.
        values.push_back(audioId(doubles ? "double" : "float", bytesAt(inputs[k], blockBytes)));
    }
    write(trace::kProcess, instanceOf(record), std::move(values));
}

void TraceWriter::settingParameter(const AEffect* record, VstInt32 index, float value) {
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    write(trace::kSet, instanceOf(record), {std::to_string(index), probe::floatBits(value)});
}

void TraceWriter::gettingParameter(const AEffect* record, VstInt32 index) {
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    write(trace::kGet, instanceOf(record), {std::to_string(index)});
}

void TraceWriter::answered(const AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                           VstIntPtr answer) {
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    write(trace::kHost, instanceOf(record),
          {std::to_string(opcode), std::to_string(index), std::to_string(value),
           std::to_string(answer)},
          false);
}

void TraceWriter::madeWindow(const void* handle, int width, int height) {
    const std::lock_guard<std::mutex> lock(mutex);
    const int number = windowsMade++;
    // A handle may come again after its window was destroyed; it then stands for the new number.
    windows[handle] = number;
    write(trace::kWindow, std::to_string(number), {std::to_string(width), std::to_string(height)});
    noteReturn(thread());
}

void TraceWriter::destroyedWindow(const void* handle) {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto window = windows.find(handle);
    // A window that was not reported has no number, and a line without one would be refused by the
    // reader, so nothing is written.
    if (window == windows.end()) return;
    write(trace::kUnwindow, std::to_string(window->second), {});
    // Erased after the line is made, which still needs the number.
    windows.erase(window);
    noteReturn(thread());
}

void TraceWriter::sentInput(const void* handle, const char* kind, int x, int y, int detail) {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto window = windows.find(handle);
    if (window == windows.end()) return;
    write(trace::kInput, std::to_string(window->second),
          {kind, std::to_string(x), std::to_string(y), std::to_string(detail)});
    noteReturn(thread());
}

void TraceWriter::returned() {
    const rtwatch::Pause pause;
    const std::lock_guard<std::mutex> lock(mutex);
    noteReturn(thread());
}

void TraceWriter::noteReturn(const Thread& returning) {
    const auto number = static_cast<std::size_t>(returning.number);
    // Threads that have not returned from a call stand at -1, which write does not count as a call
    // to wait for.
    if (lastReturned.size() <= number) lastReturned.resize(number + 1, -1);
    lastReturned[number] = returning.call;
}
