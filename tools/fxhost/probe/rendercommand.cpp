#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "fxhost/channels.h"
#include "fxhost/probe/commands.h"
#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"
#include "fxhost/protocol/automation.h"
#include "fxhost/protocol/blocksizes.h"
#include "fxhost/protocol/parametersetting.h"
#include "fxhost/protocol/usageerror.h"
#include "fxhost/runningeffect.h"
#include "host/hosterror.h"
#include <clipfx/aeffect.h>
#include <clipfx/opcodes.h>

namespace probe {
namespace {
// About how many frames a render reads, processes and writes at a time.
constexpr int kRunFrames = 8192;
// Output below this (-120 dBFS) is silence to the tail.
constexpr float kQuiet = 1e-6f;

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) {
    File file(std::fopen(path.c_str(), mode));
    if (!file) throw HostError("the probe cannot open " + path);
    return file;
}

long long framesIn(std::FILE* file, int channels) {
    if (std::fseek(file, 0, SEEK_END) != 0) throw HostError("the probe cannot read its input");
    const long bytes = std::ftell(file);
    std::rewind(file);
    return bytes / static_cast<long>(sizeof(float) * channels);
}

// The effect's name and its parameters as the effect holds them, settings
// applied.
void describe(const HostedEffect& effect) {
    reply(TextField{"effect-name", effect.text(effGetEffectName)});
    for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
        reply(Parameter{index, effect.getParameter(index), effect.text(effGetParamName, index),
                        effect.text(effGetParamLabel, index),
                        effect.text(effGetParamDisplay, index)});
    }
}

// An automation file's parameter, by index or by the name the plug-in gives it.
VstInt32 parameterNamed(const HostedEffect& effect, const std::string& parameter, int line) {
    const VstInt32 count = effect.record()->numParams;
    VstInt32 index = -1;
    const char* end = parameter.data() + parameter.size();
    if (std::from_chars(parameter.data(), end, index).ptr != end) {
        index = -1;
        for (VstInt32 k = 0; k < count && index < 0; ++k) {
            if (effect.text(effGetParamName, k) == parameter) index = k;
        }
        if (index < 0) {
            throw UsageError("automation line " + std::to_string(line) +
                             ": the plug-in has no parameter named \"" + parameter + "\"");
        }
    }
    if (index < 0 || index >= count) {
        throw UsageError("automation line " + std::to_string(line) + ": the plug-in has " +
                         std::to_string(count) + " parameters" +
                         (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : ""));
    }
    return index;
}

std::vector<AutomationLane> automationLanes(const RenderRequest& request,
                                            const HostedEffect& effect) {
    std::map<VstInt32, std::vector<AutomationPoint>> points;
    for (const AutomationEntry& entry : request.automation) {
        points[parameterNamed(effect, entry.parameter, entry.line)].push_back(entry.point);
    }
    std::vector<AutomationLane> lanes;
    for (auto& [index, lane] : points) lanes.emplace_back(index, std::move(lane));
    return lanes;
}

// One call of processReplacing: its first frame in the render and in the run.
struct Block {
    long long start;
    int offset;
    int frames;
};

// How far a render runs, in frames: the input holds inputFrames; the first
// skip frames of the output are dropped (the latency); the input's sound
// lasts until end; after it the tail runs to at least least and at most most,
// stopping once the output has been silent for quietFrames (none: no tail).
struct RenderLength {
    long long inputFrames = 0;
    long long skip = 0;
    long long end = 0;
    long long least = 0;
    long long most = 0;
    long long quietFrames = 0;
};

