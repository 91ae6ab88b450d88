// The trace of a check's calls, written to its file a line at a time and
// flushed after each, so that it stands when the plug-in crashes mid-call.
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
    // The ID of the samples, written first where they are new; the caller
    // holds the lock.
    std::string audioId(const char* kind, std::string bytes);

    std::mutex mutex;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::map<const AEffect*, int> instances;
    int instancesMade = 0;
    std::map<std::thread::id, Thread> threads;
    long long calls = 0;
    // The call each thread (by its number) last returned from.
    std::vector<long long> lastReturned;
    std::unordered_map<std::string, int> audio;
};
