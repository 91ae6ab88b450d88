#include "fxhost/scan/jsonfile.h"

#include <fstream>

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
    OutputFile output(path);
    std::ofstream out(output.temporaryPath(), std::ios::binary);
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.close();
    if (!out) throw HostError("cannot write " + path);
    output.commit();
}

nlohmann::json readLibraries(const std::string& path, const char* format, int version) {
    const std::optional<nlohmann::json> document = readJsonFile(path);
    if (!document || !document->is_object() || document->value("format", "") != format ||
        document->value("version", 0) != version || !document->contains("libraries")) {
        return nlohmann::json::array();
    }
    return document->at("libraries");
}

void writeLibraries(const std::string& path, const char* format, int version,
                    const nlohmann::ordered_json& libraries) {
    writeJsonFile(path, {{"format", format}, {"version", version}, {"libraries", libraries}});
}
