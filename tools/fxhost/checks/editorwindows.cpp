/*
 * Opens the window connection first, then drops it again if a short-lived instance announces no
 * editor.
 */
#include "fxhost/checks/editorwindows.h"

#include <string>

#include "fxhost/checks/checkfailure.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"

std::unique_ptr<HostWindows> editorWindows(const PluginLibrary& library) {
    std::string why;
    std::unique_ptr<HostWindows> windows = HostWindows::connect(why);
    {
        HostRecorder recorder;
        const HostedEffect probe(library.entry(), recorder);
        if (!(probe.record()->flags & effFlagsHasEditor)) return nullptr;
    }
    // Thrown only now, so a plug-in without an editor gives null even when connecting failed.
    if (!windows) throw CheckSkipped(why);
    return windows;
}
