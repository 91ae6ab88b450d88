// The open editor driven as a person drives it: clicks, drags, wheel turns
// and key presses inside its window, sent to the window system as a
// person's (XTest on X11), at places and in an order drawn from the seed,
// while the audio thread processes blocks and the interface thread, which
// idles the editor, writes parameters as a host's automation does. Each
// input is traced before it is sent, so that a replay sends it again.
//
// A crash or a hang fails, as it ends a host. So does a parameter change the
// editor reports (audioMasterAutomate) with an index out of range or a value
// outside 0 to 1: a host records it into an automation lane that has no such
// parameter or value. A change reported outside audioMasterBeginEdit and
// audioMasterEndEdit of its parameter is a warning: a host then cannot make
// one undo step or one recorded gesture of it, but it keeps the value. After
// the input, getParameter must read the value the editor last reported for
// each parameter the host has not written since; where it does not, the
// host's lane shows a value the plug-in does not have, which the next
// playback of the lane writes over, so that too is a warning.
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "fxhost/checks/audiothread.h"
#include "fxhost/checks/automation.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/editorwindows.h"
#include "fxhost/window/hostwindows.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/aeffeditor.h>
#include <clipfx/opcodes.h>

namespace {
// Actions of a run: each a click, a drag, a wheel turn or a key press.
constexpr int kInputActions = 30;
// Moves of a drag, each followed by an idle call.
constexpr int kInputDragSteps = 3;
// Idle calls before the input (for the editor to show) and after it.
constexpr int kInputSettleIdles = 5;
constexpr auto kInputIdle = std::chrono::milliseconds(10);
// Key codes of the letters, digits and marks of a keyboard (X11 codes).
constexpr int kInputFirstKey = 10;
constexpr int kInputLastKey = 61;
// How far getParameter may read from the reported value: a parameter of
// steps may keep the step nearest to it.
constexpr float kInputReadTolerance = 0.01f;
constexpr int kInputLargest = 16384;

// What the host heard of parameter changes, and wrote itself, in order.
struct EditEvent {
    VstInt32 opcode; // audioMasterAutomate, BeginEdit, EndEdit, or -1: the host's write
    VstInt32 index;
    float value;
};

struct EditLog {
    std::mutex mutex;
    std::vector<EditEvent> events;
    void add(const EditEvent& event) {
        const std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
};

VstIntPtr VSTCALLBACK inputHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                        VstIntPtr value, void* ptr, float opt) {
    if (effect && effect->user &&
        (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
         opcode == audioMasterEndEdit)) {
        static_cast<EditLog*>(effect->user)->add({opcode, index, opt});
    }
    return HostRecorder::callback(effect, opcode, index, value, ptr, opt);
}

// The editor open in the host's parent, idled and given input.
class DrivenEditor {
public:
    DrivenEditor(HostWindows& windows, HostedEffect& effect, CallObserver* observer,
                 Findings& findings)
        : windows(windows), effect(effect), observer(observer), findings(findings) {
        const Size before = rect();
        parent = windows.parent(before.width, before.height, "editor input");
        if (observer) observer->madeWindow(parent->handle(), parent->width(), parent->height());
        findings.step("effEditOpen");
        effect.dispatch(effEditOpen, 0, 0, parent->handle());
        const Size after = rect();
        if (after.width != parent->width() || after.height != parent->height()) {
            parent->resize(after.width, after.height);
        }
    }
    ~DrivenEditor() {
        findings.step("effEditClose");
        effect.dispatch(effEditClose);
        windows.pump(0);
        if (observer) observer->destroyedWindow(parent->handle());
    }

    void idle() {
        findings.step("effEditIdle");
        effect.dispatch(effEditIdle);
        windows.pump(0);
        std::this_thread::sleep_for(kInputIdle);
    }

    // Whether input at the place reaches the editor's parent, raised.
    bool reaches(const WindowInput& input) { return parent->reaches(input.x, input.y); }

