// An X server of the process's own (Xvfb) on a display number it chooses
// itself, made DISPLAY while it runs. It holds a connection to the server,
// which ends when its last client goes: a process that dies leaves no
// server behind.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

extern char** environ;

class VirtualDisplay {
public:
    // display() is empty where the server did not start.
    VirtualDisplay() {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        const std::string fd = std::to_string(pipe[1]);
        const char* arguments[] = {"Xvfb",       "-displayfd", fd.c_str(), "-nolisten",  "tcp",
                                   "-terminate", "-screen",    "0",        "640x480x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(arguments),
                         environ) != 0)
            server = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // The server writes its number once it takes connections.
        std::string number;
        char c;
        while (server && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipe[0]);
        if (number.empty()) return;
        name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
        holder = XOpenDisplay(name.c_str());
    }
    ~VirtualDisplay() {
        if (holder) XCloseDisplay(holder);
        if (!server) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& display() const { return name; }

private:
    pid_t server = 0;
    std::string name;
    Display* holder = nullptr;
};
