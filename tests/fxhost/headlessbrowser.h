// Pages opened in headless Chromium, as a person's browser lays them out:
// the document after its scripts ran, and a screenshot.
#pragma once

#include <string>
#include <vector>

#include "tests/fxhost/fxhostrun.h"

class HeadlessBrowser {
public:
    // A profile folder of its own, which Chromium needs writable.
    HeadlessBrowser() = default;

    // The page's DOM after its scripts ran, as Chromium writes it out; url
    // may end in a fragment. Throws std::runtime_error when Chromium fails
    // or takes more than a minute.
    std::string dom(const std::string& url) const;
    // A PNG of the page at that window size into png.
    void screenshot(const std::string& url, const std::string& png, int width, int height) const;

private:
    std::string run(std::vector<std::string> arguments) const;

    ScratchFolder profile;
};

// file:///path for an absolute path.
std::string fileUrl(const std::string& path);
