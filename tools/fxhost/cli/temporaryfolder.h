// A folder of fxhost's own under the system's temporary folder, removed with
// everything in it when it goes.
#pragma once

#include <string>

class TemporaryFolder {
public:
    // Named prefix and six random characters ("fxhost-scan-" gives
    // "/tmp/fxhost-scan-a1B2c3"); throws HostError when it cannot be made.
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const noexcept { return folder; }

private:
    std::string folder;
};
