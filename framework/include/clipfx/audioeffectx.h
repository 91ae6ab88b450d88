// The base class for effects of the extended contract: further operations
// with neutral defaults, the extended host services and the speaker
// arrangement helpers.
#pragma once

#include <clipfx/audioeffect.h>
#include <clipfx/opcodes.h>
#include <clipfx/speakers.h>
#include <clipfx/vstrecords.h>

// An effect derives from this class and overrides what it supports. Two kinds of method stand side
// by side: questions put to the effect, whose inline defaults mostly say "not supported", and
// services that call the host through callHost. Both work on the record, sample rate and block
// size inherited from AudioEffect. It stays abstract, since processReplacing has no body here.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms,
                 VstInt32 numParams) noexcept;
    // The root's destructor is virtual, so an effect held as an AudioEffect pointer, the type
    // createEffectInstance returns, is destroyed completely.
    ~AudioEffectX() override;

    // Replaces the root's dispatcher even when called through an AudioEffect pointer. An effect
    // that overrides it again has to forward the opcodes it does not handle, or the methods below
    // stop being reached through it.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) noexcept override;
    // Unlike the empty version in the root, this one may call the host, because it can end in
    // wantEvents.
    void resume() noexcept override;

    // ---- Parameters and editing ----
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) noexcept { return true; }
    // The default refuses the text and leaves the parameter unchanged. An override returns true
    // only after it has taken the value.
    virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) noexcept { return false; }
    virtual bool getParameterProperties(VstInt32 /*index*/,
                                        VstParameterProperties* /*properties*/) noexcept {
        return false;
    }
    // Opens an edit gesture on one parameter and endEdit closes it. Calls to setParameterAutomated
    // for the same index belong between the two, so that the host can record them as one gesture.
    virtual bool beginEdit(VstInt32 index) noexcept;
    virtual bool endEdit(VstInt32 index) noexcept;

    // ---- Programs and banks ----
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/,
                                       char* /*text*/) noexcept {
        return false;
    }
    virtual bool beginSetProgram() noexcept { return false; }
    virtual bool endSetProgram() noexcept { return false; }
    // The defaults of this method and beginLoadProgram answer 0 without reading info, so an effect
    // that needs to check a chunk before loading it must override them.
    virtual VstInt32 beginLoadBank(VstPatchChunkInfo* /*info*/) noexcept { return 0; }
    virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* /*info*/) noexcept { return 0; }

    // ---- Host audio settings ----
    virtual bool ioChanged() noexcept;
    // Despite returning double, it reports the float field sampleRate, so the precision is that of
    // a float.
    virtual double updateSampleRate() noexcept;
    virtual VstInt32 updateBlockSize() noexcept;
    virtual VstInt32 getInputLatency() noexcept;
    virtual VstInt32 getOutputLatency() noexcept;

    // ---- Pins, speakers and processing options ----
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) noexcept {
        return false;
    }
    virtual bool getOutputProperties(VstInt32 /*index*/,
                                     VstPinProperties* /*properties*/) noexcept {
        return false;
    }
    // Takes the two arrangements by plain pointer, as proposals to accept or refuse. The default
    // refuses and keeps nothing.
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*pluginInput*/,
                                       VstSpeakerArrangement* /*pluginOutput*/) noexcept {
        return false;
    }
    // Hands out addresses through its two arguments, so an override must point them at
    // arrangements that outlive the call. The default writes null to both before it answers false,
    // which keeps a caller from using stale pointers; neither argument may itself be null.
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** pluginInput,
                                       VstSpeakerArrangement** pluginOutput) noexcept {
        *pluginInput = nullptr;
        *pluginOutput = nullptr;
        return false;
    }
    // False tells the caller that the effect does no bypass of its own. An override that answers
    // true takes over that work.
    virtual bool setBypass(bool /*onOff*/) noexcept { return false; }
    virtual bool setPanLaw(VstInt32 /*type*/, float /*value*/) noexcept { return false; }
    virtual bool setProcessPrecision(VstInt32 /*precision*/) noexcept { return false; }
    virtual VstInt32 getNumMidiInputChannels() noexcept { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() noexcept { return 0; }

    // ---- Host time and state ----
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter) noexcept;
    virtual VstInt32 getCurrentProcessLevel() noexcept;
    virtual VstInt32 getAutomationState() noexcept;

    // ---- Processing ----
    virtual VstInt32 processEvents(VstEvents* /*events*/) noexcept { return 0; }
    virtual VstInt32 startProcess() noexcept { return 0; }
    virtual VstInt32 stopProcess() noexcept { return 0; }
    virtual bool processVariableIo(VstVariableIo* /*varIo*/) noexcept { return false; }
    // Echoes the number it is given, so the default accepts the total as it stands and stores
    // nothing.
    virtual VstInt32 setTotalSampleToProcess(VstInt32 value) noexcept { return value; }

    // ---- Host identity ----
    virtual bool getHostVendorString(char* text) noexcept;
    virtual bool getHostProductString(char* text) noexcept;
    virtual VstInt32 getHostVendorVersion() noexcept;
    virtual VstIntPtr hostVendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg,
                                         float floatArg) noexcept;
    // Takes a writable text although the constants of hostCapabilityTexts are const, so copy one
    // into a local array first, as resume does for canDo. The result is 1 or 0: a negative answer
    // from the host also becomes 1, since only 0 is told apart.
    virtual VstInt32 canHostDo(char* text) noexcept;
    virtual VstInt32 getHostLanguage() noexcept;

    // ---- Flags, tail and directory ----
    virtual void isSynth(bool state) noexcept { setFlag(effFlagsIsSynth, state); }
    // Changes only the flag in the record. The host is not called, so it sees the new state when
    // it next reads the flags.
    virtual void noTail(bool state) noexcept { setFlag(effFlagsNoSoundInStop, state); }
    virtual VstInt32 getGetTailSize() noexcept { return 0; }
    virtual void* getDirectory() noexcept;

    // ---- Names, versions and capabilities ----
    virtual bool getEffectName(char* /*name*/) noexcept { return false; }
    virtual bool getVendorString(char* /*text*/) noexcept { return false; }
    virtual bool getProductString(char* /*text*/) noexcept { return false; }
    virtual VstInt32 getVendorVersion() noexcept { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 /*lArg*/, VstIntPtr /*lArg2*/, void* /*ptrArg*/,
                                     float /*floatArg*/) noexcept {
        return 0;
    }
    // The answer has a side effect on MIDI: resume compares it with 1 for receiveVstMidiEvent. An
    // effect that is no synth but wants events must return exactly 1 for that text.
    virtual VstInt32 canDo(char* /*text*/) noexcept { return 0; }
    virtual VstInt32 getVstVersion() noexcept { return kVstVersion; }
    // Derived from the flag that isSynth sets, so the two cannot disagree: flags of 272 contain
    // 256 and give kPlugCategSynth, flags of 16 give kPlugCategUnknown. An effect of another
    // category overrides this.
    virtual VstInt32 getPlugCategory() noexcept {
        return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
    }

    // ---- MIDI programs ----
    virtual VstInt32 getMidiProgramName(VstInt32 /*channel*/,
                                        MidiProgramName* /*midiProgramName*/) noexcept {
        return 0;
    }
    // Answers -1 by default where the neighbouring MIDI queries answer 0, so a plain test against
    // zero would take the default for a result.
    virtual VstInt32 getCurrentMidiProgram(VstInt32 /*channel*/,
                                           MidiProgramName* /*currentProgram*/) noexcept {
        return -1;
    }
    virtual VstInt32 getMidiProgramCategory(VstInt32 /*channel*/,
                                            MidiProgramCategory* /*category*/) noexcept {
        return 0;
    }
    virtual bool hasMidiProgramsChanged(VstInt32 /*channel*/) noexcept { return false; }
    virtual bool getMidiKeyName(VstInt32 /*channel*/, MidiKeyName* /*keyName*/) noexcept {
        return false;
    }

    // ---- Host display and files ----
    virtual bool updateDisplay() noexcept;
    virtual bool sizeWindow(VstInt32 width, VstInt32 height) noexcept;
    // This and closeFileSelector receive the same kind of untyped record, passed to the host as it
    // is. Both answer false for a null pointer.
    virtual bool openFileSelector(void* fileSelect) noexcept;
    virtual bool closeFileSelector(void* fileSelect) noexcept;

    // ---- Shell ----
    virtual VstInt32 getNextShellPlugin(char* /*name*/) noexcept { return 0; }

    // ---- Speaker arrangements ----
    virtual bool allocateArrangement(VstSpeakerArrangement** arrangement,
                                     VstInt32 nbChannels) noexcept;
    virtual bool deallocateArrangement(VstSpeakerArrangement** arrangement) noexcept;
    virtual bool copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from) noexcept;
    virtual bool matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from) noexcept;

    // ---- Offline processing ----
    virtual bool offlineRead(VstOfflineTask* offline, VstInt32 option, bool readSource) noexcept;
    virtual bool offlineWrite(VstOfflineTask* offline, VstInt32 option) noexcept;
    virtual bool offlineStart(VstAudioFile* ptr, VstInt32 numAudioFiles,
                              VstInt32 numNewAudioFiles) noexcept;
    // Reports only 1 or 0, as does offlineGetCurrentMetaPass; neither passes on the number the
    // host gave.
    virtual VstInt32 offlineGetCurrentPass() noexcept;
    virtual VstInt32 offlineGetCurrentMetaPass() noexcept;
    virtual bool offlineNotify(VstAudioFile* /*ptr*/, VstInt32 /*numAudioFiles*/,
                               bool /*start*/) noexcept {
        return false;
    }
    virtual bool offlinePrepare(VstOfflineTask* /*offline*/, VstInt32 /*count*/) noexcept {
        return false;
    }
    virtual bool offlineRun(VstOfflineTask* /*offline*/, VstInt32 /*count*/) noexcept {
        return false;
    }
    virtual VstInt32 offlineGetNumPasses() noexcept { return 0; }
    virtual VstInt32 offlineGetNumMetaPasses() noexcept { return 0; }

    // ---- Further operations, reached by no opcode ----
    virtual void wantEvents(VstInt32 filter) noexcept;
    // Answers 0 when there is no callback, so check the result before dividing by it.
    virtual VstInt32 tempoAt(VstInt32 pos) noexcept;
    virtual VstInt32 getNumAutomatableParameters() noexcept;
    virtual VstInt32 getParameterQuantization() noexcept;
    virtual VstInt32 getNumCategories() noexcept { return 1; }
    virtual bool copyProgram(VstInt32 /*destination*/) noexcept { return false; }
    virtual bool needIdle() noexcept;
    virtual AEffect* getPreviousPlug(VstInt32 input) noexcept;
    virtual AEffect* getNextPlug(VstInt32 output) noexcept;
    virtual void inputConnected(VstInt32 /*index*/, bool /*state*/) noexcept {}
    virtual void outputConnected(VstInt32 /*index*/, bool /*state*/) noexcept {}
    virtual VstInt32 willProcessReplacing() noexcept;
    // Sets or clears a bit in the record without telling the host, as hasExternalBuffer does too.
    virtual void wantAsyncOperation(bool state) noexcept { setFlag(effFlagsExtIsAsync, state); }
    virtual void hasExternalBuffer(bool state) noexcept { setFlag(effFlagsExtHasBuffer, state); }
    virtual VstInt32 reportCurrentPosition() noexcept { return 0; }
    virtual float* reportDestinationBuffer() noexcept { return nullptr; }
    virtual void setOutputSamplerate(float samplerate) noexcept;
    virtual VstSpeakerArrangement* getInputSpeakerArrangement() noexcept;
    virtual VstSpeakerArrangement* getOutputSpeakerArrangement() noexcept;
    virtual void* openWindow(void* window) noexcept;
    virtual bool closeWindow(void* window) noexcept;
    // Stores both values in one call without going through setBlockSize and setSampleRate. An
    // effect that sizes buffers in overrides of those two must override this one as well, or its
    // buffers keep the old size.
    virtual void setBlockSizeAndSampleRate(VstInt32 size, float rate) noexcept {
        blockSize = size;
        sampleRate = rate;
    }
    virtual bool getErrorText(char* /*text*/) noexcept { return false; }
    virtual void* getIcon() noexcept { return nullptr; }
    virtual bool setViewPosition(VstInt32 /*x*/, VstInt32 /*y*/) noexcept { return false; }
    virtual VstInt32 fxIdle() noexcept { return 0; }
    virtual bool keysRequired() noexcept { return false; }
    virtual bool getChunkFile(void* nativePath) noexcept;

    // Sends events to the host; true only when the host answers 1.
    bool sendVstEventsToHost(VstEvents* events) noexcept;
};