// An effect run over an input file into an output file, block by block as
// the schedule gives them, automation written before each block; after the
// input, silence goes in while the tail lasts.
class Render {
public:
    Render(const RunningEffect& running, const RenderRequest& request)
        : effect(running.effect()), lanes(automationLanes(request, effect)), written(lanes.size()),
          split(request.splitBlocks), schedule(request.blockSizes), channels(request.channels),
          capacity(std::max(kRunFrames, request.blockSizes.max)),
          in(running.record()->numInputs, capacity), out(running.record()->numOutputs, capacity),
          interleavedIn(static_cast<std::size_t>(capacity) * request.channels),
          interleavedOut(static_cast<std::size_t>(capacity) * out.samples.size()),
          inBlock(in.pointers.size()), outBlock(out.pointers.size()) {}

    // Runs frames [0, most) and stops earlier, once past least, when the
    // output after end has been silent for quietFrames; answers the frames
    // up to the last sound after end (at least end).
    long long run(std::FILE* input, std::FILE* output, const RenderLength& length) {
        const long long end = length.end;
        long long done = 0;
        long long kept = end;
        auto lastProgress = std::chrono::steady_clock::now();
        while (done < length.most) {
            const int frames = plan(done, end, length.most);
            read(input, done, length.inputFrames, frames);
            const auto start = std::chrono::steady_clock::now();
            for (const Block& block : blocks) process(block);
            const auto stop = std::chrono::steady_clock::now();
            spent += stop - start;
            for (int k = 0; k < frames; ++k) {
                if (done + k >= end && !quiet(k)) kept = done + k + 1;
            }
            write(output, done, length.skip, frames);
            done += frames;
            if (stop - lastProgress > std::chrono::milliseconds(200)) {
                reply(Progress{done});
                lastProgress = stop;
            }
            if (done >= length.least && done - kept >= length.quietFrames) break;
        }
        if (std::fflush(output) != 0) throw HostError("the probe cannot write its output");
        return length.quietFrames > 0 ? kept : done;
    }

    double seconds() const { return std::chrono::duration<double>(spent).count(); }

private:
    // The blocks of the next run from frame done: the schedule's sizes, each
    // cut where the input ends and at most, and, when split, at every
    // automation point. Answers the run's frames.
    int plan(long long done, long long end, long long most) {
        blocks.clear();
        int used = 0;
        while (done + used < most) {
            if (pending == 0) pending = schedule.next();
            const long long from = done + used;
            const long long limit = from < end ? end : most;
            const int frames = static_cast<int>(std::min<long long>(pending, limit - from));
            if (used + frames > capacity) break;
            pending = 0;
            for (long long first = from; first < from + frames;) {
                long long last = from + frames;
                for (const AutomationLane& lane : lanes) {
                    if (!split) break;
                    last = std::min(last, lane.pointAfter(first, last).value_or(last));
                }
                blocks.push_back(
                    {first, static_cast<int>(first - done), static_cast<int>(last - first)});
                first = last;
            }
            used += frames;
        }
        return used;
    }

    void read(std::FILE* input, long long done, long long inputFrames, int frames) {
        const auto available =
            static_cast<int>(std::clamp<long long>(inputFrames - done, 0, frames));
        if (available > 0 && std::fread(interleavedIn.data(), sizeof(float) * channels, available,
                                        input) != static_cast<std::size_t>(available)) {
            throw HostError("the probe cannot read its input");
        }
        for (std::size_t i = 0; i < in.samples.size(); ++i) {
            const int from = channels == 1 ? 0 : static_cast<int>(i);
            for (int k = 0; k < frames; ++k) {
                in.samples[i][k] =
                    k < available && from < channels
                        ? interleavedIn[static_cast<std::size_t>(k) * channels + from]
                        : 0.0f;
            }
        }
    }

