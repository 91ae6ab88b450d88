/*
 * Brings an effect up in the order a host would and takes it down in reverse, with the recorder in
 * place before the effect's entry is called.
 */
#include "fxhost/runningeffect.h"

#include "fxhost/applysettings.h"
#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

RunningEffect::RunningEffect(const PluginLibrary& library, float sampleRate, VstInt32 maxBlockSize,
                             const std::vector<ParameterSetting>& settings,
                             audioMasterCallback callback)
    : hosted(library.entry(), recorder, callback) {
    const AEffect* record = hosted.record();
    // Throwing from the constructor skips the destructor body, so an effect refused here is not
    // sent a stop it had no start for.
    if (!(record->flags & effFlagsCanReplacing) || !record->processReplacing) {
        throw HostError(library.path() + " does not process through processReplacing");
    }
    // Set before open, as the plug-in may ask for either value while it opens.
    recorder.answer(audioMasterGetSampleRate, static_cast<VstIntPtr>(sampleRate));
    recorder.answer(audioMasterGetBlockSize, maxBlockSize);
    hosted.open(sampleRate, maxBlockSize);
    applyParameterSettings(hosted, settings);
    hosted.setActive(true);
    hosted.dispatch(effStartProcess);
}

RunningEffect::~RunningEffect() {
    hosted.dispatch(effStopProcess);
    hosted.setActive(false);
}
