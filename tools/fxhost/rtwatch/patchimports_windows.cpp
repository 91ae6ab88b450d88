// Watching on Windows: the import address table of the plug-in's module, and
// of each library of its own (any module outside the Windows folder but the
// probe) loaded before the check or after it, is patched so that each watched
// function it imports (watchedimports_windows.def) goes through a hook that
// notes the call and calls the function the table held. The loader's
// functions are patched too: a library loaded through them is patched in
// turn, and an address GetProcAddress finds for a watched function is
// answered with its hook. Calls inside a module that never cross its import
// table (code linked into it) are not seen.
#include <winsock2.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "fxhost/rtwatch/rtwatch.h"
#include "fxhost/rtwatch/watched.h"

namespace {
// How many different addresses one imported name may have among the modules
// patched (the same function from several runtimes): a hook for each.
constexpr int kCopies = 4;

enum class Id : int {
#define WATCHED(convention, Result, hook, import, counted, parameters, arguments) hook,
#include "fxhost/rtwatch/watchedimports_windows.def"
#undef WATCHED
    loadLibraryA,
    loadLibraryW,
    loadLibraryExA,
    loadLibraryExW,
    getProcAddress,
    count
};
constexpr int kWatchedCount = static_cast<int>(Id::count);

// The function each hook calls: the address the import table held where the
// hook took its place. Claimed once for each copy, never changed after.
std::atomic<void*> originals[kWatchedCount][kCopies];

template <typename Function> Function original(Id id, int copy) {
    return reinterpret_cast<Function>(
        originals[static_cast<int>(id)][copy].load(std::memory_order_acquire));
}

#define WATCHED(convention, Result, hook, import, counted, parameters, arguments)                  \
    template <int copy> Result convention hook parameters {                                        \
        rtwatch::note(counted);                                                                    \
        return original<Result(convention*) parameters>(Id::hook, copy) arguments;                 \
    }
#include "fxhost/rtwatch/watchedimports_windows.def"
#undef WATCHED

void patchLoaded(HMODULE module);

template <int copy> HMODULE WINAPI loadLibraryAHook(LPCSTR name) {
    const HMODULE module = original<decltype(&LoadLibraryA)>(Id::loadLibraryA, copy)(name);
    patchLoaded(module);
    return module;
}
template <int copy> HMODULE WINAPI loadLibraryWHook(LPCWSTR name) {
    const HMODULE module = original<decltype(&LoadLibraryW)>(Id::loadLibraryW, copy)(name);
    patchLoaded(module);
    return module;
}
template <int copy> HMODULE WINAPI loadLibraryExAHook(LPCSTR name, HANDLE file, DWORD flags) {
    const HMODULE module =
        original<decltype(&LoadLibraryExA)>(Id::loadLibraryExA, copy)(name, file, flags);
    patchLoaded(module);
    return module;
}
template <int copy> HMODULE WINAPI loadLibraryExWHook(LPCWSTR name, HANDLE file, DWORD flags) {
    const HMODULE module =
        original<decltype(&LoadLibraryExW)>(Id::loadLibraryExW, copy)(name, file, flags);
    patchLoaded(module);
    return module;
}

void* hookFor(const char* name, void* address);
void* hookForAddress(void* address);
bool fromSystem(const void* address);

template <int copy> FARPROC WINAPI getProcAddressHook(HMODULE module, LPCSTR name) {
    const FARPROC found =
        original<decltype(&GetProcAddress)>(Id::getProcAddress, copy)(module, name);
    if (!found) return found;
    void* const address = reinterpret_cast<void*>(found);
    // A name whose address is below 64 Ki is an ordinal.
    const bool byName = reinterpret_cast<ULONG_PTR>(name) >> 16 != 0;
    void* hook = nullptr;
    if (byName && fromSystem(address)) hook = hookFor(name, address);
    if (!byName) hook = hookForAddress(address);
    return hook ? reinterpret_cast<FARPROC>(hook) : found;
}

struct Watched {
    const char* import;
    void* hooks[kCopies];
};

#define HOOKS(hook)                                                                                \
    {                                                                                              \
        reinterpret_cast<void*>(&hook<0>), reinterpret_cast<void*>(&hook<1>),                      \
            reinterpret_cast<void*>(&hook<2>), reinterpret_cast<void*>(&hook<3>)                   \
    }
const Watched kWatched[kWatchedCount] = {
#define WATCHED(convention, Result, hook, import, counted, parameters, arguments)                  \
    {import, HOOKS(hook)},
#include "fxhost/rtwatch/watchedimports_windows.def"
#undef WATCHED
    {"LoadLibraryA", HOOKS(loadLibraryAHook)},     {"LoadLibraryW", HOOKS(loadLibraryWHook)},
    {"LoadLibraryExA", HOOKS(loadLibraryExAHook)}, {"LoadLibraryExW", HOOKS(loadLibraryExWHook)},
    {"GetProcAddress", HOOKS(getProcAddressHook)},
};
#undef HOOKS

// The hook of that watched function for the address it has, claiming a copy
// for an address not seen before; null where it is not watched, the address
// is a hook already, or every copy is taken.
void* hookAt(int id, void* address) {
    for (int copy = 0; copy < kCopies; ++copy) {
        if (kWatched[id].hooks[copy] == address) return nullptr;
    }
    for (int copy = 0; copy < kCopies; ++copy) {
        void* expected = nullptr;
        std::atomic<void*>& held = originals[id][copy];
        if (held.compare_exchange_strong(expected, address, std::memory_order_acq_rel) ||
            expected == address) {
            return kWatched[id].hooks[copy];
        }
    }
    return nullptr;
}

void* hookFor(const char* name, void* address) {
    for (int id = 0; id < kWatchedCount; ++id) {
        if (std::strcmp(kWatched[id].import, name) == 0) return hookAt(id, address);
    }
    return nullptr;
}

void* hookForAddress(void* address) {
    for (int id = 0; id < kWatchedCount; ++id) {
        for (int copy = 0; copy < kCopies; ++copy) {
            if (originals[id][copy].load(std::memory_order_acquire) == address) {
                return kWatched[id].hooks[copy];
            }
        }
    }
    return nullptr;
}

// Whether the library of that file name is one of the system's or a
// runtime's, which export the watched functions under those names: a name
// another library exports may stand for a function of other parameters.
bool isSystemLibrary(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto begins = [&name](const char* start) { return name.rfind(start, 0) == 0; };
    return name == "kernel32.dll" || name == "kernelbase.dll" || name == "msvcrt.dll" ||
           name == "ucrtbase.dll" || name == "ws2_32.dll" || name == "wsock32.dll" ||
           begins("api-ms-win-") || begins("msvcr") || begins("msvcp") || begins("vcruntime") ||
           begins("libstdc++");
}

// Whether the code at that address belongs to such a library.
bool fromSystem(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        return false;
    }
    char path[MAX_PATH];
    const DWORD size = GetModuleFileNameA(module, path, MAX_PATH);
    if (size == 0 || size == MAX_PATH) return false;
    const char* const slash = std::strrchr(path, '\\');
    return isSystemLibrary(slash ? slash + 1 : path);
}

