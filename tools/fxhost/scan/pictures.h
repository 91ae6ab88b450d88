// What scan's page draws of a plug-in: its transfer curve and the levels of
// the demo render before and after, kept as numbers, few points each (about
// 200 a line), so that a scan of thousands of plug-ins holds little and its
// cache stays small; and its editor's picture.
#pragma once

#include <string>
#include <vector>

struct PictureLine {
    std::string name;
    // Evenly spaced over the picture's x range; a value that is not finite
    // (the plug-in's output was not) breaks the line.
    std::vector<float> y;
};

struct Pictures {
    // The transfer curve: each distinct output against inputs from -1 to +1,
    // as fxhost curve measures it; empty when it could not be measured,
    // with why in transferMissing.
    std::vector<PictureLine> transfer;
    std::string transferMissing;
    // The demo render: the levels in dB of the demo signal ("input") and of
    // the output over renderSeconds, as fxhost render makes it; empty when
    // it could not be rendered, with why in levelsMissing.
    double renderSeconds = 0.0;
    std::vector<PictureLine> levels;
    std::string levelsMissing;
    // The editor's picture as fxhost editor --screenshot writes it, a PNG
    // file in base64, as the page embeds it; empty for a plug-in that
    // announces no editor, or where it could not be pictured, with why in
    // editorMissing (empty too where it was not tried, as the charts say).
    std::string editorPng;
    std::string editorMissing;
    // Whether the plug-in's time limit stopped them: then the cache does not
    // keep them, and the next scan with --html gathers them again.
    bool stopped = false;
};
