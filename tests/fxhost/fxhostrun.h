// Running the built fxhost as a user does, in a scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

struct FxhostRun {
    int status; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// A test plug-in of this build by name: crashonload, fault_wrongMagic...
std::string fixturePlugin(const std::string& name);
// The fixture that differs from the clip effect in the one way its variant
// names ("base" differs in none).
std::string comparedFixture(const std::string& variant);
// The whole of a file, byte for byte; empty where it cannot be read.
std::string fileContents(const std::string& path);

// Starts fxhost with the arguments, its standard output and error written
// to those files ("/dev/null" throws them away), in the working folder if
// one is given; answers its process id, for the caller to wait for.
pid_t startFxhost(const std::vector<std::string>& arguments, const std::string& out,
                  const std::string& err, const std::string& workingFolder = "");

// Runs fxhost with the arguments, in the working folder if one is given;
// its standard output and error are collected.
FxhostRun runFxhost(const std::vector<std::string>& arguments,
                    const std::string& workingFolder = "");

// A fresh folder under the system's temporary folder, removed with everything
// in it when it goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (folder / name).string(); }
    // The names of the files in the folder.
    std::vector<std::string> names() const;

private:
    std::filesystem::path folder;
};
