// How many times faster than real time the plug-in processes noise, for a
// small, a middling and the largest announced block size.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "channels.h"
#include "checks.h"
#include "checkstep.h"
#include "runningeffect.h"

namespace {
constexpr VstInt32 kBlockSizes[] = {32, 256, kCheckMaxBlock};
// Audio processed per block size, in seconds.
constexpr double kSeconds = 1.0;
// Room past each block, so that a plug-in that writes past its block (which
// the processing check reports) does not corrupt fxhost's own memory here.
constexpr VstInt32 kSlack = 64;

double realtimeFactor(const RunningEffect& running, VstInt32 block, std::uint32_t seed) {
    AEffect* const record = running.record();
    Channels in(record->numInputs, block + kSlack);
    Channels out(record->numOutputs, block + kSlack);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& channel : in.samples) {
        for (float& sample : channel) sample = noise(random);
    }
    const int blocks = static_cast<int>(kSeconds * kCheckSampleRate / block) + 1;
    record->processReplacing(record, in.pointers.data(), out.pointers.data(), block);
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b) {
        record->processReplacing(record, in.pointers.data(), out.pointers.data(), block);
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    const double audio = static_cast<double>(blocks) * block / kCheckSampleRate;
    return audio / std::max(taken.count(), 1e-9);
}
} // namespace

std::string checkRealtime(const PluginLibrary& library, Findings& findings) {
    const RunningEffect running(library, kCheckSampleRate, kCheckMaxBlock);
    std::string detail;
    for (VstInt32 block : kBlockSizes) {
        checkStep("block of " + std::to_string(block) + " frames");
        char figure[64];
        std::snprintf(figure, sizeof figure, "%sblock %d: %.0fx", detail.empty() ? "" : ", ",
                      static_cast<int>(block),
                      realtimeFactor(running, block, findings.settings().seed));
        detail += figure;
    }
    return detail + " real time";
}