    void process(const Block& block) {
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            const std::optional<float> value =
                lanes[lane].valueFor(block.start, block.start + block.frames);
            if (value && value != written[lane]) {
                effect.setParameter(lanes[lane].parameter(), *value);
                written[lane] = value;
            }
        }
        for (std::size_t i = 0; i < inBlock.size(); ++i) inBlock[i] = in.pointers[i] + block.offset;
        for (std::size_t o = 0; o < outBlock.size(); ++o) {
            outBlock[o] = out.pointers[o] + block.offset;
        }
        effect.processReplacing(inBlock.data(), outBlock.data(), block.frames);
    }

    bool quiet(int k) const {
        for (const auto& channel : out.samples) {
            if (!(std::fabs(channel[k]) < kQuiet)) return false;
        }
        return true;
    }

    // Frames of the run from done, less the first skip frames of the render.
    void write(std::FILE* output, long long done, long long skip, int frames) {
        const auto first = static_cast<int>(std::clamp<long long>(skip - done, 0, frames));
        const std::size_t outputs = out.samples.size();
        for (std::size_t o = 0; o < outputs; ++o) {
            for (int k = first; k < frames; ++k) {
                interleavedOut[(k - first) * outputs + o] = out.samples[o][k];
            }
        }
        const auto count = static_cast<std::size_t>(frames - first);
        if (std::fwrite(interleavedOut.data(), sizeof(float) * outputs, count, output) != count) {
            throw HostError("the probe cannot write its output");
        }
    }

    const HostedEffect& effect;
    std::vector<AutomationLane> lanes;
    std::vector<std::optional<float>> written;
    bool split;
    BlockSchedule schedule;
    int pending = 0;
    int channels;
    int capacity;
    Channels in;
    Channels out;
    std::vector<float> interleavedIn;
    std::vector<float> interleavedOut;
    std::vector<float*> inBlock;
    std::vector<float*> outBlock;
    std::vector<Block> blocks;
    std::chrono::steady_clock::duration spent{};
};
} // namespace

// A mono input feeds every input of the effect; input i otherwise takes
// channel i, and inputs beyond the file's channels take silence.
void render(const RenderRequest& request) {
    std::optional<TimeLimit> loading(std::in_place, request.loadTimeoutSeconds);
    const PluginLibrary library = pluginLibrary(request.plugin);
    const int fileChannels = request.channels;
    const auto rate = static_cast<float>(request.sampleRate);
    const RunningEffect running(library, rate, request.blockSizes.max, request.settings);
    loading.reset();
    reply(Loaded{});
    const int inputs = running.record()->numInputs;
    const int outputs = running.record()->numOutputs;
    if (outputs < 1) throw HostError(request.inputName + ": the plug-in has no outputs");
    if (fileChannels > 1 && fileChannels > inputs) {
        throw HostError(request.inputName + " has " + std::to_string(fileChannels) +
                        " channels but the plug-in takes " + std::to_string(inputs) + " inputs");
    }
    describe(running.effect());
    Render render(running, request);

    // The latency is dropped from the start and made up at the end; the tail
    // lasts at least as long as the plug-in says, unless it says it has none,
    // and on until its output has been silent for 100 ms, within tail-max.
    const VstIntPtr reported = running.effect().dispatch(effGetTailSize);
    const long long tailMax = request.tailMax;
    const bool noTail =
        tailMax == 0 || reported == 1 || (running.record()->flags & effFlagsNoSoundInStop) != 0;
    reply(Latency{running.record()->initialDelay});

    const File input = openFile(request.input, "rb");
    const File output = openFile(request.output, "wb");
    RenderLength length;
    length.inputFrames = framesIn(input.get(), fileChannels);
    length.skip = request.compensate ? running.record()->initialDelay : 0;
    length.end = length.inputFrames + length.skip;
    length.least = noTail ? length.end : length.end + std::clamp<long long>(reported, 0, tailMax);
    length.most = noTail ? length.end : length.end + tailMax;
    length.quietFrames = noTail ? 0 : std::max(1LL, static_cast<long long>(rate) / 10);
    reply(Step{"processReplacing"});
    const long long frames = render.run(input.get(), output.get(), length);
    reply(Tail{frames - length.end, reported});
    reply(Rendered{frames - length.skip, outputs, render.seconds()});
}

} // namespace probe
