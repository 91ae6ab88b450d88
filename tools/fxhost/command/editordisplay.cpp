#include "fxhost/command/editordisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/hosterror.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

// How long the server and the window manager may take to come up.
constexpr auto kStartLimit = std::chrono::seconds(10);
// How often the start is looked at meanwhile.
constexpr auto kStartLook = std::chrono::milliseconds(5);
// The screen: room for the largest editors, in true colour.
constexpr const char* kScreen = "1920x1200x24";

// The display number Xvfb wrote on a line of its own (it writes it to its
// standard output once it accepts connections), or empty until the whole
// line is there.
std::string writtenNumber(const std::string& path) {
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            return line;
        }
    }
    return {};
}

// Whether a window manager runs on the display: it names its window on the
// root, as managers of today do, and redirects the root's new windows to
// itself (which comes later in its start).
bool managed(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &items, &after, &data);
    XWindowAttributes root{};
    const bool found = status == Success && type == XA_WINDOW && items == 1 &&
                       XGetWindowAttributes(connection, DefaultRootWindow(connection), &root) &&
                       (root.all_event_masks & SubstructureRedirectMask);
    if (data) XFree(data);
    XCloseDisplay(connection);
    return found;
}

std::string lastWords(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::string last;
    while (std::getline(file, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}
} // namespace

EditorDisplay::EditorDisplay(const std::string& named) {
    if (!named.empty()) {
        display = named;
        return;
    }
    if (const char* given = std::getenv("DISPLAY"); given && *given) {
        display = given;
        return;
    }
    try {
        why = start();
    } catch (const HostError& error) {
        why = error.what();
    }
    if (!why.empty()) {
        windowManager.reset();
        server.reset();
        display.clear();
    }
}

EditorDisplay::~EditorDisplay() {
    windowManager.reset();
    server.reset();
    if (!folder.empty()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

std::string EditorDisplay::start() {
    std::string pattern = (fs::temp_directory_path() / "fxhost-display-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "no folder for the X server's output in /tmp";
    folder = pattern;
    const std::string serverOutput = folder + "/xvfb";
    ChildCommand serverCommand;
    // -noreset: a server that resets when its last client goes drops the
    // window manager's first connection if fxhost's look at the root
    // (managed) was the only client before it.
    serverCommand.arguments = {"Xvfb",  "-displayfd", "1",   "-screen", "0",
                               kScreen, "-nolisten",  "tcp", "-noreset"};
    serverCommand.output = serverOutput;
    serverCommand.grace = std::chrono::milliseconds(500);
    server.emplace(serverCommand);
    const auto until = Clock::now() + kStartLimit;
    std::string number;
    while ((number = writtenNumber(serverOutput)).empty()) {
        if (server->ended()) {
            return server->status() == 127
                       ? "DISPLAY is not set and Xvfb is missing (install xvfb)"
                       : "DISPLAY is not set and Xvfb did not start: " + lastWords(serverOutput);
        }
        if (Clock::now() > until) return "DISPLAY is not set and Xvfb did not start in time";
        std::this_thread::sleep_for(kStartLook);
    }
    display = ":" + number;

    const std::string managerOutput = folder + "/openbox";
    ChildCommand managerCommand;
    managerCommand.arguments = {"openbox", "--sm-disable"};
    managerCommand.environment["DISPLAY"] = display;
    managerCommand.output = managerOutput;
    managerCommand.grace = std::chrono::milliseconds(500);
    windowManager.emplace(managerCommand);
    while (!managed(display)) {
        if (windowManager->ended()) {
            return windowManager->status() == 127
                       ? "DISPLAY is not set and the window manager is missing (install openbox)"
                       : "the window manager did not start: " + lastWords(managerOutput);
        }
        if (Clock::now() > until) return "the window manager did not start in time";
        std::this_thread::sleep_for(kStartLook);
    }
    return {};
}
