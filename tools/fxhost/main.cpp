// fxhost: the command-line host. It shows what a host reads from a plug-in,
// renders audio through it, draws its transfer curve, checks that it keeps
// the plug-in contract, replays a check's calls, compares two builds and
// scans folders of plug-ins.
#include <string>
#include <vector>

#include "fxhost/cli/checkcommand.h"
#include "fxhost/cli/comparecommand.h"
#include "fxhost/cli/curvecommand.h"
#include "fxhost/cli/infocommand.h"
#include "fxhost/cli/rendercommand.h"
#include "fxhost/cli/replaycommand.h"
#include "fxhost/command/commandline.h"
#include "fxhost/process/signalscope.h"
#include "fxhost/scan/scancommand.h"

int main(int argc, char** argv) {
    // What an interrupt, termination or hang-up does, for the whole run.
    const SignalScope signals;
    const std::vector<std::string> arguments(argv, argv + argc);
    CommandLine line(
        "fxhost: loads a plug-in library and shows, renders, plots, checks or compares its effect");
    InfoCommand info(line.app());
    RenderCommand render(line.app());
    CurveCommand curve(line.app());
    CheckCommand check(line.app(), arguments);
    ReplayCommand replay(line.app());
    CompareCommand compare(line.app(), arguments);
    ScanCommand scan(line.app(), arguments, signals);
    return line.run({&info, &render, &curve, &check, &replay, &compare, &scan}, arguments);
}