// Capabilities an effect may ask the host about with canHostDo.
namespace hostCapabilityTexts {
// The texts are matched by content, so their spelling and case must stay as they are. Some names,
// sendVstEvents among them, also exist in pluginCapabilityTexts; the separate namespaces keep the
// two sets apart, and uses should be qualified.
constexpr const char* sendVstEvents = "sendVstEvents";
constexpr const char* sendVstMidiEvent = "sendVstMidiEvent";
// Here the host is the sender; the matching text on the effect's side is receiveVstTimeInfo.
constexpr const char* sendVstTimeInfo = "sendVstTimeInfo";
constexpr const char* receiveVstEvents = "receiveVstEvents";
constexpr const char* receiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* reportConnectionChanges = "reportConnectionChanges";
constexpr const char* acceptIOChanges = "acceptIOChanges";
constexpr const char* sizeWindow = "sizeWindow";
constexpr const char* offline = "offline";
constexpr const char* openFileSelector = "openFileSelector";
constexpr const char* closeFileSelector = "closeFileSelector";
constexpr const char* startStopProcess = "startStopProcess";
constexpr const char* shellCategory = "shellCategory";
constexpr const char* sendVstMidiEventFlagIsRealtime = "sendVstMidiEventFlagIsRealtime";
} // namespace hostCapabilityTexts

