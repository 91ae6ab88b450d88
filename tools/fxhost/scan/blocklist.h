// The libraries whose load crashed or hung, by their content, with why and
// when: a scan passes over them (a host keeps such a list so as not to crash
// on them again) until their bytes change or it is asked to retry them.
#pragma once

#include <map>
#include <string>

struct BlockedLibrary {
    std::string path;
    // "crashed while loading" or "hung while loading", and fxhost's message.
    std::string why;
    std::string detail;
    // When it was blocked, as a UTC date and time.
    std::string date;
};

class Blocklist {
public:
    // Reads the list at path; a missing file, or one of another version, is
    // an empty list. Throws HostError naming FILE:LINE for a file that is no
    // blocklist or holds a malformed entry, so that it is not overwritten.
    explicit Blocklist(std::string path);

    const BlockedLibrary* find(const std::string& hash) const;
    // Each rewrites the file; throws HostError when it cannot be written.
    void add(const std::string& hash, const BlockedLibrary& library);
    void remove(const std::string& hash);

private:
    void save() const;

    std::string path;
    std::map<std::string, BlockedLibrary> libraries;
};
