/*
 * Creates a temporary file beside the target, fills it and renames it over the target, with the
 * destructor removing whatever was not committed.
 */
#include "fxhost/command/outputfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "host/hosterror.h"

namespace {
std::string systemError() { return std::strerror(errno); }
} // namespace

// temporary is built from path, so path must stay declared first; "a.xml" in process 12 gives
// "a.xml.12.partial".
OutputFile::OutputFile(std::string finalPath)
    : path(std::move(finalPath)), temporary(path + "." + std::to_string(getpid()) + ".partial") {
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0) throw HostError("cannot write " + path + ": " + systemError());
    ::close(descriptor);
}

OutputFile::~OutputFile() {
    if (!committed) std::remove(temporary.c_str());
}

void OutputFile::commit() {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        throw HostError("cannot write " + path + ": " + systemError());
    }
    committed = true;
}

void OutputFile::write(const std::function<void(std::ostream&)>& contents) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    contents(out);
    // Closing flushes the buffer, so a late write error shows in the stream before the rename.
    out.close();
    if (!out) throw HostError("cannot write " + path);
    commit();
}
