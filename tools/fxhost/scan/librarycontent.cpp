/*
 * Spreads the reading of libraries over threads that draw the next index from one atomic counter.
 * Each index goes to one thread, which writes only that element, so the results need no lock and
 * keep the order of the input.
 */
#include "fxhost/scan/librarycontent.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "fxhost/client/target.h"
#include "fxhost/scan/filehash.h"
#include "host/hosterror.h"

namespace {
LibraryContent contentOf(const std::string& library) {
    LibraryContent content;
    // The hash comes first, so it is kept when finding the target throws. A HostError must not
    // leave this function, as an exception escaping a helper thread ends the process.
    try {
        content.hash = fileHash(library);
        content.target = targetName(targetOf(library));
    } catch (const HostError& error) {
        content.error = error.what();
    }
    return content;
}
} // namespace

std::vector<LibraryContent> readContents(const std::vector<std::string>& libraries,
                                         unsigned threads) {
    std::vector<LibraryContent> contents(libraries.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < libraries.size(); k = next++) {
            contents[k] = contentOf(libraries[k]);
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread works too: 8 threads for 3 libraries start 2 helpers.
    const std::size_t helping = std::min<std::size_t>(std::max(threads, 1u), libraries.size());
    for (std::size_t k = 1; k < helping; ++k) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return contents;
}
