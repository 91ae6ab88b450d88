/*
 * Starts the running program again with CreateProcess, waits on its process handle up to the
 * limit, and reads its exit code. Both handles are closed here, and signal keeps its 0.
 */
#include <windows.h>

#include "fxhost/probe/selfspawn.h"
#include "host/hosterror.h"

namespace probe {

SelfEnded runSelf(const std::string& request, const std::string& reply, unsigned limitSeconds) {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A path that does not fit is cut and reported as MAX_PATH long, so that length counts as
    // failure too.
    if (length == 0 || length == MAX_PATH) throw HostError("the probe cannot find itself");
    // The quotes keep a path with spaces one argument.
    std::string command = "\"" + std::string(self) + "\" \"" + request + "\" \"" + reply + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        throw HostError("the probe cannot start itself: Windows error " +
                        std::to_string(GetLastError()));
    }
    CloseHandle(process.hThread);
    const DWORD wait = limitSeconds > 0 ? static_cast<DWORD>(limitSeconds) * 1000 : INFINITE;
    SelfEnded ended;
    if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 3);
        // TerminateProcess only starts the end; without this wait the exit code below could still
        // read as running.
        WaitForSingleObject(process.hProcess, INFINITE);
        ended.stopped = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    ended.status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    return ended;
}

} // namespace probe
