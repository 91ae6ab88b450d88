#include "fxhost/window/hostwindows.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// How long a new parent window may take to be shown.
constexpr auto kShowLimit = std::chrono::seconds(2);
constexpr const wchar_t* kParentClass = L"fxhost editor parent";
constexpr DWORD kParentStyle = WS_OVERLAPPEDWINDOW;
// How long input sent is given to reach the editor's queue.
constexpr auto kInputPassOn = std::chrono::milliseconds(10);

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The outer size of a parent window whose inside is that size.
SIZE outerSize(int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, kParentStyle, FALSE, 0);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// A mouse event at the point of the screen, in the units of an absolute
// move (0 to 65535 across the primary screen).
INPUT mouseAt(POINT point, DWORD flags, DWORD data) {
    const LONG width = std::max(GetSystemMetrics(SM_CXSCREEN), 2);
    const LONG height = std::max(GetSystemMetrics(SM_CYSCREEN), 2);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (point.x * 65536 + width - 1) / width;
    input.mi.dy = (point.y * 65536 + height - 1) / height;
    input.mi.mouseData = data;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
}

// The key of the keyboard's scan code that an X11 key code names (the
// code less 8 on a PC keyboard), pressed or released.
INPUT keyOf(int code, bool release) {
    const auto scan = static_cast<UINT>(std::max(code - 8, 0));
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(MapVirtualKeyW(scan, MAPVK_VSC_TO_VK));
    input.ki.wScan = static_cast<WORD>(scan);
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

// The mouse flags of pressing or releasing button 1, 2 or 3; 0 for others.
DWORD buttonFlags(int button, bool press) {
    switch (button) {
    case 1: return press ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    case 2: return press ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    case 3: return press ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    default: return 0;
    }
}

int buttonKey(int button) {
    return button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON;
}

BOOL CALLBACK collectChild(HWND window, LPARAM found) {
    reinterpret_cast<std::vector<std::uintptr_t>*>(found)->push_back(
        reinterpret_cast<std::uintptr_t>(window));
    return TRUE;
}

// The shown top-level windows of this process, and the host's parents.
struct TopLevels {
    const std::set<HWND>* ours;
    std::set<std::uintptr_t> shown;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM into) {
    auto* topLevels = reinterpret_cast<TopLevels*>(into);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        !topLevels->ours->count(window)) {
        topLevels->shown.insert(reinterpret_cast<std::uintptr_t>(window));
    }
    return TRUE;
}

class Win32Parent : public ParentWindow {
public:
    Win32Parent(HWND window, int width, int height, std::set<HWND>& made)
        : window(window), w(width), h(height), made(made) {
        made.insert(window);
    }
    ~Win32Parent() override {
        made.erase(window);
        if (IsWindow(window)) DestroyWindow(window);
    }

