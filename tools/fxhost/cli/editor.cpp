/*
 * Opens a plug-in's editor through a probe, in one of two ways chosen by whether a screenshot path
 * was given. The parameter texts are parsed first, so a malformed one fails before a probe starts.
 * Without a path the editor stays open for a person; with one, the probe's picture goes through a
 * temporary PPM file and is rewritten as PNG.
 */
#include "fxhost/cli/editor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fxhost/cli/pluginoptions.h"
#include "fxhost/cli/pngimage.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/command/editordisplay.h"
#include "fxhost/command/outputfile.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
// The editor in a window on the person's display, until they close it.
void showToPerson(const EditorOptions& options, const std::vector<ParameterSetting>& settings) {
    const char* given = std::getenv("DISPLAY");
    // The option wins over DISPLAY, and an unset variable becomes an empty text, since a string
    // cannot be built from null.
    const std::string display = !options.display.empty() ? options.display : given ? given : "";
    if (display.empty()) {
        throw UsageError("without --screenshot the editor opens in a window for a person: name "
                         "their display with --display or DISPLAY");
    }
    PluginProbe probe(options.plugin, options.probeFolders);
    if (probe.editorsHidden()) {
        throw UsageError("this kernel runs no 32-bit programs, so 32-bit Windows editors open in "
                         "a qemu guest, on a display of its own that no person sees: take its "
                         "picture with --screenshot");
    }
    probe.showEditorsOn(display, "");
    std::printf("%s: the editor is open on %s; close its window to end\n", options.plugin.c_str(),
                display.c_str());
    // Piped output is buffered, so without this the message could stay unseen until the window
    // closes.
    std::fflush(stdout);
    probe.editorPicture(settings, 0, 0, "");
}
} // namespace

void showEditor(const EditorOptions& options) {
    const std::vector<ParameterSetting> settings = parameterSettings(options.parameters);
    if (options.screenshot.empty()) {
        showToPerson(options, settings);
        return;
    }
    OutputFile output(options.screenshot);
    // Declared before the probe, so it is destroyed after it.
    const EditorDisplay display(options.display);
    if (display.name().empty()) throw HostError("no display for the editor: " + display.missing());
    PluginProbe probe(options.plugin, options.probeFolders);
    probe.showEditorsOn(display.name(), display.missing());
    const std::string picture = output.temporaryPath() + ".ppm";
    // Whole milliseconds, rounded: 0.25 s gives 250.
    const auto idle = static_cast<unsigned>(std::lround(options.idleSeconds * 1000.0));
    try {
        probe.editorPicture(settings, idle, options.timeoutSeconds, picture);
        const RgbImage image = readPpm(picture);
        std::filesystem::remove(picture);
        output.write([&image](std::ostream& out) { writePng(out, image); });
        std::printf("%s: the editor's picture, %d by %d, in %s\n", options.plugin.c_str(),
                    image.width, image.height, options.screenshot.c_str());
    } catch (...) {
        // With an error code this does not throw, so the first failure is the one passed on, even
        // if the picture is already gone.
        std::error_code ignored;
        std::filesystem::remove(picture, ignored);
        throw;
    }
}
