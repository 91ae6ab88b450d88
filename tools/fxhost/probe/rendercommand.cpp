#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "fxhost/channels.h"
#include "fxhost/probe/commands.h"
#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"
#include "fxhost/protocol/parametersetting.h"
#include "fxhost/runningeffect.h"
#include "host/hosterror.h"
#include <clipfx/opcodes.h>

namespace probe {
namespace {
// About how many frames a render reads, processes and writes at a time.
constexpr int kRunFrames = 8192;

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) {
    File file(std::fopen(path.c_str(), mode));
    if (!file) throw HostError("the probe cannot open " + path);
    return file;
}

// The effect's name and its parameters as the effect holds them, settings
// applied.
void describe(const HostedEffect& effect) {
    reply(kText, {"effect-name", effect.text(effGetEffectName)});
    for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
        reply(kParameter,
              {std::to_string(index), floatBits(effect.getParameter(index)),
               effect.text(effGetParamName, index), effect.text(effGetParamLabel, index),
               effect.text(effGetParamDisplay, index)});
    }
}
} // namespace

// A mono input feeds every input of the effect; input i otherwise takes
// channel i, and inputs beyond the file's channels take silence.
void render(const Request& request) {
    std::optional<LoadLimit> loading(std::in_place,
                                     static_cast<unsigned>(request.number(kLoadTimeout)));
    const PluginLibrary library(request.field(kPlugin));
    const int fileChannels = static_cast<int>(request.number(kChannels, 1));
    const int block = static_cast<int>(request.number(kBlock, 512));
    const auto rate = static_cast<float>(request.number(kSampleRate, 44100));
    const RunningEffect running(library, rate, block, parameterSettings(request));
    loading.reset();
    reply(kLoaded);
    const int inputs = running.record()->numInputs;
    const int outputs = running.record()->numOutputs;
    if (outputs < 1) throw HostError(request.field(kInputName) + ": the plug-in has no outputs");
    if (fileChannels > 1 && fileChannels > inputs) {
        throw HostError(request.field(kInputName) + " has " + std::to_string(fileChannels) +
                        " channels but the plug-in takes " + std::to_string(inputs) + " inputs");
    }
    describe(running.effect());

    const File input = openFile(request.field(kInput), "rb");
    const File output = openFile(request.field(kOutput), "wb");
    // Blocks are read, processed and written a run at a time: the processing
    // calls of a run follow one another, and the clock is read around the
    // run, so that the clock's own cost, high under some runners, does not
    // count as the effect's.
    const int run = std::max(1, kRunFrames / block) * block;
    std::vector<float> interleavedIn(static_cast<std::size_t>(run) * fileChannels);
    std::vector<float> interleavedOut(static_cast<std::size_t>(run) * outputs);
    Channels in(inputs, run);
    Channels out(outputs, run);
    std::vector<float*> inBlock(in.pointers.size());
    std::vector<float*> outBlock(out.pointers.size());
    long long frames = 0;
    std::chrono::steady_clock::duration spent{};
    auto lastProgress = std::chrono::steady_clock::now();
    reply(kStep, {"processReplacing"});
    while (const auto n = static_cast<int>(
               std::fread(interleavedIn.data(), sizeof(float) * fileChannels, run, input.get()))) {
        for (int i = 0; i < inputs; ++i) {
            const int from = fileChannels == 1 ? 0 : i;
            for (int k = 0; k < n; ++k) {
                in.samples[i][k] =
                    from < fileChannels ? interleavedIn[k * fileChannels + from] : 0.0f;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        for (int first = 0; first < n; first += block) {
            for (std::size_t i = 0; i < inBlock.size(); ++i) inBlock[i] = in.pointers[i] + first;
            for (std::size_t o = 0; o < outBlock.size(); ++o) {
                outBlock[o] = out.pointers[o] + first;
            }
            running.effect().processReplacing(inBlock.data(), outBlock.data(),
                                              std::min(block, n - first));
        }
        const auto end = std::chrono::steady_clock::now();
        spent += end - start;
        for (int o = 0; o < outputs; ++o) {
            for (int k = 0; k < n; ++k) interleavedOut[k * outputs + o] = out.samples[o][k];
        }
        if (std::fwrite(interleavedOut.data(), sizeof(float) * outputs, n, output.get()) !=
            static_cast<std::size_t>(n)) {
            throw HostError("the probe cannot write " + request.field(kOutput));
        }
        frames += n;
        if (end - lastProgress > std::chrono::milliseconds(200)) {
            reply(kProgress, {std::to_string(frames)});
            lastProgress = end;
        }
    }
    if (std::fflush(output.get()) != 0) {
        throw HostError("the probe cannot write " + request.field(kOutput));
    }
    reply(kRendered, {std::to_string(frames), std::to_string(outputs),
                      std::to_string(std::chrono::duration<double>(spent).count())});
}

} // namespace probe
