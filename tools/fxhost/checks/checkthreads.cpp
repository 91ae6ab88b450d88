// Parameters written while audio runs, as hosts write them: automation once
// per block from the audio thread, just before the block, and the host's
// interface thread at most once per block of audio (a few hundred times a
// second), reading the value and its display back as an editor does. A
// parameter that rebuilds the channel layout is written while the effect is
// off, and processing goes on with buffers for the new channel counts. The
// outputs must be written all through each block and stay finite.
#include <atomic>
#include <random>
#include <thread>

#include "blockrun.h"
#include "checks.h"
#include "hostrecords.h"
#include "isolated.h"
#include "layout.h"
#include "runningeffect.h"
#include <clipfx/opcodes.h>

namespace {
constexpr VstInt32 kBlock = 256;
constexpr int kBlocks = 2000;
// Blocks processed after each write of a layout parameter.
constexpr int kBlocksPerLayout = 8;

// The interface thread: once the audio thread has finished a block, it
// writes one parameter, reads it back and reads its display; it stops and
// joins when it goes.
class InterfaceThread {
public:
    InterfaceThread(AEffect* record, const std::vector<VstInt32>& parameters,
                    const std::atomic<int>& blocksDone)
        : thread(
              [this, record, &parameters, &blocksDone] { run(record, parameters, blocksDone); }) {}
    ~InterfaceThread() {
        stop.store(true);
        thread.join();
    }
    long writes() const noexcept { return count.load(); }

private:
    void run(AEffect* record, const std::vector<VstInt32>& parameters,
             const std::atomic<int>& blocksDone) {
        if (parameters.empty()) return;
        std::mt19937 random(7);
        std::uniform_int_distribution<std::size_t> pick(0, parameters.size() - 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        int seen = blocksDone.load();
        while (!stop.load()) {
            const int done = blocksDone.load();
            if (done == seen) {
                std::this_thread::yield();
                continue;
            }
            seen = done;
            const VstInt32 index = parameters[pick(random)];
            record->setParameter(record, index, value(random));
            record->getParameter(record, index);
            char display[kHostTextBytes] = {};
            record->dispatcher(record, effGetParamDisplay, index, 0, display, 0.0f);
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

std::string checkThreads(const PluginLibrary& library, Findings&) {
    const std::vector<bool> layout = layoutParameters(library);
    const std::vector<VstInt32> steady = steadyParameters(layout);
    const RunningEffect running(library, kCheckSampleRate, kBlock);
    AEffect* const record = running.record();
    std::atomic<int> blocksDone{0};
    long interfaceWrites = 0;
    {
        const InterfaceThread interface(record, steady, blocksDone);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int b = 0; b < kBlocks; ++b) {
            if (!steady.empty()) {
                checkStep("automation before block " + std::to_string(b));
                record->setParameter(record, steady[b % steady.size()], value(random));
            }
            runGuardedBlock<float>(record, TestSignal::fullScale, kBlock);
            blocksDone.store(b + 1);
        }
        interfaceWrites = interface.writes();
    }
    const std::size_t layoutCount = layout.size() - steady.size();
    for (std::size_t index = 0; index < layout.size(); ++index) {
        if (!layout[index]) continue;
        for (float value : {0.0f, 1.0f, 0.5f}) {
            checkStep("layout parameter " + std::to_string(index) + " set while off");
            writeWhileOff(running, static_cast<VstInt32>(index), value);
            for (int b = 0; b < kBlocksPerLayout; ++b) {
                runGuardedBlock<float>(record, TestSignal::fullScale, kBlock);
            }
        }
    }
    return std::to_string(kBlocks) + " blocks of " + std::to_string(kBlock) +
           " frames, each after one automation write on the audio thread, while the interface "
           "thread made " +
           std::to_string(interfaceWrites) + " writes" +
           (layoutCount ? "; " + std::to_string(layoutCount) +
                              " parameters that rebuild the channel layout written while off"
                        : "");
}
