// The trace of a check's calls. Lines are kept in memory and go to the file
// in large writes, when the writer goes and whenever writeOut is called: the
// probe calls it when a crash or its time limit ends the process, so that
// the trace stands then too, its last line the call that did not come back.
// Input audio goes in once per distinct buffer, each later process call
// naming it. The writer's own work inside an audio call is not counted by
// the real-time watch.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/callobserver.h"

class TraceWriter : public CallObserver {
public:
    // Creates the file and writes the heading; throws HostError when it
    // cannot be written.
    TraceWriter(const std::string& path, const std::string& plugin, VstInt32 shellId,
                const std::string& check);
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Writes what is kept to the file. Safe while another thread makes a
    // call, and from a crash handler: where the lock stays taken (a thread
    // stopped inside the writer), it gives up after a moment rather than
    // write lines half made.
    void writeOut() noexcept;

    void creating(bool callback) override;
    void created(const AEffect* record) override;
    void dispatching(const AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                     const void* ptr, float opt) override;
    void processing(const AEffect* record, ProcessEntry entry, void* const* inputs,
                    void* const* outputs, VstInt32 frames, std::size_t capacity) override;
    void settingParameter(const AEffect* record, VstInt32 index, float value) override;
    void gettingParameter(const AEffect* record, VstInt32 index) override;
    void returned() override;
    void answered(const AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                  VstIntPtr answer) override;
    void madeWindow(const void* handle, int width, int height) override;
    void destroyedWindow(const void* handle) override;
    void sentInput(const void* handle, const char* kind, int x, int y, int detail) override;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };

    // What the writer knows of a thread that made calls.
    struct Thread {
        int number;
        // The call it is in or was last in, by its number among the calls.
        long long call = -1;
        // The last call of another thread it was written to wait for.
        long long waited = -1;
        // The instance its entry call is creating.
        int creating = -1;
    };

    // The line's name, then the instance and the thread, then values; for
    // a call, first the "after" line where a call of another thread
    // returned since this thread last waited for one: the latest of them. The caller holds the
    // lock.
    void write(const char* name, const std::string& instance, std::vector<std::string> values,
               bool call = true);
    // The record's instance number, or - for a record not created through
    // the entry (inside the entry, none yet).
    std::string instanceOf(const AEffect* record) const;
    Thread& thread();
    // The thread's call returned; the caller holds the lock.
    void noteReturn(const Thread& returning);
    // Adds text to what is kept, writing it out once there is much; the
    // caller holds the lock.
    void keep(const std::string& text);
    // Writes what is kept; the caller holds the lock.
    void writeKept() noexcept;
    // The ID of the samples, written first where they are new; the caller
    // holds the lock.
    std::string audioId(const char* kind, std::string bytes);

    std::mutex mutex;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string kept;
    std::map<const AEffect*, int> instances;
    int instancesMade = 0;
    std::map<std::thread::id, Thread> threads;
    long long calls = 0;
    // The call each thread (by its number) last returned from.
    std::vector<long long> lastReturned;
    std::unordered_map<std::string, int> audio;
    // The host's windows by handle, numbered in the order they were made.
    std::map<const void*, int> windows;
    int windowsMade = 0;
};
