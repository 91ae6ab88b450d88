// The target a plug-in library was built for, read from the file's own
// format (ELF or PE, its class and machine), never from its name.
#pragma once

#include <string>

enum class Target { linuxX86_64, linuxI386, windowsX64, windowsX86 };

// Throws HostError when the file is missing or is not an x86 library of
// Linux or Windows.
Target targetOf(const std::string& path);
// The target's name, as its preset is called: linux-x86_64, windows-x86...
const char* targetName(Target target);
bool isWindows(Target target);
