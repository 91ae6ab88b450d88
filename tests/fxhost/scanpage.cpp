/*
 * Turns the HTML of a scan page into PageRow values by searching its text, without building a tree
 * of elements. pageRows cuts the page into a stretch per library, and rowOf picks the cells,
 * checks, figures and paragraphs out of each with the small helpers before it. elementText reads a
 * single element by its id instead. Nesting is not tracked: an element ends at the first matching
 * close after its opening.
 */
#include "tests/fxhost/scanpage.h"

#include <regex>
#include <sstream>

namespace {
// Each piece of text from an open up to the close after it.
std::vector<std::string> pieces(const std::string& text, const std::string& open,
                                const std::string& close) {
    std::vector<std::string> found;
    // Going on from at + 1, not from the close, also finds an opening inside a piece already
    // taken, so pieces can overlap.
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t end = text.find(close, at + open.size());
        if (end == std::string::npos) break;
        found.push_back(text.substr(at, end + close.size() - at));
    }
    return found;
}

// The attributes of the start tag that element begins with.
std::map<std::string, std::string> attributes(const std::string& element) {
    const std::string tag = element.substr(0, element.find('>'));
    // A value is optional and in either quotes. The space before the name keeps the tag's own name
    // out, and a quoted value is consumed whole, so words in it are not taken for attributes.
    static const std::regex attribute(R"re(\s([a-z-]+)(?:=(?:"([^"]*)"|'([^']*)'))?)re");
    std::map<std::string, std::string> found;
    for (std::sregex_iterator it(tag.begin(), tag.end(), attribute), end; it != end; ++it) {
        // A bare attribute such as hidden matches neither group and is stored with an empty value,
        // so callers test for its presence with count.
        found[(*it)[1]] = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
    }
    return found;
}

std::string unescaped(const std::string& text) {
    // &amp; must stay last: "&amp;lt;" stands for the text "&lt;", and resolving &amp; first would
    // turn it into "<".
    static const std::pair<const char*, const char*> kReferences[] = {
        {"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    std::string result = text;
    for (const auto& [reference, character] : kReferences) {
        for (std::size_t at = result.find(reference); at != std::string::npos;
             at = result.find(reference, at + 1)) {
            result.replace(at, std::string(reference).size(), character);
        }
    }
    return result;
}

// The element's text: its tags dropped, its references resolved.
std::string textOf(const std::string& element) {
    std::string text;
    bool inTag = false;
    for (char c : element) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
        } else if (!inTag) {
            text += c;
        }
    }
    // References are resolved only after the tags are gone, or an escaped "<" in the text would be
    // dropped as the start of one.
    return unescaped(text);
}

std::vector<std::string> cellTexts(const std::string& row) {
    std::vector<std::string> texts;
    for (const std::string& cell : pieces(row, "<td", "</td>")) texts.push_back(textOf(cell));
    return texts;
}

PageRow rowOf(const std::string& body) {
    PageRow row;
    const auto tag = attributes(body);
    row.dataVerdict = tag.count("data-verdict") ? tag.at("data-verdict") : "";
    row.hidden = tag.count("hidden") > 0;
    const std::vector<std::string> rows = pieces(body, "<tr", "</tr>");
    // The first row is the library's own; rows of the tables inside the body come after it.
    if (!rows.empty()) {
        for (const std::string& cell : pieces(rows.front(), "<td", "</td>")) {
            row.cells[attributes(cell)["class"]] = textOf(cell);
        }
    }
    for (const std::string& table : pieces(body, "<table", "</table>")) {
        for (const std::string& line : pieces(table, "<tr", "</tr>")) {
            const std::vector<std::string> cells = cellTexts(line);
            // Heading rows made of th cells give no td texts, so they drop out here.
            if (cells.size() == 4) row.checks.push_back({cells[0], cells[1], cells[2], cells[3]});
        }
    }
    for (const std::string& figure : pieces(body, "<figure", "</figure>")) {
        const std::map<std::string, std::string> figureAttributes = attributes(figure);
        if (figureAttributes.at("class") == "editor") {
            row.editorFigure = figureAttributes;
            // A source of many kilobytes, found by plain search.
            for (const char quote : {'"', '\''}) {
                const std::string opening = std::string("src=") + quote;
                const std::size_t at = figure.find(opening);
                if (at == std::string::npos) continue;
                const std::size_t from = at + opening.size();
                row.editorSource = figure.substr(from, figure.find(quote, from) - from);
            }
            continue;
        }
        // The entry is made even if the figure holds no polyline, which tells an empty chart from
        // an absent one.
        std::vector<std::string>& lines = row.chartLines[figureAttributes.at("class")];
        for (const std::string& line : pieces(figure, "<polyline", ">")) {
            lines.push_back(attributes(line)["points"]);
        }
    }
    // The space after "<p" keeps "<polyline" and "<path" from matching.
    for (const std::string& paragraph : pieces(body, "<p ", "</p>")) {
        std::istringstream classes(attributes(paragraph)["class"]);
        std::string first;
        std::string kind;
        // Takes classes such as "missing transfer", where the second word becomes the key.
        if (classes >> first >> kind && first == "missing") row.missing[kind] = textOf(paragraph);
    }
    return row;
}
} // namespace

std::map<std::string, PageRow> pageRows(const std::string& html) {
    // A library's tbody runs to the next one's, or to the end of the table;
    // the tables of checks inside it have tbody elements of their own.
    static const std::regex start(R"re(<tbody class=["']plugin)re");
    std::vector<std::size_t> starts;
    for (std::sregex_iterator it(html.begin(), html.end(), start), end; it != end; ++it) {
        starts.push_back(static_cast<std::size_t>(it->position()));
    }
    std::map<std::string, PageRow> rows;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // Without a script after the last library, end is npos and substr stops at the end of the
        // page.
        const std::size_t end =
            k + 1 < starts.size() ? starts[k + 1] : html.find("<script", starts[k]);
        PageRow row = rowOf(html.substr(starts[k], end - starts[k]));
        // The key is read before the row is moved from, since std::move is only a cast until the
        // assignment runs. A later row with the same library text replaces the earlier one.
        rows[row.cells["library"]] = std::move(row);
    }
    return rows;
}

// Points are separated by whitespace with none inside a pair: "0,0 1,2 2,4" counts 3.
std::size_t pointCount(const std::string& points) {
    std::istringstream words(points);
    std::size_t count = 0;
    for (std::string point; words >> point;) ++count;
    return count;
}

// The element must not contain another of its own tag name, whose close would end the text early.
// An unknown id gives an empty string, as an empty element does.
std::string elementText(const std::string& html, const std::string& id) {
    static const std::regex opening(R"re(<(\w+)[^>]*\sid=["']([\w-]+)["'])re");
    for (std::sregex_iterator it(html.begin(), html.end(), opening), end; it != end; ++it) {
        if ((*it)[2] != id) continue;
        const std::size_t at = static_cast<std::size_t>(it->position());
        const std::size_t close = html.find("</" + (*it)[1].str() + ">", at);
        return textOf(html.substr(at, close - at));
    }
    return "";
}
