// The windows a host gives editors: a connection to the window system (X11
// on Linux, loaded when it is first needed, so that a probe runs where
// libX11 is missing; Win32 on Windows) and top-level parent windows on it,
// each of a size, which an editor opens inside (effEditOpen's pointer is
// the window's handle). Made and used on the interface thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ParentWindow;

// A person's input to a window: the pointer moved to (x, y), inside the
// window, or a button pressed or released there (detail: the button, 4 and
// 5 being the wheel's turns), or a key pressed and released (detail: the
// key's code).
struct WindowInput {
    enum class Kind { move, press, release, key };
    Kind kind = Kind::move;
    int x = 0;
    int y = 0;
    int detail = 0;
};

// The kinds' names, in the order of WindowInput::Kind, as traces write them.
constexpr const char* kInputKindNames[] = {"move", "press", "release", "key"};

inline const char* inputKindName(WindowInput::Kind kind) noexcept {
    return kInputKindNames[static_cast<int>(kind)];
}

// The kind of that name; false where none has it.
inline bool inputKindNamed(const std::string& name, WindowInput::Kind& kind) noexcept {
    for (int k = 0; k < 4; ++k) {
        if (name == kInputKindNames[k]) {
            kind = static_cast<WindowInput::Kind>(k);
            return true;
        }
    }
    return false;
}

struct WindowSize {
    int width = 0;
    int height = 0;
};

// A window's picture: 0xRRGGBB pixels, row by row.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Whether it holds more than one colour: a window painted, not only
    // cleared.
    bool painted() const noexcept {
        return std::any_of(pixels.begin(), pixels.end(),
                           [this](std::uint32_t pixel) { return pixel != pixels[0]; });
    }
};

class HostWindows {
public:
    // Connects to the display, the one DISPLAY names on X11. Answers null
    // where there is none, with why: FXHOST_NO_DISPLAY where fxhost could
    // give none, else what failed.
    static std::unique_ptr<HostWindows> connect(std::string& why);
    virtual ~HostWindows() = default;

    // A parent window of that size (at least 1 by 1), shown and ready to
    // hold an editor.
    virtual std::unique_ptr<ParentWindow> parent(int width, int height,
                                                 const std::string& title) = 0;
    // Handles what the window system has sent the host's windows, for about
    // that long.
    virtual void pump(int milliseconds) = 0;
    // The top-level windows shown now, by handle: where one appears that the
    // host did not make, an editor made a window of its own.
    virtual std::set<std::uintptr_t> shownTopLevels() = 0;
};

class ParentWindow {
public:
    virtual ~ParentWindow() = default;
    // What effEditOpen is given.
    virtual void* handle() const noexcept = 0;
    virtual void resize(int width, int height) = 0;
    virtual int width() const noexcept = 0;
    virtual int height() const noexcept = 0;
    // The windows inside it (its children), by handle.
    virtual std::vector<std::uintptr_t> children() = 0;
    // The size of one of them; 0 by 0 where it has gone.
    virtual WindowSize childSize(std::uintptr_t child) = 0;
    // The picture of its inside; without pixels where it cannot be read
    // (not shown).
    virtual WindowPicture picture() = 0;
    // Sends the input to the window system as a person's (XTest on X11,
    // SendInput on Windows), the pointer first moved to (x, y) inside this
    // window. Answers false where the window system takes none from a
    // program (no XTest, or a desktop that refuses SendInput).
    virtual bool send(const WindowInput& input) = 0;
    // Raises the window and answers whether input at (x, y) inside it
    // reaches it: where windows of other programs share the display, one
    // may cover the place.
    virtual bool reaches(int x, int y) = 0;
    // Whether a person has closed it (its close button), as the events
    // handled so far tell.
    virtual bool closedByUser() = 0;
};
