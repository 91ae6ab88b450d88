// Opens the editor of a plug-in library as a host does, in a window of its
// own: the editor's size, a parent window of it (a default size where the
// editor knows its size only once open), the instance switched on, the
// editor opened and idled, one window of it inside the parent that shows more
// than one colour, and none left after close. On Linux it brings its own X
// server (Xvfb); under wine it takes the display it is given. Prints what it
// saw; exits 0 when all of that held, 77 where no window can be made, 1
// otherwise.
//   openeditor PLUGIN
#include <cstdio>
#include <exception>

#include "host/hostedeffect.h"
#include "host/pluginlibrary.h"
#include <clipfx/aeffeditor.h>
#include <clipfx/opcodes.h>
#ifdef _WIN32
#include "tests/win32window/hostwindow.h"
#else
#include "tests/x11window/hostwindow.h"
#include "tests/x11window/virtualdisplay.h"
#endif

namespace {
constexpr int kSkipped = 77;

int fail(const char* what) {
    std::printf("FAIL: %s\n", what);
    return 1;
}

int openEditor(const char* path) {
    PluginLibrary library(path);
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    effect.open(44100.0f, 512);
    if (!(effect.record()->flags & effFlagsHasEditor)) return fail("it announces no editor");
    ERect* rect = nullptr;
    effect.dispatch(effEditGetRect, 0, 0, &rect);
    const int width = rect ? rect->right - rect->left : 0;
    const int height = rect ? rect->bottom - rect->top : 0;
    // The window goes with the process: wine would wait two seconds for a
    // window manager to see it destroyed.
    const HostWindow& host = *new HostWindow(width > 0 ? width : 400, height > 0 ? height : 300);
    if (!host.made()) {
        std::printf("no window can be made here (no display)\n");
        return kSkipped;
    }
    effect.setActive(true);
    if (effect.dispatch(effEditOpen, 0, 0, host.handle()) == 0)
        return fail("effEditOpen answered 0");
    for (int k = 0; k < 5; ++k) {
        host.handleMessages();
        effect.dispatch(effEditIdle);
    }
    host.handleMessages();
    const std::vector<void*> children = host.children();
    if (children.size() != 1) return fail("not one window of the editor inside the parent");
    int shownWidth = 0, shownHeight = 0;
    host.size(children.front(), shownWidth, shownHeight);
    if (width > 0 && (shownWidth != width || shownHeight != height))
        return fail("the editor's window is not of the size effEditGetRect answered");
    if (host.colours(children.front()).size() < 2) return fail("the editor's window is blank");
    effect.dispatch(effEditClose);
    host.handleMessages();
    if (!host.children().empty()) return fail("a window of the editor is left after effEditClose");
    effect.setActive(false);
    std::printf("opened its editor as a %d x %d child window that paints, and closed it\n",
                shownWidth, shownHeight);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: openeditor PLUGIN\n");
        return 2;
    }
#ifndef _WIN32
    const VirtualDisplay server;
    if (server.display().empty()) {
        std::printf("no X server could be started (Xvfb)\n");
        return kSkipped;
    }
#endif
    try {
        return openEditor(argv[1]);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
