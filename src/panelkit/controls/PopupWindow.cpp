#include <panelkit/controls/PopupWindow.h>

#include <algorithm>

namespace panelkit {

TPopupWindow::TPopupWindow(TComponent* owner, IFormHost& host, TForm* parent) : TForm(owner, host, parent) {}

void TPopupWindow::Popup(const TRect& screenBounds) {
    // What a popup shows was measured on its parent form, already scaled:
    // it takes that form's resolution, so that its chrome matches, and is
    // never scaled again itself.
    if (TForm* parent = PopupParent()) SetPixelsPerInch(parent->PixelsPerInch());
    SetBounds(screenBounds.Left, screenBounds.Top, screenBounds.Width(), screenBounds.Height());
    HandleNeeded();
    if (Visible())
        InvalidateWindowRect(ClientRect());
    else
        Show();
}

TRect TPopupWindow::PlaceBeside(const TRect& anchor, int w, int h, const TRect& workArea) {
    const int below = workArea.Bottom - anchor.Bottom;
    const int above = anchor.Top - workArea.Top;
    int top, height = h;
    if (h <= below) {
        top = anchor.Bottom;
    } else if (h <= above) {
        top = anchor.Top - h;
    } else if (below >= above) {
        height = std::max(0, below);
        top = anchor.Bottom;
    } else {
        height = std::max(0, above);
        top = anchor.Top - height;
    }
    const int left = std::max(workArea.Left, std::min(anchor.Left, workArea.Right - w));
    return Bounds(left, top, w, height);
}

}  // namespace panelkit
