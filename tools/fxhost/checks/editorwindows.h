// The windows a check of the plug-in's editor makes its parents on.
#pragma once

#include <memory>

#include "fxhost/window/hostwindows.h"
#include "host/pluginlibrary.h"

// Connects to the window system before the check's first instance: a
// plug-in may open its own connection to the display as it is created, and
// Xlib is ready for threads only where that comes after the host's
// (XInitThreads). Answers null where the plug-in announces no editor;
// throws CheckSkipped, saying why, where no window system can be had.
std::unique_ptr<HostWindows> editorWindows(const PluginLibrary& library);
