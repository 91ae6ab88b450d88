// One effect instance run as a host runs it: created through the library's
// entry, opened with a sample rate and a largest block size (which the host
// callback then also answers when asked), given parameter values, switched
// on and told that processing starts; told that it stops, switched off and
// closed when it goes. It holds the recorder that answers the plug-in, which
// keeps none of its calls, as the effect may run for long; the callback it is
// given is the recorder's own, unless another is named.
#pragma once

#include <vector>

#include "fxhost/protocol/parametersetting.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"

class RunningEffect {
public:
    // Throws HostError when the entry gives no usable record, when the effect
    // does not process through processReplacing, or for a bad setting.
    RunningEffect(const PluginLibrary& library, float sampleRate, VstInt32 maxBlockSize,
                  const std::vector<ParameterSetting>& settings = {},
                  audioMasterCallback callback = HostRecorder::callback);
    ~RunningEffect();
    RunningEffect(const RunningEffect&) = delete;
    RunningEffect& operator=(const RunningEffect&) = delete;

    const HostedEffect& effect() const noexcept { return hosted; }
    AEffect* record() const noexcept { return hosted.record(); }

private:
    HostRecorder recorder;
    HostRecorder::PausedCalls paused{recorder};
    HostedEffect hosted;
};
