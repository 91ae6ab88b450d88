// fxhost: the command-line host. It shows what a host reads from a plug-in,
// renders audio through it, draws its transfer curve, checks that it keeps
// the plug-in contract, replays a check's calls, compares two builds and
// scans folders of plug-ins.
#include "fxhost/app/fxhostapp.h"
#include "fxhost/process/signalscope.h"

int main(int argc, char** argv) {
    // What an interrupt, termination or hang-up does, for the whole run.
    const SignalScope signals;
    return runFxhost({argv, argv + argc}, signals);
}
