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
// A restored instance may show some parameters otherwise and still hold the
// same state: one quantity shown through several parameters (an orientation
// as angles, a level as a coarse and a fine part) that the chunk keeps in one
// form, so that a restore shows its canonical settings. That is a warning
// naming the texts where the sound vouches for it: the instance sounds the
// same, each parameter that shows otherwise is heard when it is moved, and a
// second save and restore shows what the first did. Anything less is a loss.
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
constexpr float kStateTolerance = 1e-5f;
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
            if (!moved[other] && !(std::fabs(after[other] - before[other]) <= kStateTolerance)) {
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

// What differs between two sets of texts, as "parameter 0 shows "a" where the
// chunk came from, but "b" after it was given to another, parameter 1 "c" but
// "d"".
std::string textsSeen(const std::vector<VstInt32>& differing,
                      const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
    std::string seen;
    for (const VstInt32 index : differing) {
        const std::string name = "parameter " + std::to_string(index);
        seen += seen.empty()
                    ? name + " shows " + quoted(before[index]) +
                          " where the chunk came from, but " + quoted(after[index]) +
                          " after it was given to another"
                    : ", " + name + " " + quoted(before[index]) + " but " + quoted(after[index]);
    }
    return seen;
}

// Where the difference of two renders lies, as "the difference is 52.3 dB
// below the sound".
std::string differenceText(double db) {
    char text[64];
    std::snprintf(text, sizeof text, "the difference is %.1f dB %s the sound", std::fabs(db),
                  db <= 0.0 ? "below" : "above");
    return text;
}

// Whether a render sounds as the first, or differs from it far below its
// level.
bool soundsAlike(const std::vector<float>& sound, const std::vector<float>& other) {
    return sameSound(sound, other) || differenceDb(sound, other) <= kInaudibleDb;
}

// How a render that does not sound alike differs, as ": the difference is
// 3.2 dB below the sound", or nothing where that cannot be said.
std::string heardDifference(const std::vector<float>& sound, const std::vector<float>& other) {
    const double db = differenceDb(sound, other);
    return std::isnan(db) ? "" : ": " + differenceText(db);
}

// A new instance given the chunk, with values apart from values before, so
// that a chunk that restores nothing shows.
void restoreInto(const HostedEffect& effect, const std::vector<float>& values,
                 std::vector<unsigned char>& chunk, const Findings& findings) {
    effect.open(kCheckSampleRate, kCheckMaxBlock);
    for (VstInt32 index = 0; index < static_cast<VstInt32>(values.size()); ++index) {
        effect.setParameter(index, 1.0f - values[index]);
    }
    findings.step("effSetChunk");
    effect.dispatch(effSetChunk, kBankChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
}

// The restored instance (target) shows the parameters of differing otherwise
// than the source did (seen says how): throws the loss, or warns that it is
// the same state shown another way.
void judgeShownOtherwise(const PluginLibrary& library, HostRecorder& recorder,
                         const HostedEffect& target, const std::vector<VstInt32>& differing,
                         const std::vector<float>& sound, Findings& findings,
                         const std::string& seen) {
    const std::vector<float> restoredSound =
        settled([&] { return render(target, findings, "effSetChunk"); },
                [&](const auto& heard) { return sameSound(sound, heard); });
    if (!soundsAlike(sound, restoredSound)) {
        throw CheckFailure(seen + ", and it sounds different" +
                           heardDifference(sound, restoredSound));
    }
    const std::vector<std::string> texts = shown(target);
    const std::vector<float> values = parameterValues(target);
    std::vector<unsigned char> chunk = takeChunk(target, findings);
    for (const VstInt32 index : differing) {
        // Half the range away: another step of a switch or a choice, the
        // opposite turn of an angle.
        const float moved = values[index] < 0.5f ? values[index] + 0.5f : values[index] - 0.5f;
        target.setParameter(index, moved);
        const bool heard = !soundsAlike(
            restoredSound,
            render(target, findings, "parameter " + std::to_string(index) + " was moved"));
        target.setParameter(index, values[index]);
        if (!heard) {
            throw CheckFailure(
                seen + ", and the sound cannot tell: parameter " + std::to_string(index) +
                " changes nothing the check hears when set to " + shortestText(moved));
        }
    }
    HostedEffect again(library.entry(), recorder);
    restoreInto(again, values, chunk, findings);
    const std::vector<std::string> shownAgain = settled(
        [&] { return shown(again); }, [&](const auto& seenAgain) { return seenAgain == texts; });
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (shownAgain[index] == texts[index] || oneStepApart(texts[index], shownAgain[index])) {
            continue;
        }
        throw CheckFailure(seen + ", and saved and restored again it shows parameter " +
                           std::to_string(index) + " as " + quoted(shownAgain[index]) +
                           ": each save changes the state");
    }
    const std::vector<float> soundAgain = render(again, findings, "a second effSetChunk");
    if (!soundsAlike(restoredSound, soundAgain)) {
        throw CheckFailure(seen + ", and saved and restored again it sounds different" +
                           heardDifference(restoredSound, soundAgain));
    }
    findings.warn(seen + ": the same state shown another way, as it sounds the same, each of "
                         "those parameters is heard when moved, and a second save and restore "
                         "shows it so again");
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
    restoreInto(target, values, chunk, findings);
    const std::vector<std::string> restored =
        settled([&] { return shown(target); }, [&](const auto& seen) { return seen == texts; });
    std::vector<VstInt32> differing;
    for (VstInt32 index = 0; index < count; ++index) {
        if (restored[index] == texts[index]) continue;
        if (oneStepApart(texts[index], restored[index])) {
            findings.warn(textsSeen({index}, texts, restored) +
                          ": one step of its last digit, rounded another way");
            continue;
        }
        differing.push_back(index);
    }
    if (!differing.empty()) {
        const std::string seen = textsSeen(differing, texts, restored);
        if (programs > 1) {
            findings.warn(seen + "; a bank of " + std::to_string(programs) +
                          " programs may keep its edits apart, so an edit may or may not be lost");
            return seen;
        }
        if (!deterministic) throw CheckFailure(seen);
        judgeShownOtherwise(library, recorder, target, differing, sound, findings, seen);
        return seen;
    }
    const std::vector<float> restoredValues = parameterValues(target);
    for (VstInt32 index = 0; index < count; ++index) {
        if (!(std::fabs(restoredValues[index] - values[index]) <= kStateTolerance)) {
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
