#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include <panelkit/backend/Backend.h>

namespace panelkit {

class TForm;

// Everything a form and its controls need from outside: their windows, the
// desktop's facts, the clock and somewhere to report errors. The
// application implements it; a form made while no host is registered uses
// NullFormHost(), which has no windows, so that no control needs to ask
// whether there is an application.
class IFormHost {
public:
    // Every form, popups included, tells its host when it comes and goes.
    virtual void FormCreated(TForm* f) = 0;
    virtual void FormDestroying(TForm* f) = 0;
    // The form was closed (by the user or the program).
    virtual void FormClosed(TForm* f) = 0;

    // Windows; kNoWindow when the host has none to give.
    virtual WindowId CreateWindow(const WindowParams& params) = 0;
    virtual void DestroyWindow(WindowId w) = 0;
    virtual void ShowWindow(WindowId w, bool visible) = 0;
    virtual void SetWindowTitle(WindowId w, const std::string& title) = 0;
    virtual void ResizeWindow(WindowId w, int width, int height) = 0;
    // Moves the client area's top-left corner to a screen point.
    virtual void MoveWindow(WindowId w, TPoint screen) = 0;
    virtual void SetWindowSizeLimits(WindowId w, int minWidth, int minHeight, int maxWidth, int maxHeight) = 0;
    virtual TPoint WindowPosition(WindowId w) = 0;
    // Null when the window does not exist.
    virtual Surface* WindowSurface(WindowId w) = 0;
    virtual void Present(WindowId w, const TRect* rects, int count) = 0;
    // Whether popup windows (WindowParams::Popup) can be made at all.
    virtual bool PopupsSupported() = 0;

    // The desktop.
    virtual int ScreenDpi() = 0;
    // The part of the screen windows may cover, in screen coordinates.
    virtual TRect WorkArea() = 0;
    virtual uint64_t NowMs() = 0;

    // Input bookkeeping: the cursor to show may have changed; a form's
    // mouse capture changed.
    virtual void CursorChanged() = 0;
    virtual void CaptureChanged(TForm* f) = 0;

    // An exception that escaped a handler or a paint.
    virtual void HandleException(const std::exception& e) = 0;

protected:
    ~IFormHost() = default;
};

// The host that has nothing: no windows, no clock, errors dropped.
IFormHost& NullFormHost();
// The host new forms attach to: the registered one, else NullFormHost().
IFormHost& CurrentFormHost();
// The application registers itself while it lives (null: none).
void SetCurrentFormHost(IFormHost* host);

}  // namespace panelkit
