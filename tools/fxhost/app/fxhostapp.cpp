/*
 * Builds the command line first, constructs each command on its app, then passes their addresses
 * with the arguments to one run call, whose result becomes the exit status.
 */
#include "fxhost/app/fxhostapp.h"

#include "fxhost/cli/checkcommand.h"
#include "fxhost/cli/comparecommand.h"
#include "fxhost/cli/curvecommand.h"
#include "fxhost/cli/editorcommand.h"
#include "fxhost/cli/infocommand.h"
#include "fxhost/cli/rendercommand.h"
#include "fxhost/cli/replaycommand.h"
#include "fxhost/command/commandline.h"
#include "fxhost/scan/scancommand.h"

int runFxhost(const std::vector<std::string>& arguments, const SignalScope& signals) {
    CommandLine line(
        "fxhost: loads a plug-in library and shows, renders, plots, checks or compares its effect");
    InfoCommand info(line.app());
    RenderCommand render(line.app());
    CurveCommand curve(line.app());
    CheckCommand check(line.app(), arguments);
    ReplayCommand replay(line.app());
    CompareCommand compare(line.app(), arguments);
    ScanCommand scan(line.app(), arguments, signals);
    EditorCommand editor(line.app());
    // The commands are locals, so these addresses hold only until this function returns. A new
    // command has to be constructed above and added to this list as well.
    return line.run({&info, &render, &curve, &check, &replay, &compare, &scan, &editor}, arguments);
}
