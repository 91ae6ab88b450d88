/*
 * Runs the curve, render and editor commands one after another for one plug-in and turns what each
 * leaves on disk into made. The constructor starts the first child; the caller then polls
 * finished(), which reads an ended child's result through conclude(), advances step and starts the
 * next. While step is not done, running holds that step's child, so step must move only after its
 * result or its reason has been noted.
 */
#include "fxhost/scan/picturejob.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "fxhost/client/loadfailure.h"
#include "fxhost/command/exitstatus.h"
#include "fxhost/scan/base64.h"
#include "fxhost/scan/lastline.h"
#include "fxhost/scan/picturefiles.h"
#include "host/hosterror.h"

namespace {
// How long an editor is idled before its picture is taken: editors paint
// within a fraction of a second of their first idle calls.
constexpr const char* kEditorIdleSeconds = "0.5";
// What fxhost editor says of a plug-in that announces no editor, which
// then has no picture and no line saying why.
constexpr const char* kNoEditor = "announces no editor";
} // namespace

PictureJob::PictureJob(std::vector<std::string> fxhost, std::string plugin, std::string stem,
                       unsigned loadSeconds, std::chrono::steady_clock::time_point deadline,
                       PictureDisplay display)
    : fxhost(std::move(fxhost)), plugin(std::move(plugin)), points(stem + ".curve.json"),
      render(stem + ".render.wav"), screenshot(stem + ".editor.png"),
      output(stem + ".pictures.out"), loadSeconds(loadSeconds), deadline(deadline),
      display(std::move(display)) {
    // Comes last, as it needs the paths, the display and step already set; when no child can be
    // started, step is done at once and running stays null.
    start();
}

PictureJob::~PictureJob() {
    // The child goes first, or it could write a file again after its removal.
    running.reset();
    for (const std::string& file : {points, render, screenshot, output}) {
        std::remove(file.c_str());
    }
}

PictureJob::Step PictureJob::next(Step step) {
    switch (step) {
    case Step::curve: return Step::render;
    case Step::render: return Step::editor;
    default: return Step::done;
    }
}

const char* PictureJob::commandName() const {
    switch (step) {
    case Step::curve: return "fxhost curve";
    case Step::render: return "fxhost render";
    default: return "fxhost editor";
    }
}

std::vector<std::string> PictureJob::commandOfStep() const {
    std::vector<std::string> words = fxhost;
    const std::string timeout = std::to_string(loadSeconds);
    switch (step) {
    case Step::curve:
        words.insert(words.end(), {"curve", plugin, points, "--timeout", timeout});
        break;
    case Step::render:
        words.insert(words.end(), {"render", plugin, render, "--timeout", timeout});
        break;
    default:
        words.insert(words.end(),
                     {"editor", plugin, "--screenshot", screenshot, "--idle", kEditorIdleSeconds,
                      "--timeout", timeout, "--display", display.name});
        break;
    }
    return words;
}

// Tries steps from the current one until a child runs; otherwise leaves step at done, which ends
// the loop in finished().
void PictureJob::start() {
    for (; step != Step::done; step = next(step)) {
        // Without a display the editor command would get an empty --display, so the step is passed
        // over with the reason given.
        if (step == Step::editor && display.name.empty()) {
            missing() = display.missing;
            continue;
        }
        try {
            ChildCommand command;
            command.arguments = commandOfStep();
            command.output = output;
            running = std::make_unique<ChildProcess>(command);
            return;
        } catch (const HostError& error) {
            missing() = error.what();
        }
    }
}

// The reason's place depends on step, so callers write it before they advance.
std::string& PictureJob::missing() {
    switch (step) {
    case Step::curve: return made.transferMissing;
    case Step::render: return made.levelsMissing;
    default: return made.editorMissing;
    }
}

void PictureJob::skipRest(const std::string& why) {
    for (; step != Step::done; step = next(step)) {
        if (step != Step::editor) missing() = why;
    }
}

// Null when no child could be started or finished() has answered true.
const ChildProcess* PictureJob::child() const noexcept { return running.get(); }

// Never blocks: answers false while the child runs and time is left.
bool PictureJob::finished() {
    while (step != Step::done) {
        // Asked before the deadline, so a child that ended in time counts even when polled late. A
        // next child started past the deadline is stopped on a following turn.
        if (!running->ended()) {
            if (std::chrono::steady_clock::now() < deadline) return false;
            running->stop();
            made.stopped = true;
            const std::string why = "stopped at the plug-in's time limit (--plugin-timeout)";
            missing() = why;
            step = next(step);
            skipRest(why);
            break;
        }
        // Taken now because the message below is built after step has moved on.
        const std::string command = commandName();
        if (conclude()) {
            // A curve that hung, for example, leaves its own reason in transferMissing and this
            // one in levelsMissing, while editorMissing stays empty.
            step = next(step);
            skipRest("not tried: " + command + " did not load it within " +
                     std::to_string(loadSeconds) + " s");
            break;
        }
        step = next(step);
        start();
    }
    running.reset();
    return true;
}

bool PictureJob::conclude() {
    if (running->status() != kExitDone) {
        const std::string said = lastLine(output);
        // Answers before missing() is written, so the page shows neither picture nor reason.
        if (step == Step::editor && said.find(kNoEditor) != std::string::npos) return false;
        missing() = std::string(commandName()) + " ended with status " +
                    std::to_string(running->status()) + (said.empty() ? "" : ": " + said);
        // Only a load that hung ends the job; after a crash or another failure the next picture is
        // still tried.
        return running->status() == kExitNotLoadable &&
               loadFailureIn(said, plugin) == LoadFailure::hung;
    }
    try {
        if (step == Step::curve) {
            made.transfer = transferOf(points);
        } else if (step == Step::render) {
            readLevels(render, made);
        } else {
            std::ifstream file(screenshot, std::ios::binary);
            const std::string png{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
            // A file that cannot be opened reads as empty too, so both cases end here.
            if (png.empty()) throw HostError("fxhost editor wrote no picture");
            made.editorPng = base64(png);
        }
    } catch (const HostError& error) {
        // Output that cannot be read costs this picture alone: the answer stays false and the next
        // step runs.
        missing() = error.what();
    }
    return false;
}
