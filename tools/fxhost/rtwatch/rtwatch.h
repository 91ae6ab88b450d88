// Watching the audio thread for calls that can block it: while a thread is
// armed, every allocation or release of memory, lock or wait, sleep and
// blocking file, socket or pipe call that thread makes is counted by the name
// of what was called. Calls of other threads, and of an armed thread while
// it is paused, are not counted. On Linux the probe defines the watched
// functions in front of the C library's; on Windows the import tables of the
// plug-in's modules are patched (watch); elsewhere nothing is watched.
#pragma once

#include <string>
#include <vector>

namespace rtwatch {

struct Call {
    const char* name;
    unsigned long count;
};

// Whether this build watches anything.
bool available() noexcept;

// Watches the calls of the loaded library with that native handle (a module
// handle under Windows, where its import tables are patched, and those of
// the libraries it loads); answers false where a Windows probe was told not
// to watch (CLIPFX_RTWATCH=off in its environment: the baseline of the
// watcher's cost).
bool watch(void* library);

// How the calls are watched, for a host to read.
std::string how();

// Starts counting the calling thread's calls, until disarm().
void arm() noexcept;
void disarm() noexcept;

// While alive, the calling thread's calls are not counted: for the host's
// own work inside an audio call, such as answering the plug-in's callback.
class Pause {
public:
    Pause() noexcept;
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

private:
    bool wasArmed;
};

// The calls counted since the last take, most frequent first; the counts
// start again from zero.
std::vector<Call> take();

// The calls as a host reads them: "malloc (64 times), free (64 times)".
std::string describe(const std::vector<Call>& calls);

} // namespace rtwatch
