/*
 * Runs the two picture commands one after the other as a small state machine that its owner polls.
 * step names the command whose child is in running, and made collects results and reasons. The
 * constructor starts the first child; each call of finished() then looks at the current one, has
 * conclude() read its files, moves step on and starts the next. Once step is done, no child is
 * left and made is complete.
 */
#include "fxhost/scan/picturejob.h"

#include <cstdio>

#include "fxhost/client/loadfailure.h"
#include "fxhost/command/exitstatus.h"
#include "fxhost/scan/lastline.h"
#include "fxhost/scan/picturefiles.h"
#include "host/hosterror.h"

namespace {
const char* commandOf(bool curve) { return curve ? "fxhost curve" : "fxhost render"; }
} // namespace

PictureJob::PictureJob(std::vector<std::string> fxhost, std::string plugin, std::string stem,
                       unsigned loadSeconds, std::chrono::steady_clock::time_point deadline)
    : fxhost(std::move(fxhost)), plugin(std::move(plugin)), points(stem + ".curve.json"),
      render(stem + ".render.wav"), output(stem + ".pictures.out"), loadSeconds(loadSeconds),
      deadline(deadline) {
    start();
}

PictureJob::~PictureJob() {
    // The child goes first, so that it cannot write a file again after its removal.
    running.reset();
    for (const std::string& file : {points, render, output}) std::remove(file.c_str());
}

PictureJob::Step PictureJob::next(Step step) {
    return step == Step::curve ? Step::render : Step::done;
}

void PictureJob::start() {
    // step moves on only when a child cannot start. If neither can, it ends at done with the
    // reasons noted, and finished() answers true at once.
    for (; step != Step::done; step = next(step)) {
        std::vector<std::string> words = fxhost;
        words.insert(words.end(), {step == Step::curve ? "curve" : "render", plugin,
                                   step == Step::curve ? points : render, "--timeout",
                                   std::to_string(loadSeconds)});
        try {
            ChildCommand command;
            command.arguments = std::move(words);
            command.output = output;
            running = std::make_unique<ChildProcess>(command);
            return;
        } catch (const HostError& error) {
            missing() = error.what();
        }
    }
}

std::string& PictureJob::missing() {
    // Goes by the current step, so a reason must be noted before step moves on.
    return step == Step::curve ? made.transferMissing : made.levelsMissing;
}

void PictureJob::skipRest(const std::string& why) {
    for (; step != Step::done; step = next(step)) missing() = why;
}

const ChildProcess* PictureJob::child() const noexcept { return running.get(); }

bool PictureJob::finished() {
    while (step != Step::done) {
        // running is set whenever step is not done, as start() leaves it so. A child that has
        // ended is read even after the deadline; only one still running is stopped.
        if (!running->ended()) {
            if (std::chrono::steady_clock::now() < deadline) return false;
            running->stop();
            made.stopped = true;
            // Stopped during the curve, both pictures get this reason; stopped during the render,
            // the curve already made is kept.
            skipRest("stopped at the plug-in's time limit (--plugin-timeout)");
            break;
        }
        const bool hung = conclude();
        // Remembered before step moves on, since the text below names the command that hung while
        // skipRest() begins with the one after it. After a hung render nothing is left to skip.
        const bool curve = step == Step::curve;
        step = next(step);
        if (hung) {
            skipRest(std::string("not tried: ") + commandOf(curve) + " did not load it within " +
                     std::to_string(loadSeconds) + " s");
            break;
        }
        start();
    }
    running.reset();
    return true;
}

bool PictureJob::conclude() {
    const char* command = commandOf(step == Step::curve);
    if (running->status() != kExitDone) {
        // Both children are given the same output path, so this is read before start() launches
        // the next.
        const std::string said = lastLine(output);
        missing() = std::string(command) + " ended with status " +
                    std::to_string(running->status()) + (said.empty() ? "" : ": " + said);
        // Only a hang while loading rules out the next command; after any other failure, such as a
        // crash, the render is still tried.
        return running->status() == kExitNotLoadable &&
               loadFailureIn(said, plugin) == LoadFailure::hung;
    }
    try {
        if (step == Step::curve) {
            made.transfer = transferOf(points);
        } else {
            readLevels(render, made);
        }
    } catch (const HostError& error) {
        // Unreadable files cost only this picture: the job goes on to the next step.
        missing() = error.what();
    }
    return false;
}
