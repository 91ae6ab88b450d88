// A window as a host makes one for an editor, on a desktop of the process's
// own, whose windows go to the display this process was given whatever
// display the wine prefix's default desktop was started on; and what a host
// sees of the windows inside it. The desktop is named for the process, so
// that a run killed while it held its desktop holds up no other.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <windows.h>

class HostWindow {
public:
    // made() is false where no window can be made (wine given no display).
    HostWindow(int width, int height) {
        const std::wstring name = L"ClipfxEditorHost" + std::to_wstring(GetCurrentProcessId());
        if (HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr))
            SetThreadDesktop(desktop);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ClipfxEditorHost";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"ClipfxEditorHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0,
                                 width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    ~HostWindow() {
        if (window) DestroyWindow(window);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool made() const { return window != nullptr; }
    // What effEditOpen is given: the HWND.
    void* handle() const { return window; }
    // Delivers the messages waiting for this thread's windows.
    void handleMessages() const {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The windows directly inside this one.
    std::vector<void*> children() const {
        std::vector<void*> found;
        for (HWND child = FindWindowExW(window, nullptr, nullptr, nullptr); child;
             child = FindWindowExW(window, child, nullptr, nullptr))
            found.push_back(child);
        return found;
    }
    // The colours a window shows, every third pixel of every third row.
    std::set<unsigned long> colours(void* child) const {
        std::set<unsigned long> seen;
        auto* shown = static_cast<HWND>(child);
        RECT client;
        if (!GetClientRect(shown, &client)) return seen;
        if (HDC dc = GetDC(shown)) {
            for (int y = 0; y < client.bottom; y += 3)
                for (int x = 0; x < client.right; x += 3) seen.insert(GetPixel(dc, x, y));
            ReleaseDC(shown, dc);
        }
        return seen;
    }
    // A child's size.
    bool size(void* child, int& width, int& height) const {
        RECT client;
        if (!GetClientRect(static_cast<HWND>(child), &client)) return false;
        width = client.right;
        height = client.bottom;
        return true;
    }

    HWND window = nullptr;
};
