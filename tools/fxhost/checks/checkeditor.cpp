// The editor opened as hosts open it, for a plug-in that announces one
// (effFlagsHasEditor): effEditGetRect, a parent window of that size (a size
// of 0 before opening is allowed: some editors know it only once open),
// effEditOpen with the parent, effEditIdle from the interface thread at
// host rates (about 33 Hz), audioMasterSizeWindow honoured by resizing the
// parent, effEditClose, then the instance closed. It is opened on an
// instance that is only open (no sample rate, switched off, as a host shows
// a suspended track), three times on one that runs while the audio thread
// processes blocks and the interface thread sets parameters, and on two
// instances at once. Parameters are written from the interface thread
// alone: writes from two threads at once are the threads check's, and a
// race between them is not the editor's. An editor must put a window
// inside the parent of the size of the rectangle it answers (hosts size
// their window by it), paint it, and take its windows away on close; one
// that shows a top-level window of its own instead, paints nothing, makes
// no window, makes one larger or smaller than its rectangle by more than a
// few pixels or leaves one behind is a warning. A crash, a hang or an X error
// that ends the process fails the check, as it ends a host.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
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
#include "fxhost/window/sizerequest.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/aeffeditor.h>
#include <clipfx/opcodes.h>

namespace {
// The interface thread's idle interval: about 33 calls a second.
constexpr auto kEditorIdle = std::chrono::milliseconds(30);
// Idle calls of each opening: at least the fewest, then until the editor
// has shown a painted window (looked at every few), at most the most. A
// busy machine may take many idle calls to show a picture. Once an opening
// showed none, the later ones make the fewest.
constexpr int kEditorFewestIdles = 5;
constexpr int kEditorMostIdles = 40;
constexpr int kEditorLookEvery = 5;
// How long the windows of an editor may take to go after effEditClose:
// the server destroys them once the plug-in's requests reach it. Once an
// editor has left its windows, later closes are not waited for.
constexpr auto kEditorGoneLimit = std::chrono::milliseconds(1000);
constexpr int kEditorOpenings = 3;
// A rectangle larger than this in either direction is no editor's.
constexpr int kEditorLargest = 16384;
// How far the editor's window may be from its rectangle, in pixels, in
// either direction: a border or a rounding of a toolkit's.
constexpr int kEditorSizeSlack = 4;

// The host side of the editors of the instances it runs: an instance's
// record carries its size requests in user, which the host callback keeps
// when the plug-in asks (audioMasterSizeWindow, which the recorder answers
// 1). The interface thread resizes the parent at its next idle, as the
// plug-in may ask from any thread.
VstIntPtr VSTCALLBACK editorHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void* ptr, float opt) {
    SizeRequest::note(effect, opcode, index, value);
    return HostRecorder::callback(effect, opcode, index, value, ptr, opt);
}

// One instance with its recorder and its parent's size requests.
struct EditedInstance {
    explicit EditedInstance(const PluginLibrary& library)
        : observer(library.entry().observer),
          effect(library.entry(), recorder, editorHostCallback) {
        recorder.answer(audioMasterSizeWindow, 1);
        effect.record()->user = &sizes;
    }
    // Told of the host's windows, where the calls are traced.
    CallObserver* observer;
    SizeRequest sizes;
    HostRecorder recorder;
    HostRecorder::PausedCalls paused{recorder};
    HostedEffect effect;
};

// The rectangle effEditGetRect answers, as a width and height; 0 by 0
// where it answers none.
struct EditorSize {
    int width = 0;
    int height = 0;
    bool sane() const noexcept {
        return width > 0 && height > 0 && width <= kEditorLargest && height <= kEditorLargest;
    }
};

EditorSize askRect(const HostedEffect& effect, Findings& findings) {
    findings.step("effEditGetRect");
    ERect* rect = nullptr;
    effect.dispatch(effEditGetRect, 0, 0, &rect);
    if (!rect) return {};
    const EditorSize size{rect->right - rect->left, rect->bottom - rect->top};
    if (!size.sane() && (size.width != 0 || size.height != 0)) {
        findings.warn("effEditGetRect answers a rectangle of " + std::to_string(size.width) +
                      " by " + std::to_string(size.height));
    }
    return size;
}

// What one opening of an editor showed: at its last look, also the size
// of its largest window inside the parent and the rectangle it answered
// last.
struct Opening {
    bool inside = false;
    bool topLevel = false;
    bool painted = false;
    int resized = 0;
    EditorSize window;
    EditorSize rect;
};

