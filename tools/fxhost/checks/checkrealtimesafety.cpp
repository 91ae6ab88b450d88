// The audio calls made as a host makes them on its audio thread: each block
// one parameter written by automation and read back, then the block
// processed. Allocation or release of memory, a lock or wait, a sleep or
// blocking file, socket or pipe I/O inside them can stall the audio thread
// past its deadline; each is caught and reported with what was called. The
// plug-in's calls back to the host, and the plug-in's other threads, are not
// counted. The first call of each entry is judged apart from the blocks
// after it: what a plug-in or its runtime sets up once there (a static
// initialised on first use, a thread's own storage) is still an allocation or
// lock in an audio call, but one a host meets once, not block after block.
#include <algorithm>
#include <chrono>
#include <map>
#include <random>

#include "fxhost/checks/automation.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/guardedaudio.h"
#include "fxhost/checks/layout.h"
#include "fxhost/rtwatch/rtwatch.h"
#include "fxhost/runningeffect.h"
#include <clipfx/opcodes.h>

namespace {
constexpr VstInt32 kWatchedBlock = 256;
constexpr int kWatchedBlocks = 200;
// The most time the blocks of one precision may take: a plug-in whose every
// parameter write takes long gets fewer blocks, not a timeout.
constexpr std::chrono::seconds kBudget{5};

// The host's answer to the plug-in: fxhost's own work, not the plug-in's.
VstIntPtr VSTCALLBACK unwatchedCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                        VstIntPtr value, void* ptr, float opt) {
    const rtwatch::Pause pause;
    return HostRecorder::callback(effect, opcode, index, value, ptr, opt);
}

// What each audio call was caught calling, by the call's name.
using Caught = std::map<std::string, std::map<std::string, unsigned long>>;

// What the first call of each entry was caught calling, and what the blocks
// after it were.
struct Watched {
    Caught first;
    Caught steady;
};

// Makes the call, counting what it calls.
template <typename Call> void watched(Caught& caught, const char* entry, Call&& call) {
    rtwatch::arm();
    call();
    rtwatch::disarm();
    for (const rtwatch::Call& found : rtwatch::take()) caught[entry][found.name] += found.count;
}

// Answers how many blocks ran.
template <typename Sample>
int runBlocks(const RunningEffect& running, const std::vector<VstInt32>& steady, Watched& found) {
    const HostedEffect& effect = running.effect();
    const AEffect* const record = effect.record();
    GuardedAudio<Sample> audio(record->numInputs, record->numOutputs, kWatchedBlock);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto& channel : audio.inputChannels()) {
        std::generate(channel.data(), channel.data() + kWatchedBlock,
                      [&] { return static_cast<Sample>(unit(random) - 0.5f); });
    }
    const char* const entry =
        std::is_same_v<Sample, float> ? "processReplacing" : "processDoubleReplacing";
    const auto deadline = std::chrono::steady_clock::now() + kBudget;
    // Block -1 holds the first call of each entry on this thread.
    int b = -1;
    for (; b < kWatchedBlocks && std::chrono::steady_clock::now() < deadline; ++b) {
        Caught& caught = b < 0 ? found.first : found.steady;
        std::string after;
        if (!steady.empty()) {
            const VstInt32 index = steady[(b + 1) % steady.size()];
            const float value = automationValue(b + 1, index);
            watched(caught, "setParameter", [&] { effect.setParameter(index, value); });
            watched(caught, "getParameter", [&] { effect.getParameter(index); });
            after = ", after setParameter(" + std::to_string(index) + ") on the audio thread";
        }
        watched(caught, entry, [&] {
            if constexpr (std::is_same_v<Sample, float>) {
                effect.processReplacing(audio.inputs(), audio.outputs(), kWatchedBlock,
                                        audio.capacity());
            } else {
                effect.processDoubleReplacing(audio.inputs(), audio.outputs(), kWatchedBlock,
                                              audio.capacity());
            }
        });
        audio.requireInside(std::string(entry) + ", " +
                            (b >= 0 ? "block " + std::to_string(b) : std::string("first block")) +
                            " (" + std::to_string(kWatchedBlock) + " frames)" + after);
    }
    audio.requireInside(std::string(entry) + ", by block " + std::to_string(b),
                        GuardedAudio<Sample>::Extent::everywhere);
    return b;
}

std::string describe(const Caught& caught) {
    std::string text;
    for (const auto& [entry, calls] : caught) {
        std::vector<rtwatch::Call> list;
        for (const auto& [name, count] : calls) list.push_back({name.c_str(), count});
        text += (text.empty() ? "" : "; ") + entry + " called " + rtwatch::describe(list);
    }
    return text;
}

// What the first calls were caught calling that the blocks after them never
// called.
Caught firstOnly(const Watched& found) {
    Caught only;
    for (const auto& [entry, calls] : found.first) {
        const auto later = found.steady.find(entry);
        for (const auto& [name, count] : calls) {
            if (later == found.steady.end() || !later->second.count(name)) {
                only[entry][name] = count;
            }
        }
    }
    return only;
}
} // namespace

std::string checkRealtimeSafety(const PluginLibrary& library, Findings& findings) {
    if (!rtwatch::available()) return "the audio calls are not watched on this system";
    const bool watching = rtwatch::watch(library.native());
    const std::vector<VstInt32> steady = steadyParameters(layoutParameters(library, findings));
    const RunningEffect running(library, kCheckSampleRate, kWatchedBlock, {}, unwatchedCallback);
    Watched found;
    findings.step("blocks through processReplacing, watched");
    int blocks = runBlocks<float>(running, steady, found);
    const bool doubles = running.record()->flags & effFlagsCanDoubleReplacing;
    if (doubles) {
        running.effect().dispatch(effStopProcess);
        running.effect().setActive(false);
        running.effect().dispatch(effSetProcessPrecision, 0, kProcessPrecision64);
        running.effect().setActive(true);
        running.effect().dispatch(effStartProcess);
        findings.step("blocks through processDoubleReplacing, watched");
        blocks += runBlocks<double>(running, steady, found);
    }
    if (!found.steady.empty()) {
        findings.warn(describe(found.steady) + ", over " + std::to_string(blocks) + " blocks; " +
                      rtwatch::how());
    }
    if (const Caught once = firstOnly(found); !once.empty()) {
        findings.warn("in its first call only on the audio thread: " + describe(once) +
                      ", set up once rather than block after block; " + rtwatch::how());
    }
    const std::string calls = std::to_string(blocks) + " blocks of processReplacing" +
                              (doubles ? ", processDoubleReplacing" : "") +
                              (steady.empty() ? ""
                                              : " and setParameter and getParameter on the "
                                                "audio thread");
    if (!watching) return "ran " + calls + " unwatched, as CLIPFX_RTWATCH=off asks";
    return "no allocation, lock, wait, sleep or blocking I/O in " + calls + "; " + rtwatch::how();
}
