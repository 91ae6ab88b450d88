// State kept as chunks, restored as a host restores a saved session: the bank
// chunk taken from one instance is given to a new one, and what the host and
// its user see is compared. That is each parameter's display text (its value
// where it shows none, as hosts then show the value), and the sound where
// the plug-in renders the same sound twice after a reset. Raw values are not
// compared but under strict: a plug-in may keep a stepped parameter's step
// in its chunk (a switch at 0.78 is "on") while the source still reads back
// the raw value it was given.
//
// A plug-in with a bank of programs may keep the edits of its current
// program apart from the bank and restore them another way; where its
// parameters do not show as in the source, the check cannot tell whether a
// session would lose an edit, and says what it saw.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/parametervalues.h"
#include "fxhost/names.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
// effGetChunk and effSetChunk's index for the whole bank.
constexpr VstInt32 kBankChunk = 0;
constexpr float kTolerance = 1e-5f;
constexpr VstInt32 kBlock = 512;
constexpr int kBlocks = 16;
// Room past each block, so that a plug-in that writes past its block (which
// the processing check reports) does not corrupt fxhost's own memory here.
constexpr VstInt32 kSlack = 64;
// How far two renders of one state may differ, sample by sample.
constexpr float kSoundTolerance = 1e-4f;

// What the host shows of each parameter.
std::vector<std::string> shown(const HostedEffect& effect) {
    std::vector<std::string> texts;
    for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
        const std::string display = effect.text(effGetParamDisplay, index);
        texts.push_back(display.empty() ? shortestText(effect.getParameter(index)) : display);
    }
    return texts;
}

std::vector<unsigned char> takeChunk(const HostedEffect& effect, const Findings& findings) {
    void* data = nullptr;
    findings.step("effGetChunk");
    const VstIntPtr size = effect.dispatch(effGetChunk, kBankChunk, 0, &data);
    if (size <= 0 || !data) {
        throw CheckFailure("effFlagsProgramChunks is set, but effGetChunk answered " +
                           std::to_string(size) + " bytes" + (data ? "" : " and no data"));
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

// Switches the effect on, processes a fixed noise for some blocks and
// switches it off; answers the last block of every output.
std::vector<float> render(const HostedEffect& effect, const Findings& findings) {
    findings.step("rendering");
    effect.setActive(true);
    effect.dispatch(effStartProcess);
    const AEffect* record = effect.record();
    std::vector<std::vector<float>> in(record->numInputs, std::vector<float>(kBlock + kSlack));
    std::vector<std::vector<float>> out(record->numOutputs, std::vector<float>(kBlock + kSlack));
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    for (auto& channel : out) outPointers.push_back(channel.data());
    std::mt19937 random(17);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& channel : in) inPointers.push_back(channel.data());
    for (int b = 0; b < kBlocks; ++b) {
        for (auto& channel : in) {
            for (float& sample : channel) sample = noise(random);
        }
        effect.processReplacing(inPointers.data(), outPointers.data(), kBlock);
    }
    effect.dispatch(effStopProcess);
    effect.setActive(false);
    std::vector<float> last;
    for (const auto& channel : out)
        last.insert(last.end(), channel.begin(), channel.begin() + kBlock);
    return last;
}

bool sameSound(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!(std::fabs(a[k] - b[k]) <= kSoundTolerance)) return false;
    }
    return true;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
} // namespace

std::string checkState(const PluginLibrary& library, Findings& findings) {
    HostRecorder recorder;
    HostedEffect source(library.entry(), recorder);
    source.open(kCheckSampleRate, kCheckMaxBlock);
    if (!(source.record()->flags & effFlagsProgramChunks)) {
        return "programs are not chunks: hosts keep the parameter values";
    }
    const VstInt32 count = source.record()->numParams;
    const VstInt32 programs = source.record()->numPrograms;
    std::mt19937 random(findings.settings().seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (VstInt32 index = 0; index < count; ++index) source.setParameter(index, unit(random));
    const std::vector<float> values = parameterValues(source);
    const std::vector<std::string> texts = shown(source);
    std::vector<unsigned char> chunk = takeChunk(source, findings);
    const std::vector<float> sound = render(source, findings);
    const bool deterministic = sameSound(sound, render(source, findings));
    source.close();

    HostedEffect target(library.entry(), recorder);
    target.open(kCheckSampleRate, kCheckMaxBlock);
    // Values apart from the source's, so that a chunk that restores nothing
    // shows.
    for (VstInt32 index = 0; index < count; ++index) {
        target.setParameter(index, 1.0f - values[index]);
    }
    findings.step("effSetChunk");
    target.dispatch(effSetChunk, kBankChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
    const std::vector<std::string> restored = shown(target);
    for (VstInt32 index = 0; index < count; ++index) {
        if (restored[index] == texts[index]) continue;
        const std::string seen = "parameter " + std::to_string(index) + " shows " +
                                 quoted(texts[index]) + " where the chunk came from, but " +
                                 quoted(restored[index]) + " after it was given to another";
        if (programs <= 1) throw CheckFailure(seen);
        findings.warn(seen + "; a bank of " + std::to_string(programs) +
                      " programs may keep its edits apart, so an edit may or may not be lost");
        return seen;
    }
    const std::vector<float> restoredValues = parameterValues(target);
    for (VstInt32 index = 0; index < count; ++index) {
        if (!(std::fabs(restoredValues[index] - values[index]) <= kTolerance)) {
            findings.strictOnly("parameter " + std::to_string(index) + " reads " +
                                shortestText(values[index]) + " where the chunk came from, but " +
                                shortestText(restoredValues[index]) + " after it was given to " +
                                "another");
        }
    }
    if (deterministic && !sameSound(sound, render(target, findings))) {
        throw CheckFailure("every parameter shows as where the chunk came from, but the " +
                           std::string("instance it was given to sounds different"));
    }
    return "a bank chunk of " + std::to_string(chunk.size()) + " bytes restored all " +
           std::to_string(count) + " parameters as a host shows them in a new instance" +
           (deterministic ? ", and the sound" : "");
}

const CheckRegistration registered("state", checkState);
