// Opens the editor of a plug-in library as a host does, in a window of its
// own: the editor's size, a parent window of it (a default size where the
// editor knows its size only once open), the instance switched on, the
// editor opened and idled, a child window of it inside the parent, and none
// left after close. Prints what it saw; exits 0 when all of that held, 77
// where no window can be made (wine given no display), 1 otherwise.
//   openeditor PLUGIN
#include <cstdio>
#include <exception>

#include "host/hostedeffect.h"
#include "host/pluginlibrary.h"
#include "tests/win32window/hostwindow.h"
#include <clipfx/aeffeditor.h>
#include <clipfx/opcodes.h>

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
    if (!host.window) {
        std::printf("no window can be made here (no display for wine)\n");
        return kSkipped;
    }
    effect.setActive(true);
    if (effect.dispatch(effEditOpen, 0, 0, host.window) == 0) return fail("effEditOpen answered 0");
    for (int k = 0; k < 5; ++k) {
        handleMessages();
        effect.dispatch(effEditIdle);
    }
    HWND child = FindWindowExW(host.window, nullptr, nullptr, nullptr);
    if (!child) return fail("no window of the editor inside the parent");
    RECT client{};
    GetClientRect(child, &client);
    effect.dispatch(effEditClose);
    handleMessages();
    if (FindWindowExW(host.window, nullptr, nullptr, nullptr))
        return fail("a window of the editor is left after effEditClose");
    effect.setActive(false);
    std::printf("opened its editor (%d x %d answered) as a %ld x %ld child window, and closed it\n",
                width, height, client.right, client.bottom);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: openeditor PLUGIN\n");
        return 2;
    }
    try {
        return openEditor(argv[1]);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