    // Sends the input, traced first; false where it cannot be sent.
    bool send(const WindowInput& input) {
        const char* kind = inputKindName(input.kind);
        findings.step(std::string(kind) + " input at " + std::to_string(input.x) + "," +
                      std::to_string(input.y));
        if (observer) observer->sentInput(parent->handle(), kind, input.x, input.y, input.detail);
        return parent->send(input);
    }

    int width() const noexcept { return parent->width(); }
    int height() const noexcept { return parent->height(); }

private:
    struct Size {
        int width = 1;
        int height = 1;
    };
    Size rect() {
        findings.step("effEditGetRect");
        ERect* area = nullptr;
        effect.dispatch(effEditGetRect, 0, 0, &area);
        if (!area) return {};
        const int width = area->right - area->left;
        const int height = area->bottom - area->top;
        if (width <= 0 || height <= 0 || width > kInputLargest || height > kInputLargest) return {};
        return {width, height};
    }

    HostWindows& windows;
    HostedEffect& effect;
    CallObserver* observer;
    Findings& findings;
    std::unique_ptr<ParentWindow> parent;
};

// What was sent, by kind of action.
struct Sent {
    int clicks = 0;
    int drags = 0;
    int wheels = 0;
    int keys = 0;
    // Events not sent, another window covering their place.
    int covered = 0;
};

// Sends the actions drawn from random; before each idle call, between
// writes a parameter as the host's automation does.
template <typename Between>
Sent drive(DrivenEditor& editor, std::mt19937& random, Between&& between) {
    const auto place = [&](WindowInput::Kind kind, int detail) {
        return WindowInput{kind, static_cast<int>(random() % static_cast<unsigned>(editor.width())),
                           static_cast<int>(random() % static_cast<unsigned>(editor.height())),
                           detail};
    };
    // Input that would land in a window of another program sharing the
    // display (a scan's probes side by side) is not sent.
    Sent sent;
    const auto step = [&](const WindowInput& input) {
        if (editor.reaches(input)) {
            editor.send(input);
        } else {
            ++sent.covered;
        }
        between();
        editor.idle();
    };
    for (int action = 0; action < kInputActions; ++action) {
        const unsigned choice = random() % 8;
        if (choice < 2) {
            const WindowInput at = place(WindowInput::Kind::press, 1);
            step(at);
            step({WindowInput::Kind::release, at.x, at.y, 1});
            ++sent.clicks;
        } else if (choice < 5) {
            step(place(WindowInput::Kind::press, 1));
            for (int k = 0; k < kInputDragSteps; ++k) step(place(WindowInput::Kind::move, 0));
            const WindowInput last = place(WindowInput::Kind::release, 1);
            step(last);
            ++sent.drags;
        } else if (choice < 7) {
            const WindowInput at =
                place(WindowInput::Kind::press, 4 + static_cast<int>(random() % 2));
            step(at);
            step({WindowInput::Kind::release, at.x, at.y, at.detail});
            ++sent.wheels;
        } else {
            const int key =
                kInputFirstKey + static_cast<int>(random() % (kInputLastKey - kInputFirstKey + 1));
            step(place(WindowInput::Kind::key, key));
            ++sent.keys;
        }
    }
    return sent;
}

// The editor's reports judged: throws for a change out of range, warns for
// one outside its parameter's edit; answers the changes reported and the
// value each parameter was last given (by the editor: its value; by the
// host: none).
std::map<VstInt32, float> judgeReports(const std::vector<EditEvent>& events, VstInt32 parameters,
                                       Findings& findings, int& changes) {
    std::map<VstInt32, float> last;
    std::set<VstInt32> editing;
    std::set<VstInt32> unpaired;
    changes = 0;
    for (const EditEvent& event : events) {
        if (event.opcode == -1) {
            last.erase(event.index);
            continue;
        }
        const std::string which = "parameter " + std::to_string(event.index);
        if (event.index < 0 || event.index >= parameters) {
            throw CheckFailure(
                "the editor reports a change of " + which + " (audioMaster" +
                (event.opcode == audioMasterAutomate ? "Automate" : "BeginEdit/EndEdit") +
                "), and the plug-in has " + std::to_string(parameters));
        }
        if (event.opcode == audioMasterBeginEdit) {
            editing.insert(event.index);
        } else if (event.opcode == audioMasterEndEdit) {
            if (!editing.erase(event.index)) unpaired.insert(event.index);
        } else {
            if (!(event.value >= 0.0f && event.value <= 1.0f)) {
                throw CheckFailure("the editor reports " + std::to_string(event.value) + " for " +
                                   which + " through audioMasterAutomate, outside 0 to 1");
            }
            if (!editing.count(event.index)) unpaired.insert(event.index);
            last[event.index] = event.value;
            ++changes;
        }
    }
    unpaired.insert(editing.begin(), editing.end());
    if (!unpaired.empty()) {
        findings.warn("the editor reports changes of parameter " +
                      std::to_string(*unpaired.begin()) +
                      " outside audioMasterBeginEdit and audioMasterEndEdit of it, which a host "
                      "needs for undo and for recording automation");
    }
    return last;
}
} // namespace

