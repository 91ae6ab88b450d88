/*
 * Runs the fxhost program as a child process and hands back its exit status and output.
 * startFxhost only starts it, with both outputs sent to files, and leaves the waiting to its
 * caller; runFxhost waits and then reads the files from a scratch folder. Files, unlike pipes,
 * cannot fill up and stall a child that nobody is reading from.
 */
#include "tests/fxhost/fxhostrun.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string fixturePlugin(const std::string& name) { return FIXTURES_DIR "/" + name + ".so"; }

std::string comparedFixture(const std::string& variant) {
    return fixturePlugin("compared_" + variant);
}

std::string fileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

pid_t startFxhost(const std::vector<std::string>& arguments, const std::string& out,
                  const std::string& err, const std::string& workingFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added, so relative output paths are opened before the folder
    // changes and refer to the caller's folder.
    if (!workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    }
    std::vector<std::string> words{FXHOST_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must not change or go away before the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, FXHOST_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " FXHOST_PATH);
    return child;
}

FxhostRun runFxhost(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    // Must outlive the reading of both files in the return statement, since its destructor deletes
    // them.
    const ScratchFolder capture;
    const std::string outPath = capture.file("stdout");
    const std::string errPath = capture.file("stderr");
    const pid_t child = startFxhost(arguments, outPath, errPath, workingFolder);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by signal 11 gives 128 + 11 = 139.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), fileContents(outPath),
            fileContents(errPath)};
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the six X in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "fxhost-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    folder = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> ScratchFolder::names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        result.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order.
    std::sort(result.begin(), result.end());
    return result;
}
