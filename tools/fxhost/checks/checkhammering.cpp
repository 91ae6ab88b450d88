// Parameters changed at random from a second thread as fast as it goes,
// every parameter (those that rebuild the channel layout too), while the
// first processes blocks: far beyond what hosts do. The outputs must still
// be written all through each block and stay finite.
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

#include "fxhost/checks/blockrun.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/runningeffect.h"

namespace {
constexpr VstInt32 kHammerBlock = 256;
constexpr int kHammerBlocks = 2000;

// Sets random parameters to random values, over and over, until told to
// stop; stops and joins when it goes, whatever happens on the processing
// side.
class ParameterWriter {
public:
    ParameterWriter(const HostedEffect& effect, std::uint32_t seed)
        : thread([this, &effect, seed] { run(effect, seed); }) {
        while (!started.load()) std::this_thread::yield();
    }
    ~ParameterWriter() {
        stop.store(true);
        thread.join();
    }
    long long writes() const noexcept { return made.load(); }

private:
    void run(const HostedEffect& effect, std::uint32_t seed) {
        started.store(true);
        const VstInt32 count = effect.record()->numParams;
        if (count == 0) return;
        std::mt19937 random(seed);
        std::uniform_int_distribution<VstInt32> index(0, count - 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        while (!stop.load()) {
            const VstInt32 chosen = index(random);
            effect.setParameter(chosen, value(random));
            effect.getParameter(chosen);
            made.fetch_add(1);
        }
    }

    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    std::atomic<long long> made{0};
    std::thread thread;
};
} // namespace

std::string checkHammering(const PluginLibrary& library, Findings& findings) {
    const RunningEffect running(library, kCheckSampleRate, kHammerBlock);
    long long writes = 0;
    {
        BlockRun<float> blocks(kHammerBlock);
        ParameterWriter writer(running.effect(), findings.settings().seed);
        for (int b = 0; b < kHammerBlocks; ++b) {
            blocks.run(running.effect(), TestSignal::fullScale, kHammerBlock, findings,
                       ", while a second thread writes parameters");
        }
        writes = writer.writes();
    }
    return std::to_string(kHammerBlocks) + " blocks of " + std::to_string(kHammerBlock) +
           " frames while a second thread made " + std::to_string(writes) +
           " random parameter writes";
}
