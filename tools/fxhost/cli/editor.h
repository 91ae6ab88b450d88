// fxhost editor PLUGIN [--screenshot FILE.png]: the plug-in's editor opened
// on a fresh instance in a window of the host's, given parameter values
// first, idled for a while, and its picture written as PNG; without a
// file, shown to a person on their display until they close the window.
#pragma once

#include <string>
#include <vector>

struct EditorOptions {
    std::string plugin;
    std::string screenshot;
    // INDEX=VALUE texts, set before the editor opens.
    std::vector<std::string> parameters;
    // How long the editor is idled before its picture is taken.
    double idleSeconds = 1.0;
    // The X display to open on; empty: DISPLAY, else one of fxhost's own.
    std::string display;
    unsigned timeoutSeconds = 30;
    // Folders searched for the probe before fxhost's own places.
    std::vector<std::string> probeFolders;
};

// Writes the picture, or shows the editor until its window is closed;
// throws HostError where the editor cannot be shown,
// UsageError for a malformed setting, PluginLoadError where the plug-in
// cannot be loaded.
void showEditor(const EditorOptions& options);