    void* handle() const noexcept override { return window; }
    void resize(int width, int height) override {
        w = std::max(width, 1);
        h = std::max(height, 1);
        const SIZE outer = outerSize(w, h);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    int width() const noexcept override { return w; }
    int height() const noexcept override { return h; }
    // Its close button destroys it, as a plain window's does.
    bool closedByUser() override { return !IsWindow(window); }

    bool reaches(int x, int y) override {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(window);
        POINT point{x, y};
        ClientToScreen(window, &point);
        HWND under = WindowFromPoint(point);
        return under && GetAncestor(under, GA_ROOT) == window;
    }

    // Through the system's input queue, as the mouse's and the keyboard's
    // events come (under wine, its server's, which routes them as it
    // routes those read from the X display): the window under the pointer,
    // the one that holds the capture or the one with the focus gets them.
    bool send(const WindowInput& input) override {
        POINT point{input.x, input.y};
        ClientToScreen(window, &point);
        std::vector<INPUT> events{mouseAt(point, 0, 0)};
        const bool press = input.kind == WindowInput::Kind::press;
        switch (input.kind) {
        case WindowInput::Kind::move: break;
        case WindowInput::Kind::press:
        case WindowInput::Kind::release:
            if (input.detail == 4 || input.detail == 5) {
                if (press) {
                    events.push_back(mouseAt(
                        point, MOUSEEVENTF_WHEEL,
                        static_cast<DWORD>(input.detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA)));
                }
            } else if (const DWORD flags = buttonFlags(input.detail, press)) {
                // A button that a process ended holding (one that crashed
                // mid-click) stays down, and a press of it would make no
                // click: it is let go.
                if (press && (GetAsyncKeyState(buttonKey(input.detail)) & 0x8000)) {
                    events.push_back(mouseAt(point, buttonFlags(input.detail, false), 0));
                }
                events.push_back(mouseAt(point, flags, 0));
            }
            break;
        case WindowInput::Kind::key:
            events.push_back(keyOf(input.detail, false));
            events.push_back(keyOf(input.detail, true));
            break;
        }
        const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
        std::this_thread::sleep_for(kInputPassOn);
        return sent == events.size();
    }

    std::vector<std::uintptr_t> children() override {
        std::vector<std::uintptr_t> found;
        EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    WindowSize childSize(std::uintptr_t child) override {
        RECT outer{};
        if (!GetWindowRect(reinterpret_cast<HWND>(child), &outer)) return {};
        return {outer.right - outer.left, outer.bottom - outer.top};
    }

    // What the screen shows of the window's inside, children included.
    WindowPicture picture() override {
        if (!IsWindowVisible(window)) return {};
        RECT inside{};
        GetClientRect(window, &inside);
        const int width = inside.right - inside.left;
        const int height = inside.bottom - inside.top;
        if (width <= 0 || height <= 0) return {};
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        WindowPicture picture{width, height, {}};
        std::vector<std::uint32_t>& pixels = picture.pixels;
        if (bitmap && bits) {
            HGDIOBJ before = SelectObject(memory, bitmap);
            if (BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY)) {
                GdiFlush();
                const auto* read = static_cast<const std::uint32_t*>(bits);
                pixels.reserve(static_cast<std::size_t>(width) * height);
                for (std::size_t k = 0; k < static_cast<std::size_t>(width) * height; ++k) {
                    pixels.push_back(read[k] & 0xFFFFFFu);
                }
            }
            SelectObject(memory, before);
            DeleteObject(bitmap);
        }
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return picture;
    }

private:
    HWND window;
    int w;
    int h;
    std::set<HWND>& made;
};

class Win32Windows : public HostWindows {
public:
    std::unique_ptr<ParentWindow> parent(int width, int height, const std::string& title) override {
        const int w = std::max(width, 1);
        const int h = std::max(height, 1);
        const SIZE outer = outerSize(w, h);
        HWND window =
            CreateWindowExW(0, kParentClass, wide(title).c_str(), kParentStyle | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
        if (!window) {
            throw std::runtime_error("the host's window cannot be made (error " +
                                     std::to_string(GetLastError()) + ")");
        }
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        auto made = std::make_unique<Win32Parent>(window, w, h, parents);
        const auto until = Clock::now() + kShowLimit;
        while (!IsWindowVisible(window) && Clock::now() < until) pump(2);
        return made;
    }

    void pump(int milliseconds) override {
        const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (Clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (true);
    }

    std::set<std::uintptr_t> shownTopLevels() override {
        TopLevels topLevels{&parents, {}};
        EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&topLevels));
        return topLevels.shown;
    }

private:
    std::set<HWND> parents;
};

// Whether the process runs under wine, whose windows are on an X display.
bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
} // namespace

std::unique_ptr<HostWindows> HostWindows::connect(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (underWine() && (!display || !*display)) {
        const char* missing = std::getenv("FXHOST_NO_DISPLAY");
        why = missing && *missing ? missing : "no X display for wine: DISPLAY is not set";
        return nullptr;
    }
    // Under wine the default desktop shows on the display its wine server
    // began with, or on none: the editors get a desktop of their own, named
    // after this display, which wine shows on it.
    if (underWine()) {
        HDESK desktop = CreateDesktopW(wide(std::string("fxhost ") + display).c_str(), nullptr,
                                       nullptr, 0, GENERIC_ALL, nullptr);
        if (!desktop || !SetThreadDesktop(desktop)) {
            why = "no desktop for the editors (error " + std::to_string(GetLastError()) + ")";
            return nullptr;
        }
    }
    WNDCLASSEXW parentClass{};
    parentClass.cbSize = sizeof parentClass;
    parentClass.lpfnWndProc = DefWindowProcW;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    parentClass.hbrBackground = CreateSolidBrush(RGB(0x20, 0x20, 0x20));
    parentClass.lpszClassName = kParentClass;
    if (!RegisterClassExW(&parentClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        why = "the parent window's class cannot be registered (error " +
              std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    HWND tried = CreateWindowExW(0, kParentClass, L"", kParentStyle, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!tried) {
        why = "no window can be made (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    DestroyWindow(tried);
    return std::make_unique<Win32Windows>();
}