// Writes the hook into one slot of an import address table.
bool replace(IMAGE_THUNK_DATA* slot, void* hook) {
    DWORD was = 0;
    if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &was)) {
        return false;
    }
    slot->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
    VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, was, &was);
    return true;
}

// Patches each import of the module by name that is watched; answers how
// many were patched.
int patchImports(HMODULE module) {
    auto* const base = reinterpret_cast<BYTE*>(module);
    const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
    const auto* const headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return 0;
    int patched = 0;
    for (auto* library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        // Without the table of names, the slots cannot be told apart.
        if (library->OriginalFirstThunk == 0) continue;
        if (!isSystemLibrary(reinterpret_cast<const char*>(base + library->Name))) continue;
        const auto* name =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            const auto* const byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            void* const hook = hookFor(reinterpret_cast<const char*>(byName->Name),
                                       reinterpret_cast<void*>(slot->u1.Function));
            if (hook && replace(slot, hook)) ++patched;
        }
    }
    return patched;
}

// The modules patched so far, with how many imports each. A module may be
// unloaded and loaded again at the same address, so each load is patched
// anew; a slot that holds a hook already is left as it is.
struct Patched {
    std::mutex lock;
    std::map<HMODULE, int> imports;
};
Patched& patched() {
    static Patched all;
    return all;
}

void patchModule(HMODULE module) {
    Patched& all = patched();
    const std::lock_guard<std::mutex> held(all.lock);
    int& imports = all.imports[module];
    imports = std::max(imports, patchImports(module));
}

// Whether the module is a library of the plug-in's own: neither the probe
// nor one of the system's, which lie in the Windows folder.
bool isPluginLibrary(HMODULE module) {
    if (module == GetModuleHandleW(nullptr)) return false;
    wchar_t path[MAX_PATH];
    wchar_t windows[MAX_PATH];
    const DWORD size = GetModuleFileNameW(module, path, MAX_PATH);
    const UINT folder = GetWindowsDirectoryW(windows, MAX_PATH);
    if (size == 0 || size == MAX_PATH || folder == 0 || folder >= MAX_PATH) return false;
    return _wcsnicmp(path, windows, folder) != 0;
}

// A module the watched code loaded: watched too where it is the plug-in's
// own.
void patchLoaded(HMODULE module) {
    // A library loaded as data or as resources comes with the low bits of
    // its handle set, and has no import table in use to patch.
    if (!module || (reinterpret_cast<ULONG_PTR>(module) & 3) != 0) return;
    const rtwatch::Pause pause;
    const DWORD error = GetLastError();
    if (isPluginLibrary(module)) patchModule(module);
    SetLastError(error);
}

// Patches the libraries of the plug-in's own that are loaded already: those
// it loaded before it was watched.
void patchLoadedLibraries() {
    constexpr DWORD kMost = 1024;
    HMODULE modules[kMost];
    DWORD bytes = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes)) return;
    const DWORD count = std::min<DWORD>(bytes / sizeof(HMODULE), kMost);
    for (DWORD k = 0; k < count; ++k) {
        if (isPluginLibrary(modules[k])) patchModule(modules[k]);
    }
}

// Whether watching is switched off for this process: the baseline that the
// watcher's cost is measured against, the same blocks run unwatched.
bool switchedOff() {
    const char* const value = std::getenv("CLIPFX_RTWATCH");
    return value && std::strcmp(value, "off") == 0;
}
} // namespace

namespace rtwatch {

bool available() noexcept { return true; }

bool watch(void* library) {
    if (switchedOff()) return false;
    patchModule(static_cast<HMODULE>(library));
    patchLoadedLibraries();
    return true;
}

std::string how() {
    Patched& all = patched();
    const std::lock_guard<std::mutex> held(all.lock);
    int imports = 0;
    for (const auto& [module, count] : all.imports) imports += count;
    const std::size_t modules = all.imports.size();
    return "watched through " + std::to_string(imports) + " patched imports of " +
           std::to_string(modules) + (modules == 1 ? " module" : " modules") +
           " (the plug-in's and the libraries it loaded): memory, locks, waits, sleeps, files and "
           "sockets";
}

} // namespace rtwatch
