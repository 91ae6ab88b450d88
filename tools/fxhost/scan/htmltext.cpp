/*
 * Cleans the text with xmlText, then writes the references into a separate string, so the
 * ampersand of a reference is not escaped again.
 */
#include "fxhost/scan/htmltext.h"

#include "fxhost/report/xmltext.h"

std::string htmlText(const std::string& text) {
    std::string result;
    for (char c : xmlText(text)) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}
