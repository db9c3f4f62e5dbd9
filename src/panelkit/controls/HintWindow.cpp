/*
 * Sizes, places and draws a hint's window: ActivateHint keeps the text and passes the rectangle
 * measured by CalcHintRect to Popup, and Paint draws the kept text with the same font and
 * paddings, so the two must change together.
 */
#include <panelkit/controls/HintWindow.h>

#include <algorithm>

namespace panelkit {

std::string GetShortHint(std::string_view hint) {
    const size_t bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(0, bar));
}

THintWindow::THintWindow(TComponent* owner, IFormHost& host) : TPopupWindow(owner, host, nullptr) {
    SetColor(clInfoBk);
    Font()->SetColor(clInfoText);
}

TRect THintWindow::CalcHintRect(const std::string& text) {
    TCanvas* c = Canvas();
    c->Font()->Assign(*Font());
    // Text of 50 x 13 gives 58 x 17: one frame pixel and kPaddingX on each side, while kPaddingY
    // already includes the frame.
    return Rect(0, 0, c->TextWidth(text) + 2 * kPaddingX + 2, c->TextHeight(text) + 2 * kPaddingY);
}

void THintWindow::ActivateHint(TPoint pointer, const std::string& text, const TRect& workArea) {
    FText = text;
    const TRect size = CalcHintRect(text);
    const int w = size.Width(), h = size.Height();
    int top = pointer.y + kCursorMargin;
    if (top + h > workArea.Bottom) top = pointer.y - h;
    // The outer max wins, so a hint taller than the work area keeps its top edge on it.
    top = std::max(workArea.Top, std::min(top, workArea.Bottom - h));
    const int left = std::max(workArea.Left, std::min(pointer.x, workArea.Right - w));
    Popup(Bounds(left, top, w, h));
}

void THintWindow::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    Frame3D(c, r, cl3DDkShadow, cl3DDkShadow, 1);
    c->FillSolidRect(r, clInfoBk);
    c->Font()->Assign(*Font());
    c->Brush()->SetStyle(bsClear);
    c->TextRect(r, r.Left + kPaddingX, r.Top + kPaddingY - 1, FText);
}

}  // namespace panelkit
