/*
 * Draws a heading, a size button and one row per parameter, and turns pointer input into parameter
 * edits. Drawing and hit testing take their rectangles from the same bar and sizeButton, so both
 * follow zoom together. A press on a bar opens an edit, moves send values and the release closes
 * it, with dragged carrying the parameter between these calls. Values are not cached here: each
 * draw asks the effect for them again.
 */
#include "parametereditor.h"

#include <string_view>

#include <clipfx/audioeffectx.h>
#include <clipfx/editor/bitmapfont.h>

namespace {
// The layout at scale 1; a scale multiplies every length.
constexpr int kMargin = 6;
constexpr int kRowHeight = 18;
constexpr int kNameWidth = 8 * kGlyphAdvance;
constexpr int kBarWidth = 160;
constexpr int kTextWidth = 17 * kGlyphAdvance; // display text, a space and label
constexpr int kBarLeft = kMargin + kNameWidth + kMargin;
constexpr int kTextLeft = kBarLeft + kBarWidth + kMargin;
constexpr int kButtonWidth = 3 * kGlyphAdvance + 4;

constexpr Colour kBackground = rgb(0x20, 0x24, 0x2A);
constexpr Colour kHeading = rgb(0xF0, 0xC0, 0x40);
constexpr Colour kText = rgb(0xE8, 0xE8, 0xE8);
constexpr Colour kTrack = rgb(0x40, 0x46, 0x50);
constexpr Colour kFill = rgb(0x40, 0xA0, 0xE0);
constexpr Colour kButton = rgb(0x50, 0x58, 0x64);

// A text of the effect, read through a buffer far longer than the limit.
struct Text {
    char chars[128] = {};
    std::string_view view() const noexcept { return chars; }
};
// The buffer starts zeroed, so a read that writes nothing gives an empty text. The caller must
// keep the returned Text while it uses the view, which points into it.
template <typename Read> Text textOf(Read read) noexcept {
    Text text;
    read(text.chars);
    text.chars[sizeof(text.chars) - 1] = 0;
    return text;
}
} // namespace

// The size matches the initial zoom of 1. Without an effect there is room for the heading alone:
// 18 * 1 + 6 = 24 pixels high.
ParameterEditor::ParameterEditor(AudioEffectX* effect) noexcept
    : PixelEditor(effect, widthAt(1), heightAt(1, effect ? effect->getAeffect()->numParams : 0)) {}

int ParameterEditor::widthAt(int scale) noexcept {
    return scale * (kTextLeft + kTextWidth + kMargin);
}

// The added 1 is the heading's row: three parameters at scale 1 take 18 * 4 + 6 = 78 pixels.
int ParameterEditor::heightAt(int scale, int parameters) noexcept {
    return scale * (kRowHeight * (1 + parameters) + kMargin);
}

int ParameterEditor::parameters() const noexcept {
    return effectX() ? effectX()->getAeffect()->numParams : 0;
}

// The margin taken off the row height is the gap between bars: at scale 1 bar 0 covers rows 24 to
// 35 and bar 1 starts at 42.
ParameterEditor::Area ParameterEditor::bar(int parameter) const noexcept {
    const int top = kRowHeight * (1 + parameter) + kMargin;
    return {zoom * kBarLeft, zoom * top, zoom * kBarWidth, zoom * (kRowHeight - kMargin)};
}

ParameterEditor::Area ParameterEditor::sizeButton() const noexcept {
    const int left = kTextLeft + kTextWidth - kButtonWidth;
    return {zoom * left, zoom * kMargin / 2, zoom * kButtonWidth, zoom * (kRowHeight - kMargin)};
}

// All bars share their left edge and width, so bar 0 serves for each. At scale 1, 40 pixels in
// gives 40 / 160 = 0.25; the last pixel inside gives 159 / 160, so 1 takes a drag to the right
// edge or past it.
float ParameterEditor::valueAt(int x) const noexcept {
    const Area area = bar(0);
    const float value = static_cast<float>(x - area.x) / static_cast<float>(area.width);
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void ParameterEditor::draw(PixelBuffer& picture) noexcept {
    picture.fill(kBackground);
    AudioEffectX* effect = effectX();
    if (!effect) return;
    const Text name = textOf([&](char* text) { effect->getEffectName(text); });
    drawText(picture, zoom * kMargin, zoom * (kRowHeight - kGlyphHeight) / 2, name.view(), kHeading,
             zoom);
    const Area button = sizeButton();
    picture.fillRect(button.x, button.y, button.width, button.height, kButton);
    const char* sign = zoom == 1 ? "[+]" : "[-]";
    drawText(picture, button.x + 2 * zoom, button.y + (button.height - kGlyphHeight * zoom) / 2,
             sign, kText, zoom);
    for (int parameter = 0; parameter < parameters(); ++parameter) drawRow(picture, parameter);
}

void ParameterEditor::drawRow(PixelBuffer& picture, int parameter) noexcept {
    AudioEffectX* effect = effectX();
    const Area area = bar(parameter);
    const int textTop = area.y + (area.height - kGlyphHeight * zoom) / 2;
    const Text name = textOf([&](char* text) { effect->getParameterName(parameter, text); });
    const Text display = textOf([&](char* text) { effect->getParameterDisplay(parameter, text); });
    const Text label = textOf([&](char* text) { effect->getParameterLabel(parameter, text); });
    drawText(picture, zoom * kMargin, textTop, name.view(), kText, zoom);
    float value = effect->getParameter(parameter);
    // Written so that a NaN fails the first comparison and becomes 0, since converting it to int
    // below would be undefined.
    value = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    picture.fillRect(area.x, area.y, area.width, area.height, kTrack);
    picture.fillRect(area.x, area.y, static_cast<int>(value * static_cast<float>(area.width)),
                     area.height, kFill);
    drawText(picture, zoom * kTextLeft, textTop, display.view(), kText, zoom);
    const int labelLeft = zoom * kTextLeft + textWidth(display.view(), zoom) + kGlyphAdvance * zoom;
    drawText(picture, labelLeft, textTop, label.view(), kText, zoom);
}

void ParameterEditor::onPointerDown(int x, int y) noexcept {
    AudioEffectX* effect = effectX();
    if (!effect) return;
    if (sizeButton().contains(x, y)) {
        const int other = zoom == 1 ? 2 : 1;
        // zoom changes only once the resize is accepted; otherwise the layout would no longer fit
        // the window.
        if (resize(widthAt(other), heightAt(other, parameters()))) zoom = other;
        return;
    }
    for (int parameter = 0; parameter < parameters(); ++parameter) {
        if (!bar(parameter).contains(x, y)) continue;
        dragged = parameter;
        effect->beginEdit(parameter);
        effect->setParameterAutomated(parameter, valueAt(x));
        return;
    }
}

// dragged is set only after a press found an effect, so effectX is used unchecked here. A value
// the effect already has is not sent again.
void ParameterEditor::onPointerMove(int x, int /*y*/) noexcept {
    if (dragged < 0) return;
    const float value = valueAt(x);
    if (value != effectX()->getParameter(dragged)) effectX()->setParameterAutomated(dragged, value);
}

void ParameterEditor::onPointerUp(int x, int y) noexcept {
    if (dragged < 0) return;
    // The release position is applied while the edit is still open, and dragged is cleared last
    // because both calls need it.
    onPointerMove(x, y);
    effectX()->endEdit(dragged);
    dragged = -1;
}
