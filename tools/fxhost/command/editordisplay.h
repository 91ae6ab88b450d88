// The X display that the editors of one command open on: the one named
// (--display), else the one DISPLAY names, else a display of fxhost's own,
// an X server without a screen (Xvfb) with a window manager, as a desktop
// has one, started when this is made and stopped when it goes. Some
// toolkits end the process with an X error where no window manager runs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fxhost/process/childprocess.h"

class EditorDisplay {
public:
    // Finds or starts the display; never throws for a display that cannot
    // be had: name() is then empty and missing() says why.
    explicit EditorDisplay(const std::string& named);
    ~EditorDisplay();
    EditorDisplay(const EditorDisplay&) = delete;
    EditorDisplay& operator=(const EditorDisplay&) = delete;

    // The display as DISPLAY names it, such as ":3"; empty where none.
    const std::string& name() const noexcept { return display; }
    // Why there is none; empty where there is one.
    const std::string& missing() const noexcept { return why; }

private:
    // Starts Xvfb and the window manager, or answers why not.
    std::string start();

    std::string display;
    std::string why;
    std::string folder;
    std::optional<ChildProcess> server;
    std::optional<ChildProcess> windowManager;
};
