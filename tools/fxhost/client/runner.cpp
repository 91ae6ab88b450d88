/*
 * Finds the probe binary for a target and works out the command that starts it on this machine.
 * The first folder of an ordered search that holds the binary wins, the binary's place then
 * decides the work folder, and the target decides the runner script with its leading arguments.
 * That order matters, because the test for 32-bit support is handed the work folder. What a target
 * needs is checked before its runner is set, so a missing piece ends in a HostError that names it.
 */
#include "fxhost/client/runner.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "host/hosterror.h"

namespace fs = std::filesystem;

namespace {
// The link leads to the running executable itself, so the folder depends neither on the current
// directory nor on how fxhost was called.
fs::path ownFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// With the error code passed in, a path that is missing or cannot be examined answers false
// instead of throwing, and a search moves on to its next folder.
bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string probeName(Target target) {
    return std::string("fxprobe-") + targetName(target) + (isWindows(target) ? ".exe" : "");
}

// The folders searched, in order: those the user named (named, from
// --probes, then CLIPFX_PROBES, colon-separated), fxhost's own folder (an
// installed kit keeps the probes beside fxhost), and the target's build
// folder beside fxhost's (build/<preset>).
std::vector<fs::path> searchFolders(Target target, const std::vector<std::string>& named) {
    std::vector<fs::path> folders(named.begin(), named.end());
    if (const char* variable = std::getenv("CLIPFX_PROBES")) {
        std::string list = variable;
        // Empty pieces are dropped: "a::b" gives "a" from 0 to 1, nothing at 2, then "b" from 3 to
        // the end at 4, and start becomes 5, which ends the loop.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start) folders.emplace_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    folders.push_back(ownFolder());
    folders.push_back(ownFolder().parent_path() / targetName(target));
    return folders;
}

// The runner scripts: an installed kit's, or the source tree's beside the
// build folder.
fs::path scriptsFolder() {
    for (const fs::path& folder : {ownFolder().parent_path() / "share/clipfx/scripts",
                                   ownFolder().parent_path().parent_path() / "scripts"}) {
        // The presence of wine.sh alone marks the folder; the other scripts are taken to lie
        // beside it.
        if (isFile(folder / "wine.sh")) return fs::absolute(folder).lexically_normal();
    }
    throw HostError("the runner scripts (wine.sh and its kin) are neither in " +
                    (ownFolder().parent_path() / "share/clipfx/scripts").string() +
                    " nor in the source tree beside the build folder");
}

// A build folder serves as the work folder of its own probe, so that fxhost
// and the test suites share one wine prefix and one guest; an installed
// probe works in the user's cache.
fs::path workFolder(const fs::path& probe, Target target) {
    if (isFile(probe.parent_path() / "CMakeCache.txt")) return probe.parent_path();
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CACHE_HOME counts as unset. With HOME=/home/u the base is then /home/u/.cache,
    // and with no HOME it is /tmp/.cache.
    const fs::path base =
        cache && *cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    return base / "clipfx" / targetName(target);
}

// Whether this machine runs 32-bit x86 programs itself, as the scripts find
// out (once per work folder, or never under CLIPFX_EMULATE_I386=1).
bool runsI386(const fs::path& scripts, const fs::path& work) {
    const std::string command =
        (scripts / "runs-i386.sh").string() + " '" + work.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The status is a wait status, so it must be known to come from a normal exit before its code
    // is read. A shell that could not be started, or one ended by a signal, counts as no.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void require(bool present, Target target, const std::string& what) {
    if (!present) {
        throw HostError(std::string("the ") + targetName(target) +
                        " probe cannot run here: " + what);
    }
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "";
    // Empty entries are kept here, unlike in the probe list: an empty PATH entry leaves the bare
    // program name, which is looked up in the current directory.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        if (access((fs::path(list.substr(start, colon - start)) / program).c_str(), X_OK) == 0) {
            return true;
        }
        start = colon + 1;
    }
    return false;
}
} // namespace

ProbeProgram findProbe(Target target, const std::vector<std::string>& folders) {
    ProbeProgram program{target, "", {}, "", false, {}, {}};
    std::string searched;
    for (const fs::path& folder : searchFolders(target, folders)) {
        const fs::path candidate = folder / probeName(target);
        if (isFile(candidate)) {
            program.path = fs::absolute(candidate).lexically_normal().string();
            break;
        }
        searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    if (program.path.empty()) {
        throw HostError("no " + probeName(target) + " for " + targetName(target) + " plug-ins in " +
                        searched + ": build the " + targetName(target) +
                        " preset, or name the folder that holds it with --probes");
    }
    const fs::path work = workFolder(program.path, target);
    program.workFolder = work.string();
    // The runner stays empty, so ProbeJob starts the probe directly; its constructor creates the
    // work folder along with its own.
    if (target == Target::linuxX86_64) return program;

    const fs::path scripts = scriptsFolder();
    // The script is not run for 64-bit Windows, whose case below does not use the answer.
    const bool native32 = target != Target::windowsX64 && runsI386(scripts, work);
    switch (target) {
    case Target::linuxI386:
        require(native32 || onPath("qemu-i386-static"), target,
                "this kernel runs no 32-bit programs and qemu-i386-static is missing "
                "(install qemu-user-static)");
        // ProbeJob appends the probe, request and reply paths after these arguments, so their
        // order is part of the script's interface.
        program.runner = {(scripts / "linux-i386.sh").string(), work.string()};
        break;
    case Target::windowsX64:
        require(isFile("/usr/lib/wine/wine64"), target, "wine64 is missing (install wine64)");
        program.runner = {(scripts / "wine.sh").string(), "win64", (work / "wineprefix").string()};
        break;
    case Target::windowsX86:
        require(isFile("/usr/lib/wine/wine"), target,
                "32-bit wine is missing (dpkg --add-architecture i386, then install wine32:i386)");
        // The guest's parts are required only where the kernel cannot run 32-bit programs; wine
        // itself is required either way.
        if (!native32) {
            require(onPath("qemu-system-x86_64") && isFile("/bin/busybox") &&
                        isFile("/sbin/mke2fs"),
                    target,
                    "this kernel runs no 32-bit programs, so 32-bit wine runs in a qemu guest, "
                    "and its parts are missing (install qemu-system-x86, busybox-static and "
                    "e2fsprogs)");
            require(isFile("/var/cache/clipfx/guest/vmlinuz"), target,
                    "this kernel runs no 32-bit programs, so 32-bit wine runs in a qemu guest, "
                    "whose kernel is missing (" +
                        (scripts / "guest-kernel.sh").string() + " fetches it)");
            program.slowStart = true;
        }
        program.runner = {(scripts / "windows-x86.sh").string(), work.string()};
        break;
    // Already returned above; the case only completes the switch.
    case Target::linuxX86_64: break;
    }
    // Done after the checks, so a target they refuse gets no folder here.
    fs::create_directories(work);
    return program;
}
