// Parameters written while audio runs, as hosts write them: automation once
// per block from the audio thread, just before the block, and the host's
// interface thread at most once per block of audio (a few hundred times a
// second), moving a parameter picked at random as a user drags a control and
// reading the value and its display back as an editor does. One
// parameter is written by one of the two at a time, as in a host, where a
// parameter the user holds is not played by automation meanwhile: half the
// parameters are automated while the interface thread writes the others,
// then the other way round. A
// parameter that rebuilds the channel layout is written while the effect is
// off, and processing goes on with buffers for the new channel counts. The
// outputs must be written all through each block and stay finite.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "fxhost/checks/automation.h"
#include "fxhost/checks/blockrun.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/hostrecords.h"
#include "fxhost/checks/layout.h"
#include "fxhost/runningeffect.h"
#include <clipfx/opcodes.h>

namespace {
constexpr VstInt32 kRaceBlock = 256;
constexpr int kRaceBlocks = 2000;
// The most time each half may take: a plug-in whose every parameter write
// takes long (one that rebuilds itself) gets fewer blocks, not a timeout.
constexpr std::chrono::seconds kHalfBudget{8};
// How often the interface thread looks whether a block has passed.
constexpr std::chrono::microseconds kPoll{50};
// Blocks processed after each write of a layout parameter.
constexpr int kBlocksPerLayout = 8;

// The interface thread: once the audio thread has finished a block, it
// writes one parameter, reads it back and reads its display; it stops and
// joins when it goes.
class InterfaceThread {
public:
    InterfaceThread(const HostedEffect& effect, const std::vector<VstInt32>& parameters,
                    const std::atomic<int>& blocksDone, std::uint32_t seed)
        : thread([this, &effect, &parameters, &blocksDone, seed] {
              run(effect, parameters, blocksDone, seed);
          }) {}
    ~InterfaceThread() {
        stop.store(true);
        thread.join();
    }
    long writes() const noexcept { return count.load(); }

private:
    void run(const HostedEffect& effect, const std::vector<VstInt32>& parameters,
             const std::atomic<int>& blocksDone, std::uint32_t seed) {
        if (parameters.empty()) return;
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, parameters.size() - 1);
        int seen = blocksDone.load();
        while (!stop.load()) {
            const int done = blocksDone.load();
            if (done == seen) {
                std::this_thread::sleep_for(kPoll);
                continue;
            }
            seen = done;
            const VstInt32 index = parameters[pick(random)];
            effect.setParameter(index, automationValue(done, index));
            effect.getParameter(index);
            char display[kHostTextBytes] = {};
            effect.dispatch(effGetParamDisplay, index, 0, display);
            count.fetch_add(1);
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<long> count{0};
    std::thread thread;
};

// Switches the effect off, writes the parameter, and switches it on again,
// as a host answers a change of the channel layout.
void writeWhileOff(const RunningEffect& running, VstInt32 index, float value) {
    running.effect().dispatch(effStopProcess);
    running.effect().setActive(false);
    running.effect().setParameter(index, value);
    running.effect().setActive(true);
    running.effect().dispatch(effStartProcess);
}
} // namespace

std::string checkThreads(const PluginLibrary& library, Findings& findings) {
    const std::vector<bool> layout = layoutParameters(library, findings);
    const std::vector<VstInt32> steady = steadyParameters(layout);
    const RunningEffect running(library, kCheckSampleRate, kRaceBlock);
    const HostedEffect& effect = running.effect();
    std::atomic<int> blocksDone{0};
    long interfaceWrites = 0;
    for (std::size_t half = 0; half < 2; ++half) {
        std::vector<VstInt32> automated;
        std::vector<VstInt32> edited;
        for (std::size_t k = 0; k < steady.size(); ++k) {
            ((k + half) % 2 == 0 ? automated : edited).push_back(steady[k]);
        }
        BlockRun<float> blocks(kRaceBlock);
        const InterfaceThread interface(effect, edited, blocksDone, findings.settings().seed);
        const auto deadline = std::chrono::steady_clock::now() + kHalfBudget;
        for (int b = 0; b < kRaceBlocks / 2 && std::chrono::steady_clock::now() < deadline; ++b) {
            std::string after;
            if (!automated.empty()) {
                findings.step("automation before block " + std::to_string(blocksDone.load()));
                const VstInt32 index = automated[b % automated.size()];
                effect.setParameter(index, automationValue(b, index));
                after = ", after setParameter(" + std::to_string(index) + ") on the audio thread";
            }
            blocks.run(effect, TestSignal::fullScale, kRaceBlock, findings, after);
            blocksDone.fetch_add(1);
        }
        interfaceWrites += interface.writes();
    }
    const std::size_t layoutCount = layout.size() - steady.size();
    for (std::size_t index = 0; index < layout.size(); ++index) {
        if (!layout[index]) continue;
        for (float value : {0.0f, 1.0f, 0.5f}) {
            findings.step("layout parameter " + std::to_string(index) + " set while off");
            writeWhileOff(running, static_cast<VstInt32>(index), value);
            BlockRun<float> blocks(kRaceBlock);
            const std::string after =
                ", after setParameter(" + std::to_string(index) + ") while off";
            for (int b = 0; b < kBlocksPerLayout; ++b) {
                blocks.run(effect, TestSignal::fullScale, kRaceBlock, findings,
                           b == 0 ? after : "");
            }
        }
    }
    return std::to_string(blocksDone.load()) + " blocks of " + std::to_string(kRaceBlock) +
           " frames, each after one automation write on the audio thread, while the interface "
           "thread made " +
           std::to_string(interfaceWrites) + " writes" +
           (layoutCount ? "; parameters that rebuild the channel layout, written while off: " +
                              std::to_string(layoutCount)
                        : "");
}
