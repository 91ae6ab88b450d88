// A program run as a child process: its arguments, its environment and its
// output file, in a process group of its own. Its end is waited for without
// polling, as the system reports it; a stop asks it to end (SIGTERM) and,
// after a grace period, kills it (SIGKILL), each time with everything it
// started in its group. It is told to end when this process dies.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class SignalScope;

// What a child runs, and how.
struct ChildCommand {
    // The program and its arguments; a program named without a folder is
    // searched for in PATH.
    std::vector<std::string> arguments;
    // Where the child's environment differs from this process's: a value
    // sets the variable, none removes it.
    std::map<std::string, std::optional<std::string>> environment;
    // The file its standard output and error are written to, made anew;
    // empty: this process's own. Its standard input is /dev/null.
    std::string output;
    // In a process group of its own, which a stop ends whole and which an
    // interrupt at the terminal does not reach; else in this process's
    // group, so that whoever stops this process's group stops it too.
    bool ownGroup = true;
    // How long a stop lets it take to end, and to end what it started,
    // before it is killed.
    std::chrono::milliseconds grace{2000};
};

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts it. Throws HostError when no process can be made; a program
    // that cannot be run ends with status 127 and says why in its output.
    explicit ChildProcess(const ChildCommand& command);
    // Stops it when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Whether it has ended; does not wait. Once it has, whatever it left in
    // its own group is killed.
    bool ended();
    // Waits until it ends, until the time comes, or until the scope (where
    // one is given) has caught a signal; answers whether it ended.
    bool waitUntil(Clock::time_point until, const SignalScope* interruption = nullptr);
    // Returns when one of the children has ended (or had before), when the
    // time comes, or when the scope (where one is given) has caught a signal;
    // sooner where the system gives no descriptor for a child's end.
    static void waitForAny(const std::vector<const ChildProcess*>& children,
                           Clock::time_point until, const SignalScope* interruption = nullptr);
    // Its exit status, or 128 + the signal that ended it; once ended.
    int status() const noexcept { return exitStatus; }
    // The signal that ended it, or 0; once ended.
    int signal() const noexcept { return endSignal; }
    // Asks it to end, kills it when it has not ended after the grace
    // period, and waits for it.
    void stop();
    // Kills it at once and waits for it.
    void kill();

private:
    // The number a signal goes to: its group's, or its own.
    pid_t target() const noexcept { return ownGroup ? -child : child; }

    pid_t child = -1;
    // Readable once the child has ended; -1 where the system gives none.
    int exitDescriptor = -1;
    bool ownGroup;
    std::chrono::milliseconds grace;
    bool finished = false;
    int exitStatus = 0;
    int endSignal = 0;
};
