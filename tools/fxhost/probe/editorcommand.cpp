// The editor shown for its picture: a fresh instance opened at 44.1 kHz,
// given the settings and switched on, its editor opened in a parent window
// of its size, idled at host rates (the parent resized whenever the
// editor's rectangle changes, as it may for one that knows its size only
// once open), then its picture written as a binary PPM image; or, with no
// file for the picture, idled until a person closes the window. An editor
// may paint only after some idle calls, later on a busy machine: one that
// still shows a single colour when the idle time is over is idled on for a
// little longer before its picture is taken.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "fxhost/applysettings.h"
#include "fxhost/probe/commands.h"
#include "fxhost/probe/request.h"
#include "fxhost/window/hostwindows.h"
#include "host/hostedeffect.h"
#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include <clipfx/aeffeditor.h>
#include <clipfx/opcodes.h>

namespace probe {
namespace {
constexpr auto kIdleInterval = std::chrono::milliseconds(30);
// The longest an editor showing one colour is idled past the idle time.
constexpr auto kPaintGrace = std::chrono::seconds(2);
constexpr float kSampleRate = 44100.0f;
constexpr VstInt32 kBlock = 512;
// A rectangle larger than this in either direction is no editor's.
constexpr int kLargest = 16384;

struct Size {
    int width = 0;
    int height = 0;
};

Size editorSize(const HostedEffect& effect) {
    ERect* rect = nullptr;
    effect.dispatch(effEditGetRect, 0, 0, &rect);
    if (!rect) return {};
    const Size size{rect->right - rect->left, rect->bottom - rect->top};
    if (size.width <= 0 || size.height <= 0 || size.width > kLargest || size.height > kLargest) {
        return {};
    }
    return size;
}

void writePicture(const std::string& path, const WindowPicture& picture) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (const std::uint32_t pixel : picture.pixels) {
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                             static_cast<char>(pixel)};
        file.write(rgb, 3);
    }
    file.close();
    if (!file) throw HostError("cannot write " + path);
}
} // namespace

void editor(const EditorRequest& request) {
    std::string why;
    const std::unique_ptr<HostWindows> windows = HostWindows::connect(why);
    if (!windows) throw HostError("the editor cannot be shown: " + why);
    const PluginLibrary library = pluginLibrary(request.plugin);
    HostRecorder recorder;
    recorder.answer(audioMasterSizeWindow, 1);
    recorder.answer(audioMasterGetSampleRate, static_cast<VstIntPtr>(kSampleRate));
    recorder.answer(audioMasterGetBlockSize, kBlock);
    const HostedEffect effect(library.entry(), recorder);
    if (!(effect.record()->flags & effFlagsHasEditor)) {
        throw HostError("the plug-in announces no editor");
    }
    effect.open(kSampleRate, kBlock);
    applyParameterSettings(effect, request.settings);
    effect.setActive(true);

    Size size = editorSize(effect);
    const std::unique_ptr<ParentWindow> parent = windows->parent(
        size.width > 0 ? size.width : 1, size.height > 0 ? size.height : 1, "fxhost editor");
    if (!effect.dispatch(effEditOpen, 0, 0, parent->handle())) {
        throw HostError("effEditOpen answers 0: the editor does not open");
    }
    const auto idle = [&] {
        const Size now = editorSize(effect);
        if (now.width > 0 && (now.width != size.width || now.height != size.height)) {
            size = now;
            parent->resize(size.width, size.height);
        }
        effect.dispatch(effEditIdle);
        windows->pump(0);
        std::this_thread::sleep_for(kIdleInterval);
    };
    if (request.picture.empty()) {
        do idle();
        while (!parent->closedByUser());
        windows->pump(0);
        effect.dispatch(effEditClose);
        effect.setActive(false);
        return;
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request.idleMilliseconds);
    do idle();
    while (std::chrono::steady_clock::now() < until);
    windows->pump(0);
    WindowPicture picture = parent->picture();
    for (const auto grace = until + kPaintGrace;
         !picture.pixels.empty() && !picture.painted() && std::chrono::steady_clock::now() < grace;
         picture = parent->picture()) {
        idle();
    }
    effect.dispatch(effEditClose);
    windows->pump(0);
    if (picture.pixels.empty())
        throw HostError("the editor's window cannot be read: it is not shown");
    writePicture(request.picture, picture);
    effect.setActive(false);
}

} // namespace probe
