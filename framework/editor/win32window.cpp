// The window layer on Windows: a child window of the host's window. The
// host's message loop hands it the system's messages.
#include "framework/editor/systemwindow.h"

#include <new>

#include <windows.h>

#include <clipfx/editor/pixeleditor.h>

struct SystemWindow::State {
    HWND window;
    PixelEditor& editor;

    ~State() { DestroyWindow(window); }
};

namespace {
constexpr wchar_t kClassName[] = L"ClipfxPixelEditor";

// The module this code is linked into: the plug-in's DLL.
HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

void paint(HDC dc, const PixelBuffer& picture) {
    if (picture.width() == 0 || picture.height() == 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width()),
                      static_cast<DWORD>(picture.height()), 0, 0, 0,
                      static_cast<UINT>(picture.height()), picture.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* editor = reinterpret_cast<PixelEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!editor) return DefWindowProcW(window, message, wParam, lParam);
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(dc, editor->picture());
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        editor->pointerDown(x, y);
        return 0;
    case WM_MOUSEMOVE: editor->pointerMove(x, y); return 0;
    case WM_LBUTTONUP:
        editor->pointerUp(x, y);
        ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED: editor->pointerLost(); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The window class, registered for this module once; a class left by an
// earlier editor of the module serves as it is.
bool registerClass(HINSTANCE module) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
} // namespace

std::unique_ptr<SystemWindow> SystemWindow::open(void* parent, int width, int height,
                                                 PixelEditor& editor) noexcept {
    HINSTANCE module = thisModule();
    if (!registerClass(module)) return nullptr;
    HWND window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                  static_cast<HWND>(parent), nullptr, module, &editor);
    if (!window) return nullptr;
    auto state = std::unique_ptr<State>(new (std::nothrow) State{window, editor});
    if (!state) {
        DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<SystemWindow>(new (std::nothrow) SystemWindow(std::move(state)));
}

SystemWindow::SystemWindow(std::unique_ptr<State> state) noexcept : state(std::move(state)) {}

SystemWindow::~SystemWindow() {
    // The class goes with the last window of this module, so that a module
    // unloaded and loaded again registers its own window procedure; while
    // another editor's window lives, the system refuses and the class stays.
    HINSTANCE module = thisModule();
    state.reset();
    UnregisterClassW(kClassName, module);
}

void* SystemWindow::handle() const noexcept { return state->window; }

void SystemWindow::resize(int width, int height) noexcept {
    SetWindowPos(state->window, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SystemWindow::show(const PixelBuffer& picture) noexcept {
    if (HDC dc = GetDC(state->window)) {
        paint(dc, picture);
        ReleaseDC(state->window, dc);
    }
    ValidateRect(state->window, nullptr);
}

void SystemWindow::handleEvents() noexcept {}
