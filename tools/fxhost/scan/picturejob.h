// Gathering a plug-in's pictures for scan's page: fxhost curve (its points
// as JSON), fxhost render of the demo signal and fxhost editor's screenshot,
// each a child process, so that a plug-in that crashes or hangs meanwhile
// takes nothing down. Each loads the plug-in within the time limit of a
// check (--timeout), and all end by a deadline, the time left of the
// plug-in's limit. A picture that hung is not followed by the others, which
// would hang as well. A picture that cannot be made says why; it never
// changes the verdict.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fxhost/process/childprocess.h"
#include "fxhost/scan/pictures.h"

// Where the editor is pictured: the X display, as DISPLAY names it, or
// empty with why it is not pictured ("no display: ...").
struct PictureDisplay {
    std::string name;
    std::string missing;
};

class PictureJob {
public:
    // Starts with the curve of plugin (an absolute path); fxhost: its path
    // and the options before its command; stem: the start of the paths of
    // its files; loadSeconds: how long each may take to load the plug-in.
    PictureJob(std::vector<std::string> fxhost, std::string plugin, std::string stem,
               unsigned loadSeconds, std::chrono::steady_clock::time_point deadline,
               PictureDisplay display);
    // Stops a child still running and removes the files.
    ~PictureJob();
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    // Whether every picture is made or missing; starts the next when one is
    // done, stops a child at the deadline.
    bool finished();
    // The child running now, whose end finished() waits for.
    const ChildProcess* child() const noexcept;
    // What was made, and why what is missing is; once finished.
    const Pictures& pictures() const noexcept { return made; }

private:
    enum class Step { curve, render, editor, done };
    static Step next(Step step);
    // Starts the child of this step; a step whose child cannot start is
    // missing, and the next is started.
    void start();
    // Reads what the child wrote, or notes why it is missing; answers
    // whether the plug-in hung in it.
    bool conclude();
    // Notes why for the charts from this step on, which ends the job: the
    // editor's picture says why only when it was tried.
    void skipRest(const std::string& why);
    std::string& missing();
    // The command line of this step, and its name as its lines say.
    std::vector<std::string> commandOfStep() const;
    const char* commandName() const;

    std::vector<std::string> fxhost;
    std::string plugin;
    std::string points;
    std::string render;
    std::string screenshot;
    std::string output;
    unsigned loadSeconds;
    std::chrono::steady_clock::time_point deadline;
    PictureDisplay display;
    Step step = Step::curve;
    std::unique_ptr<ChildProcess> running;
    Pictures made;
};