// Capabilities the host may ask an effect about through canDo.
namespace pluginCapabilityTexts {
// The direction is seen from the effect: this text asks whether the effect sends events, whereas
// the same text in hostCapabilityTexts asks whether the host does.
constexpr const char* sendVstEvents = "sendVstEvents";
constexpr const char* sendVstMidiEvent = "sendVstMidiEvent";
constexpr const char* receiveVstEvents = "receiveVstEvents";
// The text resume passes to canDo. Its local array is sized from this constant, so a change of
// length needs no edit there.
constexpr const char* receiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* receiveVstTimeInfo = "receiveVstTimeInfo";
constexpr const char* offline = "offline";
constexpr const char* midiProgramNames = "midiProgramNames";
// A text added to this namespace must also be entered in kPluginCapabilityTexts, at the same place
// in the order; nothing checks that the two agree.
constexpr const char* bypass = "bypass";
} // namespace pluginCapabilityTexts

// Every text of pluginCapabilityTexts, in its order: what a host may ask an
// effect about, one by one.
inline constexpr const char* kPluginCapabilityTexts[] = {
    pluginCapabilityTexts::sendVstEvents,      pluginCapabilityTexts::sendVstMidiEvent,
    pluginCapabilityTexts::receiveVstEvents,   pluginCapabilityTexts::receiveVstMidiEvent,
    pluginCapabilityTexts::receiveVstTimeInfo, pluginCapabilityTexts::offline,
    pluginCapabilityTexts::midiProgramNames,   pluginCapabilityTexts::bypass,
};
