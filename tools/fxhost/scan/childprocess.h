// A program run as a child in a process group of its own, with a time limit
// the owner enforces: stop() ends it and everything it started in its group.
// It ends too when this process dies, however it dies.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // Starts words[0] with the arguments, its standard input from /dev/null,
    // its standard output and error into outputPath. Throws HostError when
    // it cannot be started.
    ChildProcess(const std::vector<std::string>& words, const std::string& outputPath);
    // Stops it when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Its process id, which is also its group's.
    pid_t id() const noexcept { return child; }
    // Whether it has ended; does not wait.
    bool ended();
    // Its exit status, or 128 + the signal that ended it; once ended.
    int status() const noexcept { return exitStatus; }
    // Asks its group to end (SIGTERM: fxhost passes it on to its probes),
    // then kills the group after a grace time, and waits for the child.
    void stop();

private:
    pid_t child = -1;
    bool finished = false;
    int exitStatus = 0;
};
