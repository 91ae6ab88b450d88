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
//
// The source's parameters are set as a user sets them: one at a time, the
// others read back after each write, so that parameters that show one
// quantity together (an orientation as angles and as a quaternion) are set
// through the first of them and keep a combination a user can make. The
// restored instance is judged once it has settled, as a host plays a session
// a while after loading it: a plug-in may apply a chunk on a thread of its own
// a moment after effSetChunk returns. What a listener or a reader would not
// tell apart is a warning: a display one step of its last digit away, a
// sound that differs far below its own level.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/displaystep.h"
#include "fxhost/checks/guardedaudio.h"
#include "fxhost/checks/parametervalues.h"
#include "fxhost/names.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
// effGetChunk and effSetChunk's index for the whole bank.
constexpr VstInt32 kBankChunk = 0;
constexpr float kTolerance = 1e-5f;
constexpr VstInt32 kSoundBlock = 512;
constexpr int kSoundBlocks = 16;
// How far two renders of one state may differ, sample by sample, to be the
// same sound.
constexpr float kSoundTolerance = 1e-4f;
// A difference this far below the sound itself (a change of level of at most
// 0.09 dB) is one no listener hears.
constexpr double kInaudibleDb = -40.0;
// How long a restored instance is given to settle, and how often it is
// looked at meanwhile.
constexpr auto kSettleTime = std::chrono::seconds(1);
constexpr auto kSettlePoll = std::chrono::milliseconds(10);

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
// switches it off; answers the last block of every output. after names what
// came before, for a plug-in that writes outside its buffers.
std::vector<float> render(const HostedEffect& effect, const Findings& findings,
                          const std::string& after) {
    findings.step("rendering, after " + after);
    effect.setActive(true);
    effect.dispatch(effStartProcess);
    const AEffect* record = effect.record();
    GuardedAudio<float> audio(record->numInputs, record->numOutputs, kSoundBlock);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int b = 0; b < kSoundBlocks; ++b) {
        for (auto& channel : audio.inputChannels()) {
            std::generate(channel.data(), channel.data() + kSoundBlock,
                          [&] { return noise(random); });
        }
        effect.processReplacing(audio.inputs(), audio.outputs(), kSoundBlock);
        audio.requireInside("processReplacing, block " + std::to_string(b) + " (" +
                                std::to_string(kSoundBlock) + " frames) after " + after,
                            b + 1 == kSoundBlocks ? GuardedAudio<float>::Extent::everywhere
                                                  : GuardedAudio<float>::Extent::near);
    }
    effect.dispatch(effStopProcess);
    effect.setActive(false);
    std::vector<float> last;
    for (const auto& channel : audio.outputChannels()) {
        last.insert(last.end(), channel.data(), channel.data() + kSoundBlock);
    }
    return last;
}

bool sameSound(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!(std::fabs(a[k] - b[k]) <= kSoundTolerance)) return false;
    }
    return true;
}

// How far the difference of two renders of the same length lies below the
// first, in dB; NaN where the first is silent or either is not finite.
double differenceDb(const std::vector<float>& sound, const std::vector<float>& other) {
    double energy = 0.0;
    double difference = 0.0;
    for (std::size_t k = 0; k < sound.size(); ++k) {
        energy += double(sound[k]) * sound[k];
        difference += (double(sound[k]) - other[k]) * (double(sound[k]) - other[k]);
    }
    if (!(energy > 0.0) || !std::isfinite(difference)) return std::nan("");
    return 10.0 * std::log10(difference / energy);
}

// Sets each parameter to a value of the seed's as a user does, one at a
// time: a parameter that a write to an earlier one moved is left as that
// write made it. Answers those set through another.
std::string setAsAUserDoes(const HostedEffect& effect, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const VstInt32 count = effect.record()->numParams;
    std::vector<bool> moved(static_cast<std::size_t>(count), false);
    std::vector<float> before = parameterValues(effect);
    std::string coupled;
    for (VstInt32 index = 0; index < count; ++index) {
        const float value = unit(random);
        if (moved[index]) continue;
        effect.setParameter(index, value);
        const std::vector<float> after = parameterValues(effect);
        for (VstInt32 other = index + 1; other < count; ++other) {
            if (!moved[other] && !(std::fabs(after[other] - before[other]) <= kTolerance)) {
                moved[other] = true;
                coupled += (coupled.empty() ? "" : ", ") + std::to_string(other);
            }
        }
        before = after;
    }
    return coupled;
}

// What fetch answers once done says it is the source's, or once the time
// to settle has passed: a restored instance looked at again and again.
template <typename Fetch, typename Done> auto settled(Fetch fetch, Done done) {
    const auto until = std::chrono::steady_clock::now() + kSettleTime;
    auto restored = fetch();
    while (!done(restored) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kSettlePoll);
        restored = fetch();
    }
    return restored;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Where the difference of two renders lies, as "the difference is 52.3 dB
// below the sound".
std::string differenceText(double db) {
    char text[64];
    std::snprintf(text, sizeof text, "the difference is %.1f dB %s the sound", std::fabs(db),
                  db <= 0.0 ? "below" : "above");
    return text;
}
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
    const std::string coupled = setAsAUserDoes(source, findings.settings().seed);
    const std::vector<float> values = parameterValues(source);
    const std::vector<std::string> texts = shown(source);
    std::vector<unsigned char> chunk = takeChunk(source, findings);
    const std::vector<float> sound = render(source, findings, "the parameters were set");
    const bool deterministic =
        sameSound(sound, render(source, findings, "a render of the same state"));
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
    const std::vector<std::string> restored =
        settled([&] { return shown(target); }, [&](const auto& seen) { return seen == texts; });
    for (VstInt32 index = 0; index < count; ++index) {
        if (restored[index] == texts[index]) continue;
        const std::string seen = "parameter " + std::to_string(index) + " shows " +
                                 quoted(texts[index]) + " where the chunk came from, but " +
                                 quoted(restored[index]) + " after it was given to another";
        if (oneStepApart(texts[index], restored[index])) {
            findings.warn(seen + ": one step of its last digit, rounded another way");
            continue;
        }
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
    if (deterministic) {
        const std::vector<float> restoredSound =
            settled([&] { return render(target, findings, "effSetChunk"); },
                    [&](const auto& heard) { return sameSound(sound, heard); });
        if (!sameSound(sound, restoredSound)) {
            const double db = differenceDb(sound, restoredSound);
            const std::string seen = "every parameter shows as where the chunk came from, but "
                                     "the instance it was given to sounds different";
            if (!(db <= kInaudibleDb)) {
                throw CheckFailure(seen + (std::isnan(db) ? "" : ": " + differenceText(db)));
            }
            findings.warn("the instance the chunk was given to sounds different from where it "
                          "came from, " +
                          differenceText(db) + ", which no listener hears");
        }
    }
    return "a bank chunk of " + std::to_string(chunk.size()) + " bytes restored all " +
           std::to_string(count) + " parameters as a host shows them in a new instance" +
           (deterministic ? ", and the sound" : "") +
           (coupled.empty() ? ""
                            : "; set through an earlier parameter that moves them: " + coupled);
}
