#include "fxhost/window/hostwindows.h"

std::unique_ptr<HostWindows> HostWindows::connect(std::string& why) {
    why = "the Windows probes do not open editors yet";
    return nullptr;
}
