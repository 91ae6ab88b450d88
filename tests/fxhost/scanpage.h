// Reading back scan's page, as fxhost wrote it or as a browser wrote out
// its DOM (attributes in either quotes), by plain text search: a row per
// library with what it shows.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PageCheck {
    std::string level;
    std::string name;
    std::string detail;
    std::string reproduce;
};

struct PageRow {
    // The library's tbody: its data-verdict and whether it is hidden.
    std::string dataVerdict;
    bool hidden = false;
    // The row's cells by class: library, effect, vendor, target, verdict,
    // seconds, note; their text.
    std::map<std::string, std::string> cells;
    std::vector<PageCheck> checks;
    // The points of each line of each chart ("x,y x,y ..."), by the
    // figure's class (transfer, levels).
    std::map<std::string, std::vector<std::string>> chartLines;
    // The texts of what is missing, by class (transfer, levels, editor).
    std::map<std::string, std::string> missing;
    // The editor's picture: its img's source, and the attributes of its
    // figure; empty where there is none.
    std::string editorSource;
    std::map<std::string, std::string> editorFigure;
};

// The rows by library path.
std::map<std::string, PageRow> pageRows(const std::string& html);

// How many points a line's points hold.
std::size_t pointCount(const std::string& points);

// The text of the element with that id.
std::string elementText(const std::string& html, const std::string& id);
