#include "fxhost/scan/picturejob.h"

#include <cstdio>

#include "fxhost/command/exitstatus.h"
#include "fxhost/scan/lastline.h"
#include "fxhost/scan/picturefiles.h"
#include "host/hosterror.h"

PictureJob::PictureJob(std::vector<std::string> fxhost, std::string plugin, std::string stem,
                       std::chrono::steady_clock::time_point deadline)
    : fxhost(std::move(fxhost)), plugin(std::move(plugin)), points(stem + ".curve.json"),
      render(stem + ".render.wav"), output(stem + ".pictures.out"), deadline(deadline) {
    start();
}

PictureJob::~PictureJob() {
    child.reset();
    for (const std::string& file : {points, render, output}) std::remove(file.c_str());
}

PictureJob::Step PictureJob::next(Step step) {
    return step == Step::curve ? Step::render : Step::done;
}

void PictureJob::start() {
    for (; step != Step::done; step = next(step)) {
        std::vector<std::string> words = fxhost;
        words.insert(words.end(), {step == Step::curve ? "curve" : "render", plugin,
                                   step == Step::curve ? points : render});
        try {
            ChildCommand command;
            command.arguments = std::move(words);
            command.output = output;
            child = std::make_unique<ChildProcess>(command);
            return;
        } catch (const HostError& error) {
            missing() = error.what();
        }
    }
}

std::string& PictureJob::missing() {
    return step == Step::curve ? made.transferMissing : made.levelsMissing;
}

bool PictureJob::finished() {
    while (step != Step::done) {
        if (!child->ended()) {
            if (std::chrono::steady_clock::now() < deadline) return false;
            child->stop();
            made.stopped = true;
            for (; step != Step::done; step = next(step)) {
                missing() = "stopped at the plug-in's time limit (--plugin-timeout)";
            }
            break;
        }
        conclude();
        step = next(step);
        start();
    }
    child.reset();
    return true;
}

void PictureJob::conclude() {
    const char* command = step == Step::curve ? "fxhost curve" : "fxhost render";
    if (child->status() != kExitDone) {
        const std::string said = lastLine(output);
        missing() = std::string(command) + " ended with status " + std::to_string(child->status()) +
                    (said.empty() ? "" : ": " + said);
        return;
    }
    try {
        if (step == Step::curve) {
            made.transfer = transferOf(points);
        } else {
            readLevels(render, made);
        }
    } catch (const HostError& error) {
        missing() = error.what();
    }
}