std::string checkEditorInput(const PluginLibrary& library, Findings& findings) {
    const std::unique_ptr<HostWindows> windows = editorWindows(library);
    if (!windows) return "no editor announced";

    EditLog log;
    HostRecorder recorder;
    HostRecorder::PausedCalls paused(recorder);
    HostedEffect effect(library.entry(), recorder, inputHostCallback);
    effect.record()->user = &log;
    recorder.answer(audioMasterGetSampleRate, static_cast<VstIntPtr>(kCheckSampleRate));
    recorder.answer(audioMasterGetBlockSize, kAudioThreadBlock);
    effect.open(kCheckSampleRate, kAudioThreadBlock);
    effect.setActive(true);
    effect.dispatch(effStartProcess);
    const VstInt32 parameters = effect.record()->numParams;
    std::mt19937 random(findings.settings().seed);
    Sent sent;
    int hostWrites = 0;
    {
        const AudioThread audio(effect);
        DrivenEditor editor(*windows, effect, library.entry().observer, findings);
        for (int k = 0; k < kInputSettleIdles; ++k) editor.idle();
        if (!editor.send({WindowInput::Kind::move, editor.width() / 2, editor.height() / 2, 0})) {
            throw CheckSkipped("the window system takes no input from a program here (XTest "
                               "on X11, SendInput on Windows)");
        }
        sent = drive(editor, random, [&] {
            if (parameters <= 0 || random() % 4 != 0) return;
            const auto index = static_cast<VstInt32>(random() % static_cast<unsigned>(parameters));
            findings.step("setParameter " + std::to_string(index) + " while driven");
            log.add({-1, index, 0.0f});
            effect.setParameter(index, automationValue(hostWrites++, index));
        });
        for (int k = 0; k < kInputSettleIdles; ++k) editor.idle();
    }
    std::vector<EditEvent> events;
    {
        const std::lock_guard<std::mutex> lock(log.mutex);
        events = log.events;
    }
    int changes = 0;
    const std::map<VstInt32, float> reported = judgeReports(events, parameters, findings, changes);
    for (const auto& [index, value] : reported) {
        findings.step("getParameter " + std::to_string(index) + " after the input");
        const float read = effect.getParameter(index);
        if (!(std::fabs(read - value) <= kInputReadTolerance)) {
            findings.warn("after the input, getParameter(" + std::to_string(index) + ") reads " +
                          std::to_string(read) + " where the editor last reported " +
                          std::to_string(value));
            break;
        }
    }
    effect.dispatch(effStopProcess);
    effect.setActive(false);
    return "sent " + std::to_string(sent.clicks) + " clicks, " + std::to_string(sent.drags) +
           " drags, " + std::to_string(sent.wheels) + " wheel turns and " +
           std::to_string(sent.keys) + " key presses" +
           (sent.covered ? " (" + std::to_string(sent.covered) +
                               " events not sent, another window covering their place)"
                         : "") +
           " while running with " + std::to_string(hostWrites) +
           " parameter writes of the host; the editor reported " + std::to_string(changes) +
           " parameter changes";
}
