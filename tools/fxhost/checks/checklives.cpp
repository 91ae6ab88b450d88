// Thousands of instance lives, one after another: each is created, opened,
// switched on, given one block, switched off and closed. Far more than a
// host session does; resources a life does not give back run out here.
#include "fxhost/checks/blockrun.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/runningeffect.h"

namespace {
constexpr int kLives = 2000;
constexpr VstInt32 kLifeBlock = 64;
} // namespace

std::string checkLives(const PluginLibrary& library, Findings& findings) {
    BlockRun<float> blocks(kLifeBlock);
    for (int life = 0; life < kLives; ++life) {
        findings.step("life " + std::to_string(life + 1));
        const RunningEffect running(library, kCheckSampleRate, kLifeBlock);
        blocks.run(running.effect(), TestSignal::fullScale, kLifeBlock, findings);
    }
    return std::to_string(kLives) + " instances, one after another, each switched on, given a " +
           "block and closed";
}