// An editor open in a parent window of the host's, closed when it goes.
class OpenEditor {
public:
    OpenEditor(HostWindows& windows, EditedInstance& instance, const std::string& title,
               Findings& findings)
        : windows(windows), instance(instance), findings(findings) {
        const EditorSize before = askRect(instance.effect, findings);
        shownBefore = windows.shownTopLevels();
        parent = windows.parent(before.sane() ? before.width : 1, before.sane() ? before.height : 1,
                                title);
        shownBefore.merge(windows.shownTopLevels());
        if (instance.observer) {
            instance.observer->madeWindow(parent->handle(), parent->width(), parent->height());
        }
        findings.step("effEditOpen");
        const VstIntPtr answer = instance.effect.dispatch(effEditOpen, 0, 0, parent->handle());
        if (answer == 0) findings.warn("effEditOpen answers 0, which hosts take for no editor");
        rect = askRect(instance.effect, findings);
        if (rect.sane() && (rect.width != parent->width() || rect.height != parent->height())) {
            parent->resize(rect.width, rect.height);
        }
        if (!rect.sane()) findings.warn("effEditGetRect answers no size while the editor is open");
    }
    ~OpenEditor() {
        if (!closed) close(std::chrono::milliseconds(0));
        if (instance.observer) instance.observer->destroyedWindow(parent->handle());
    }

    // One idle call, after applying the size the plug-in asked for.
    void idle() {
        const int asked = instance.sizes.count.load();
        if (asked != seenRequests) {
            seenRequests = asked;
            parent->resize(instance.sizes.width.load(), instance.sizes.height.load());
            ++opening.resized;
            rect = askRect(instance.effect, findings);
        }
        findings.step("effEditIdle");
        instance.effect.dispatch(effEditIdle);
        windows.pump(0);
    }

    // What the editor shows now.
    void look() {
        windows.pump(0);
        const std::vector<std::uintptr_t> children = parent->children();
        opening.inside = opening.inside || !children.empty();
        opening.rect = rect;
        opening.window = {};
        for (std::uintptr_t child : children) {
            const WindowSize size = parent->childSize(child);
            if (size.width * size.height > opening.window.width * opening.window.height) {
                opening.window = {size.width, size.height};
            }
        }
        opening.topLevel = opening.topLevel || !newTopLevels().empty();
        opening.painted = opening.painted || parent->picture().painted();
    }

