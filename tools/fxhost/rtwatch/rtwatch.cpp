#include <algorithm>
#include <atomic>
#include <cstring>

#include "fxhost/rtwatch/rtwatch.h"
#include "fxhost/rtwatch/watched.h"

namespace rtwatch {
namespace {
// Room for every function that is watched.
constexpr int kSlots = 64;

struct Slot {
    std::atomic<const char*> name{nullptr};
    std::atomic<unsigned long> count{0};
};

// What was caught. Globals, as the interposed functions that note calls are
// reached only by their symbols' names and carry no context.
Slot slots[kSlots];

// Static TLS of the executable where the format has it: reading it allocates
// nothing, also in the allocator's own entry points. Under Windows the hooks
// stand in front of the plug-in's imports only, so the probe's own allocator
// that emulated TLS uses is not watched.
#if defined(__ELF__)
thread_local bool armed __attribute__((tls_model("initial-exec"))) = false;
#else
thread_local bool armed = false;
#endif
} // namespace

void note(const char* name) noexcept {
    if (!armed) return;
    for (Slot& slot : slots) {
        const char* held = slot.name.load(std::memory_order_acquire);
        if (!held) {
            // One thread is armed at a time, so no other claims this slot.
            slot.name.store(name, std::memory_order_release);
            held = name;
        }
        if (held == name || std::strcmp(held, name) == 0) {
            slot.count.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
}

void arm() noexcept { armed = true; }
void disarm() noexcept { armed = false; }

Pause::Pause() noexcept : wasArmed(armed) { armed = false; }
Pause::~Pause() { armed = wasArmed; }

std::vector<Call> take() {
    const Pause pause;
    std::vector<Call> calls;
    for (Slot& slot : slots) {
        const char* name = slot.name.load(std::memory_order_acquire);
        const unsigned long count = slot.count.exchange(0, std::memory_order_relaxed);
        if (name && count > 0) calls.push_back({name, count});
    }
    std::stable_sort(calls.begin(), calls.end(),
                     [](const Call& a, const Call& b) { return a.count > b.count; });
    return calls;
}

std::string describe(const std::vector<Call>& calls) {
    std::string text;
    for (const Call& call : calls) {
        if (!text.empty()) text += ", ";
        text += std::string(call.name) + " (" + std::to_string(call.count) +
                (call.count == 1 ? " time)" : " times)");
    }
    return text;
}

#if defined(__linux__)
bool available() noexcept { return true; }

bool watch(void*) { return true; }

std::string how() {
    return "watched through the C library's and C++ runtime's functions, which the probe defines "
           "in front of theirs for every library: memory, locks, waits, sleeps, files, sockets "
           "and pipes";
}
#elif !defined(_WIN32)
bool available() noexcept { return false; }

bool watch(void*) { return false; }

std::string how() { return {}; }
#endif

} // namespace rtwatch
