// How many times faster than real time the plug-in processes noise, for a
// small, a middling and the largest announced block size, judged
// (checks/speed.h). Each block is timed on its own and the median taken, so
// that a machine busy with other work (which stretches some blocks, not
// most) does not decide the verdict.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/guardedaudio.h"
#include "fxhost/checks/speed.h"
#include "fxhost/runningeffect.h"

namespace {
constexpr VstInt32 kBlockSizes[] = {32, 256, kCheckMaxBlock};
// Audio timed per block size, in seconds, and the fewest blocks timed.
constexpr double kSeconds = 1.0;
constexpr int kMinBlocks = 101;

// The median over the blocks of the block's audio time over its processing
// time.
double medianFactor(const RunningEffect& running, VstInt32 block, std::uint32_t seed) {
    const HostedEffect& effect = running.effect();
    const AEffect* const record = effect.record();
    GuardedAudio<float> audio(record->numInputs, record->numOutputs, block);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& channel : audio.inputChannels()) {
        std::generate(channel.data(), channel.data() + block, [&] { return noise(random); });
    }
    const int blocks =
        std::max(kMinBlocks, static_cast<int>(kSeconds * kCheckSampleRate / block) + 1);
    std::vector<double> seconds(static_cast<std::size_t>(blocks));
    const std::string call = "processReplacing, block of " + std::to_string(block) + " frames";
    effect.processReplacing(audio.inputs(), audio.outputs(), block, audio.capacity());
    audio.requireInside(call, GuardedAudio<float>::Extent::everywhere);
    for (double& taken : seconds) {
        taken = std::chrono::duration<double>(effect.timedProcessReplacing(audio.inputs(),
                                                                           audio.outputs(), block,
                                                                           audio.capacity()))
                    .count();
        audio.requireInside(call);
    }
    audio.requireInside(call, GuardedAudio<float>::Extent::everywhere);
    std::nth_element(seconds.begin(), seconds.begin() + blocks / 2, seconds.end());
    return block / kCheckSampleRate / std::max(seconds[blocks / 2], 1e-9);
}
} // namespace

std::string checkRealtime(const PluginLibrary& library, Findings& findings) {
    const RunningEffect running(library, kCheckSampleRate, kCheckMaxBlock);
    std::vector<BlockSpeed> speeds;
    for (VstInt32 block : kBlockSizes) {
        findings.step("block of " + std::to_string(block) + " frames");
        speeds.push_back({block, medianFactor(running, block, findings.settings().seed)});
    }
    const SpeedVerdict verdict = judgeSpeed(speeds);
    if (verdict.level == SpeedVerdict::Level::fail) throw CheckFailure(verdict.detail);
    if (verdict.level == SpeedVerdict::Level::warn) findings.warn(verdict.detail);
    return verdict.detail;
}