    // Closes the editor; answers whether its windows went with it within
    // that long.
    bool close(std::chrono::milliseconds wait) {
        closed = true;
        findings.step("effEditClose");
        instance.effect.dispatch(effEditClose);
        const auto until = std::chrono::steady_clock::now() + wait;
        do {
            windows.pump(10);
            if (parent->children().empty() && newTopLevels().empty()) return true;
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // Whether it has shown a painted window inside the parent.
    bool shown() const noexcept { return opening.inside && opening.painted; }

    const Opening& seen() const noexcept { return opening; }

private:
    std::set<std::uintptr_t> newTopLevels() {
        std::set<std::uintptr_t> shown = windows.shownTopLevels();
        for (std::uintptr_t before : shownBefore) shown.erase(before);
        return shown;
    }

    HostWindows& windows;
    EditedInstance& instance;
    Findings& findings;
    std::unique_ptr<ParentWindow> parent;
    std::set<std::uintptr_t> shownBefore;
    // What effEditGetRect answered last: after opening, after each resize.
    EditorSize rect;
    Opening opening;
    int seenRequests = 0;
    bool closed = false;
};

// The faults of one opening, as warnings: each is told once.
class Judgement {
public:
    explicit Judgement(Findings& findings) : findings(findings) {}

    void judge(const Opening& opening, bool closedClean, const std::string& when) {
        if (!opening.inside && opening.topLevel) {
            once("shows a top-level window of its own instead of one inside the host's, " + when);
        } else if (!opening.inside) {
            once("makes no window inside the host's, " + when);
        } else if (!opening.painted) {
            once("paints nothing: its picture is all one colour, " + when);
        }
        const EditorSize& window = opening.window;
        const EditorSize& rect = opening.rect;
        if (rect.sane() && window.sane() &&
            (std::abs(window.width - rect.width) > kEditorSizeSlack ||
             std::abs(window.height - rect.height) > kEditorSizeSlack)) {
            const bool larger = window.width > rect.width || window.height > rect.height;
            once("its window is " + std::to_string(window.width) + " by " +
                 std::to_string(window.height) + " where effEditGetRect answers " +
                 std::to_string(rect.width) + " by " + std::to_string(rect.height) +
                 ": a host sizes its window by the rectangle, which " +
                 (larger ? "cuts part of the editor off" : "leaves a border around it") + ", " +
                 when);
        }
        if (!closedClean) once("leaves its window after effEditClose, " + when);
        left = left || !closedClean;
        unshown = unshown || !opening.inside || !opening.painted;
        resized += opening.resized;
        painted = painted || opening.painted;
    }
    int resizes() const noexcept { return resized; }
    // How many idle calls the next opening may make before it is looked at
    // for the last time.
    int mostIdles() const noexcept { return unshown ? kEditorFewestIdles : kEditorMostIdles; }
    // How long the next close waits for the editor's windows to go.
    std::chrono::milliseconds goneWait() const noexcept {
        return left ? std::chrono::milliseconds(0) : kEditorGoneLimit;
    }
    bool paints() const noexcept { return painted; }

private:
    void once(const std::string& what) {
        const std::string kind = what.substr(0, what.find(','));
        if (told.insert(kind).second) findings.warn(what);
    }

    Findings& findings;
    std::set<std::string> told;
    int resized = 0;
    bool painted = false;
    bool left = false;
    bool unshown = false;
};

// Idles the editors at the host's rate until each has shown a painted
// window, as an opening's idle calls go (kEditorFewestIdles to most);
// before each round of idle calls, between does what the host does
// meanwhile.
template <typename Between>
void idleUntilShown(const std::vector<OpenEditor*>& editors, int most, Between&& between) {
    for (int k = 1; k <= most; ++k) {
        between(k);
        for (OpenEditor* editor : editors) editor->idle();
        std::this_thread::sleep_for(kEditorIdle);
        if (k < kEditorFewestIdles || (k % kEditorLookEvery != 0 && k != most)) continue;
        bool all = true;
        for (OpenEditor* editor : editors) {
            editor->look();
            all = all && editor->shown();
        }
        if (all) return;
    }
}
} // namespace

std::string checkEditor(const PluginLibrary& library, Findings& findings) {
    const std::unique_ptr<HostWindows> windows = editorWindows(library);
    if (!windows) return "no editor announced";
    Judgement judgement(findings);

    {
        EditedInstance suspended(library);
        suspended.effect.dispatch(effOpen);
        OpenEditor editor(*windows, suspended, "suspended", findings);
        idleUntilShown({&editor}, judgement.mostIdles(), [](int) {});
        const bool clean = editor.close(judgement.goneWait());
        judgement.judge(editor.seen(), clean, "opened before any sample rate, switched off");
    }

    EditedInstance running(library);
    running.recorder.answer(audioMasterGetSampleRate, static_cast<VstIntPtr>(kCheckSampleRate));
    running.recorder.answer(audioMasterGetBlockSize, kAudioThreadBlock);
    running.effect.open(kCheckSampleRate, kAudioThreadBlock);
    running.effect.setActive(true);
    running.effect.dispatch(effStartProcess);
    int hostWrites = 0;
    {
        const AudioThread audio(running.effect);
        std::mt19937 random(findings.settings().seed);
        const VstInt32 parameters = running.effect.record()->numParams;
        for (int opening = 0; opening < kEditorOpenings; ++opening) {
            OpenEditor editor(*windows, running, "running", findings);
            idleUntilShown({&editor}, judgement.mostIdles(), [&](int k) {
                if (parameters <= 0) return;
                const auto index = static_cast<VstInt32>(random() % parameters);
                findings.step("setParameter " + std::to_string(index) + " while open");
                running.effect.setParameter(index, automationValue(k, index));
                ++hostWrites;
            });
            const bool clean = editor.close(judgement.goneWait());
            judgement.judge(editor.seen(), clean,
                            "opened " + std::to_string(opening + 1) + " times while running");
        }
    }

    {
        EditedInstance second(library);
        second.effect.open(kCheckSampleRate, kAudioThreadBlock);
        OpenEditor first(*windows, running, "first of two", findings);
        OpenEditor other(*windows, second, "second of two", findings);
        idleUntilShown({&first, &other}, judgement.mostIdles(), [](int) {});
        const bool firstClean = first.close(judgement.goneWait());
        const bool otherClean = other.close(judgement.goneWait());
        judgement.judge(first.seen(), firstClean, "with a second instance's editor open");
        judgement.judge(other.seen(), otherClean, "as the second of two open at once");
    }
    running.effect.dispatch(effStopProcess);
    running.effect.setActive(false);
    return std::string("opened, idled and closed ") + std::to_string(kEditorOpenings + 3) +
           " times: before any sample rate, while running with " + std::to_string(hostWrites) +
           " parameter writes of the host, and two at once" +
           (judgement.resizes()
                ? "; resized " + std::to_string(judgement.resizes()) + " times as the plug-in asked"
                : "") +
           (judgement.paints() ? "; it paints" : "");
}
