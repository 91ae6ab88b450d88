// State kept as chunks: the bank chunk taken from one instance and given to
// a new one restores the same parameter values, as a host restores a saved
// session.
#include <cmath>
#include <random>
#include <vector>

#include "checks.h"
#include "checkstep.h"
#include "hostedeffect.h"
#include "hostrecorder.h"
#include "names.h"
#include "parametervalues.h"
#include <clipfx/opcodes.h>

namespace {
// effGetChunk and effSetChunk's index for the whole bank.
constexpr VstInt32 kBankChunk = 0;
constexpr float kTolerance = 1e-5f;

std::vector<unsigned char> takeChunk(const HostedEffect& effect) {
    void* data = nullptr;
    checkStep("effGetChunk");
    const VstIntPtr size = effect.dispatch(effGetChunk, kBankChunk, 0, &data);
    if (size <= 0 || !data) {
        throw CheckFailure("effFlagsProgramChunks is set, but effGetChunk answered " +
                           std::to_string(size) + " bytes" + (data ? "" : " and no data"));
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}
} // namespace

std::string checkState(const PluginLibrary& library, Findings& findings) {
    HostedEffect source(library.entry(), HostRecorder::callback);
    source.open(kCheckSampleRate, kCheckMaxBlock);
    if (!(source.record()->flags & effFlagsProgramChunks)) {
        return "programs are not chunks: hosts keep the parameter values";
    }
    const VstInt32 count = source.record()->numParams;
    std::mt19937 random(findings.settings().seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (VstInt32 index = 0; index < count; ++index) source.setParameter(index, unit(random));
    const std::vector<float> expected = parameterValues(source);
    std::vector<unsigned char> chunk = takeChunk(source);
    source.close();

    HostedEffect target(library.entry(), HostRecorder::callback);
    target.open(kCheckSampleRate, kCheckMaxBlock);
    // Values apart from the source's, so that a chunk that restores nothing
    // shows.
    for (VstInt32 index = 0; index < count; ++index) {
        target.setParameter(index, 1.0f - expected[index]);
    }
    checkStep("effSetChunk");
    target.dispatch(effSetChunk, kBankChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
    const std::vector<float> restored = parameterValues(target);
    for (VstInt32 index = 0; index < count; ++index) {
        if (!(std::fabs(restored[index] - expected[index]) <= kTolerance)) {
            throw CheckFailure("parameter " + std::to_string(index) + " is " +
                               shortestText(expected[index]) + " where the chunk came from, but " +
                               shortestText(restored[index]) + " after it was given to another");
        }
    }
    return "a bank chunk of " + std::to_string(chunk.size()) + " bytes restored all " +
           std::to_string(count) + " parameters in a new instance";
}
