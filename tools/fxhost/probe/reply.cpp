/*
 * Writes replies to one descriptor by system calls, keeping no buffer that a crash could lose.
 * openReply must succeed first: while the descriptor is negative, writes do nothing.
 */
#include "fxhost/probe/reply.h"

#include <cstring>
#include <fcntl.h>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace probe {
namespace {
// The reply file. A global, as the crash and time-limit handlers write to it
// and reach nothing else.
int descriptor = -1;

void writeAll(const char* text, std::size_t size) noexcept {
    // The system may take only part of the text: if 60 of 100 bytes go, the next pass writes the
    // other 40. A failed write ends the loop without telling the caller.
    while (size > 0 && descriptor >= 0) {
#if defined(_WIN32)
        const int n = _write(descriptor, text, static_cast<unsigned>(size));
#else
        const auto n = write(descriptor, text, size);
#endif
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}
} // namespace

bool openReply(const std::string& path) {
#if defined(_WIN32)
    descriptor = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_APPEND | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
#else
    // O_CLOEXEC keeps the file from programs the plug-in executes.
    descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
#endif
    return descriptor >= 0;
}

void reply(const ReplyLine& line) {
    const std::string text = encodeReplyLine(line);
    writeAll(text.data(), text.size());
}

void replyRaw(const char* text) noexcept { writeAll(text, std::strlen(text)); }

} // namespace probe
