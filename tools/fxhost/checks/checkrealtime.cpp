// How many times faster than real time the plug-in processes noise, for a
// small, a middling and the largest announced block size, judged. Each
// block is timed on its own and the median taken, so that a machine busy
// with other work (which stretches some blocks, not most) does not decide
// the verdict. A median below 1x means the plug-in cannot keep up with a
// host at that block size even alone on this machine: a host session drops
// out, which fails. Below 2x it takes more than half of each block's time,
// leaving a host too little for everything else it runs: a warning.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "fxhost/channels.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/runningeffect.h"

namespace {
constexpr VstInt32 kBlockSizes[] = {32, 256, kCheckMaxBlock};
// Audio timed per block size, in seconds, and the fewest blocks timed.
constexpr double kSeconds = 1.0;
constexpr int kMinBlocks = 101;
constexpr double kFailBelow = 1.0;
constexpr double kWarnBelow = 2.0;
// Room past each block, so that a plug-in that writes past its block (which
// the processing check reports) does not corrupt fxhost's own memory here.
constexpr VstInt32 kSlack = 64;

// The median over the blocks of the block's audio time over its processing
// time.
double medianFactor(const RunningEffect& running, VstInt32 block, std::uint32_t seed) {
    AEffect* const record = running.record();
    Channels in(record->numInputs, block + kSlack);
    Channels out(record->numOutputs, block + kSlack);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& channel : in.samples) {
        for (float& sample : channel) sample = noise(random);
    }
    const int blocks =
        std::max(kMinBlocks, static_cast<int>(kSeconds * kCheckSampleRate / block) + 1);
    std::vector<double> seconds(static_cast<std::size_t>(blocks));
    record->processReplacing(record, in.pointers.data(), out.pointers.data(), block);
    for (double& taken : seconds) {
        const auto start = std::chrono::steady_clock::now();
        record->processReplacing(record, in.pointers.data(), out.pointers.data(), block);
        taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::nth_element(seconds.begin(), seconds.begin() + blocks / 2, seconds.end());
    return block / kCheckSampleRate / std::max(seconds[blocks / 2], 1e-9);
}
} // namespace

std::string checkRealtime(const PluginLibrary& library, Findings& findings) {
    const RunningEffect running(library, kCheckSampleRate, kCheckMaxBlock);
    std::string detail;
    std::string slow;
    std::string tight;
    for (VstInt32 block : kBlockSizes) {
        findings.step("block of " + std::to_string(block) + " frames");
        const double factor = medianFactor(running, block, findings.settings().seed);
        char figure[64];
        std::snprintf(figure, sizeof figure, "block %d: %.*fx", static_cast<int>(block),
                      factor < 10 ? 1 : 0, factor);
        detail += (detail.empty() ? "" : ", ") + std::string(figure);
        if (factor < kFailBelow && slow.empty()) slow = figure;
        if (factor < kWarnBelow && tight.empty()) tight = figure;
    }
    detail += " real time (median)";
    if (!slow.empty()) {
        throw CheckFailure(detail + "; at " + slow.substr(0, slow.find(':')) +
                           " slower than real time: a host at that block size drops out");
    }
    if (!tight.empty()) {
        findings.warn(detail + "; at " + tight.substr(0, tight.find(':')) +
                      " under 2x real time: a host has less than half of each block left");
    }
    return detail;
}

const CheckRegistration registered("realtime", checkRealtime);
