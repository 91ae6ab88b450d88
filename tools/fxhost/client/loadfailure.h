// How a plug-in library failed to load, told apart in fxhost's message about
// it, so that a program running fxhost (scan) can tell a library that holds
// no plug-in from one whose load crashed or hung. The messages are made and
// read here alone.
#pragma once

#include <string>

enum class LoadFailure {
    // No plug-in: no library, or no entry, or no usable record.
    noPlugin,
    // The library or its entry crashed, or ended the process.
    crashed,
    // It did not load within the time limit.
    hung,
};

// "PLUGIN could not be loaded: WHY", for a load that crashed or hung.
std::string loadFaultMessage(const std::string& plugin, const std::string& why);
// The WHY of a load that did not end within the limit.
std::string loadHangReason(unsigned timeoutSeconds);
// Which failure the message about the plug-in (fxhost's last line, with or
// without "fxhost: " before it) tells.
LoadFailure loadFailureIn(const std::string& message, const std::string& plugin);
// The WHY of such a message ("crashed: Aborted"), or the message itself when
// it tells no crash or hang.
std::string loadFailureReason(const std::string& message, const std::string& plugin);
