/*
 * Runs Chromium once per call under a time limit and returns what it wrote to standard output. dom
 * and screenshot only choose the arguments for run, which starts the process, waits and turns any
 * failure into an exception. Calls on one object share its profile folder and overwrite the same
 * two output files, so they must not overlap.
 */
#include "tests/fxhost/headlessbrowser.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/fxhost/fxhostrun.h"

extern char** environ;

namespace {
// In seconds. When it runs out, timeout exits with 124, which run treats like any other failure.
constexpr const char* kTimeLimit = "60";
} // namespace

std::string HeadlessBrowser::run(std::vector<std::string> arguments) const {
    std::vector<std::string> words{
        "/usr/bin/timeout", kTimeLimit,
        CHROMIUM_PATH,      "--headless",
        "--no-sandbox",     "--disable-gpu",
        "--no-first-run",   "--user-data-dir=" + profile.file("profile")};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Chromium writes below HOME too: the profile folder serves.
    std::vector<std::string> variables{"HOME=" + profile.file("")};
    // The inherited HOME is dropped so that the environment holds just the one set above.
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "HOME=", 5) != 0) variables.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::string out = profile.file("stdout");
    const std::string err = profile.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " CHROMIUM_PATH);
    int status = 0;
    waitpid(child, &status, 0);
    // The message shows the raw wait status, not the exit code: an exit with 124 reads 124 * 256 =
    // 31744.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(CHROMIUM_PATH " failed (status " + std::to_string(status) +
                                 "): " + fileContents(err));
    }
    return fileContents(out);
}

std::string HeadlessBrowser::dom(const std::string& url) const { return run({"--dump-dom", url}); }

void HeadlessBrowser::screenshot(const std::string& url, const std::string& png, int width,
                                 int height) const {
    // The picture goes to the png path, so the returned standard output is not needed.
    run({"--screenshot=" + png,
         "--window-size=" + std::to_string(width) + "," + std::to_string(height), url});
}

std::string fileUrl(const std::string& path) { return "file://" + path; }
