// A window as a host makes one for an editor, on a desktop of the process's
// own, whose windows go to the display this process was given whatever
// display the wine prefix's default desktop was started on.
#pragma once

#include <windows.h>

inline void handleMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class HostWindow {
public:
    // Null window where none can be made (wine given no display).
    HostWindow(int width, int height) {
        if (HDESK desktop =
                CreateDesktopW(L"ClipfxEditorHost", nullptr, nullptr, 0, GENERIC_ALL, nullptr))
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

    HWND window = nullptr;
};
