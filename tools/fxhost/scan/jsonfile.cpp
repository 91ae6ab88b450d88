#include "fxhost/scan/jsonfile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "fxhost/command/outputfile.h"
#include "host/hosterror.h"

std::optional<nlohmann::json> readJsonFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

void writeJsonFile(const std::string& path, const nlohmann::ordered_json& document) {
    OutputFile(path).write([&](std::ostream& out) {
        out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << '\n';
    });
}

namespace {
// The line of text that the byte at offset is on.
int lineAt(const std::string& text, std::size_t offset) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// Where a text stops being JSON, and why.
struct Broken {
    std::size_t offset;
    std::string what;
};

// A document of the libraries' layout, and the offset each element of its
// "libraries" begins at; or where the text is broken.
struct LibrariesDocument {
    nlohmann::json document;
    std::vector<std::size_t> starts;
    std::optional<Broken> broken;
};

// Parses text as JSON, noting where the elements of the top object's
// "libraries" begin as the parser meets them.
LibrariesDocument parseLibraries(const std::string& text) {
    using Event = nlohmann::json::parse_event_t;
    std::istringstream in(text);
    LibrariesDocument parsed;
    bool inLibraries = false;
    // The parser has read up to the element's first character when it
    // reports the element's start (one character past a number).
    const auto noteStart = [&](int depth, Event event, nlohmann::json& value) {
        if (depth == 1 && event == Event::key) {
            inLibraries = value == "libraries";
            if (inLibraries) parsed.starts.clear();
        }
        const bool starts =
            event == Event::object_start || event == Event::array_start || event == Event::value;
        if (depth == 2 && inLibraries && starts) {
            parsed.starts.push_back(static_cast<std::size_t>(in.tellg()) - 1);
        }
        return true;
    };
    try {
        parsed.document = nlohmann::json::parse(in, noteStart);
    } catch (const nlohmann::json::parse_error& error) {
        parsed.broken = Broken{error.byte == 0 ? 0 : error.byte - 1, error.what()};
    } catch (const nlohmann::json::exception& error) {
        // A number too large to hold: the parser stopped one character past it.
        in.clear();
        const auto stop = static_cast<std::size_t>(in.tellg());
        parsed.broken = Broken{stop >= 2 ? stop - 2 : 0, error.what()};
    }
    return parsed;
}
} // namespace

void readLibraries(const std::string& path, const char* format, int version,
                   const std::function<void(const nlohmann::json&)>& take) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto fail = [&](std::size_t offset, const std::string& what) {
        throw HostError(path + ":" + std::to_string(lineAt(text, offset)) + ": " + what);
    };
    const LibrariesDocument parsed = parseLibraries(text);
    if (parsed.broken) fail(parsed.broken->offset, "holds no JSON: " + parsed.broken->what);
    const nlohmann::json& document = parsed.document;
    const std::size_t top = std::min(text.find_first_not_of(" \t\r\n"), text.size());
    const std::string expected = "is no " + std::string(format) + " file: ";
    if (!document.is_object() || !document.contains("format") || document["format"] != format) {
        fail(top, expected + "its \"format\" is not \"" + format + "\"");
    }
    if (!document.contains("version") || document["version"] != version) return;
    const auto libraries = document.find("libraries");
    if (libraries == document.end() || !libraries->is_array()) {
        fail(top, expected + "its \"libraries\" are no array");
    }
    for (std::size_t k = 0; k < libraries->size(); ++k) {
        try {
            take((*libraries)[k]);
        } catch (const nlohmann::json::exception& error) {
            fail(k < parsed.starts.size() ? parsed.starts[k] : top,
                 std::string("a library not of the layout: ") + error.what());
        }
    }
}

void writeLibraries(const std::string& path, const char* format, int version,
                    const nlohmann::ordered_json& libraries) {
    writeJsonFile(path, {{"format", format}, {"version", version}, {"libraries", libraries}});
}
