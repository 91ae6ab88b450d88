// The probe's reply file, written a line at a time straight to the system, so
// that every line written stands when the process dies.
#pragma once

#include "fxhost/protocol/replies.h"

namespace probe {

// Creates the reply file; answers whether it could.
bool openReply(const std::string& path);
// Writes one line.
void reply(const ReplyLine& line);
// Writes text as it is, without allocating: for crash and time-limit
// handlers, which may run while the plug-in holds the heap's lock.
void replyRaw(const char* text) noexcept;

} // namespace probe
