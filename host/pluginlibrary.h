// A plug-in library loaded by path, and its entry function; for a shell
// library, which holds several plug-ins, also which of them to create.
#pragma once

#include <string>

#include "host/callobserver.h"
#include <clipfx/aeffect.h>

using PluginEntry = AEffect*(VSTCALLBACK*)(audioMasterCallback audioMaster);

// An entry function, and the plug-in of a shell library it is to create:
// while the entry runs, the host answers shellId to the plug-in's question
// which ID to create (audioMasterCurrentId). 0 creates the library's own
// plug-in (for a shell, the shell itself). observer, where there is one,
// sees the calls that HostedEffect makes to the instances it creates.
struct EntryPoint {
    EntryPoint(PluginEntry function, VstInt32 shellId = 0,
               CallObserver* observer = nullptr) noexcept
        : function(function), shellId(shellId), observer(observer) {}
    // Calls the entry with callback; a plug-in that asks HostRecorder::callback
    // for the ID to create is told shellId. The observer, where there is one,
    // is told the call.
    AEffect* operator()(audioMasterCallback callback) const;

    PluginEntry function;
    VstInt32 shellId;
    CallObserver* observer;
};

class PluginLibrary {
public:
    // Loads the library at path, relative to the working folder unless it
    // is absolute (also a bare file name); throws PluginLoadError when the file is
    // missing or cannot be loaded.
    // shellId names the plug-in of a shell library that entry() creates.
    explicit PluginLibrary(const std::string& path, VstInt32 shellId = 0);
    ~PluginLibrary();
    PluginLibrary(PluginLibrary&& other) noexcept;
    PluginLibrary& operator=(PluginLibrary&&) = delete;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The exported function of that name, or null.
    PluginEntry find(const char* name) const noexcept;
    // The entry under VSTPluginMain, else under main, with the library's
    // shell ID and observer; throws PluginLoadError when the library exports
    // neither.
    EntryPoint entry() const;
    // From now on, entry() hands observer the calls to the instances it
    // creates; it must outlive them.
    void observe(CallObserver* observer) noexcept { watcher = observer; }
    const std::string& path() const noexcept { return libraryPath; }
    VstInt32 shellId() const noexcept { return shell; }
    // The system's handle of the loaded library (an HMODULE under Windows).
    void* native() const noexcept { return handle; }

private:
    std::string libraryPath;
    VstInt32 shell;
    CallObserver* watcher = nullptr;
    void* handle;
};
