#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "fxhost/probe/selfspawn.h"
#include "host/hosterror.h"

extern char** environ;

namespace probe {

SelfEnded runSelf(const std::string& request, const std::string& reply, unsigned limitSeconds) {
    std::string self = "/proc/self/exe";
    std::string requestWord = request;
    std::string replyWord = reply;
    char* argv[] = {self.data(), requestWord.data(), replyWord.data(), nullptr};
    pid_t child = 0;
    if (const int error = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ)) {
        throw HostError(std::string("the probe cannot start itself: ") + std::strerror(error));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    SelfEnded ended;
    while (waitpid(child, &status, limitSeconds > 0 ? WNOHANG : 0) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ended.stopped = true;
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
}

} // namespace probe
