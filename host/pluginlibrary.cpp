/*
 * Loads a plug-in library, finds its entry function and calls it. A PluginLibrary owns the loaded
 * module and unloads it when destroyed, while the EntryPoint it hands out holds a bare function
 * pointer into that module, along with the shell ID and observer. The library must therefore
 * outlive its entry points and the effects made from them.
 */
#include "host/pluginlibrary.h"

#include <filesystem>

#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
// A bare file name means the file in the working folder, not a library of
// that name on the system's search path.
std::string lastLoadError() {
#if defined(_WIN32)
    return "Windows error " + std::to_string(GetLastError());
#else
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* message = dlerror();
    return message ? message : "unknown error";
#endif
}
} // namespace

AEffect* EntryPoint::operator()(audioMasterCallback callback) const {
    // This recorder serves only the entry call and is never attached to the record, so the
    // plug-in's later calls do not reach it.
    HostRecorder recorder;
    if (shellId != 0) recorder.answer(audioMasterCurrentId, shellId);
    if (observer) {
        recorder.observe(observer);
        observer->creating(callback != nullptr);
    }
    AEffect* record = nullptr;
    {
        const HostRecorder::EntryCall entering(recorder);
        record = function(callback);
    }
    if (observer) observer->created(record);
    return record;
}

PluginLibrary::PluginLibrary(const std::string& path, VstInt32 shellId)
    : libraryPath(path), shell(shellId), handle(nullptr) {
    std::error_code error;
    // With the error code passed, a path that cannot be examined counts as not found instead of
    // throwing a filesystem error.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw PluginLoadError("plug-in library not found: " + path);
    }
    // A name without a folder is a file in the working folder, not a
    // library for the loader to search its own folders for.
    const std::string file = std::filesystem::absolute(path, error).string();
#if defined(_WIN32)
    handle = reinterpret_cast<void*>(LoadLibraryA(file.c_str()));
#else
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from resolving those of libraries loaded afterwards.
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (!handle) throw PluginLoadError("cannot load " + path + ": " + lastLoadError());
}

PluginLibrary::~PluginLibrary() {
    if (!handle) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

PluginLibrary::PluginLibrary(PluginLibrary&& other) noexcept
    : libraryPath(std::move(other.libraryPath)), shell(other.shell), watcher(other.watcher),
      handle(other.handle) {
    // Leaves the module with one owner, so that it is unloaded once.
    other.handle = nullptr;
}

PluginEntry PluginLibrary::find(const char* name) const noexcept {
#if defined(_WIN32)
    return reinterpret_cast<PluginEntry>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
#else
    return reinterpret_cast<PluginEntry>(dlsym(handle, name));
#endif
}

EntryPoint PluginLibrary::entry() const {
    // VSTPluginMain wins where both names are exported; main is tried only without it.
    if (PluginEntry found = find("VSTPluginMain")) return {found, shell, watcher};
    if (PluginEntry found = find("main")) return {found, shell, watcher};
    throw PluginLoadError(libraryPath +
                          " is not a plug-in: it exports neither VSTPluginMain nor main");
}
