#include "fxhost/cli/editor.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "fxhost/cli/pluginoptions.h"
#include "fxhost/cli/pngimage.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/command/editordisplay.h"
#include "fxhost/command/outputfile.h"
#include "host/hosterror.h"

void showEditor(const EditorOptions& options) {
    const std::vector<ParameterSetting> settings = parameterSettings(options.parameters);
    OutputFile output(options.screenshot);
    const EditorDisplay display(options.display);
    if (display.name().empty()) throw HostError("no display for the editor: " + display.missing());
    PluginProbe probe(options.plugin, options.probeFolders);
    probe.showEditorsOn(display.name(), display.missing());
    const std::string picture = output.temporaryPath() + ".ppm";
    const auto idle = static_cast<unsigned>(std::lround(options.idleSeconds * 1000.0));
    try {
        probe.editorPicture(settings, idle, options.timeoutSeconds, picture);
        const RgbImage image = readPpm(picture);
        std::filesystem::remove(picture);
        output.write([&image](std::ostream& out) { writePng(out, image); });
        std::printf("%s: the editor's picture, %d by %d, in %s\n", options.plugin.c_str(),
                    image.width, image.height, options.screenshot.c_str());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(picture, ignored);
        throw;
    }
}
