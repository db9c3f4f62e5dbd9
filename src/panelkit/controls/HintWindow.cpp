/*
 * Shows short hint texts in one of two ways: a popup window placed in screen coordinates, or a
 * panel inside a form placed in that form's client coordinates. Both remember the text, measure
 * it, let PlaceHint choose the spot and then show themselves; Paint draws the remembered text
 * later. The padding used to measure and the offsets used to paint must change together, or the
 * text no longer fits its frame.
 */
#include <panelkit/controls/HintWindow.h>

#include <algorithm>

#include <panelkit/controls/Form.h>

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
    return Rect(0, 0, c->TextWidth(text) + 2 * kPaddingX + 2, c->TextHeight(text) + 2 * kPaddingY);
}

TRect PlaceHint(TPoint pointer, int w, int h, const TRect& area) {
    int top = pointer.y + THintWindow::kCursorMargin;
    // With an area bottom of 600, a pointer at y 590 and a height of 17, 610 + 17 runs over, so
    // the top becomes 573.
    if (top + h > area.Bottom) top = pointer.y - h;
    // The outer max wins when the hint is taller than the area, so its first line stays in view;
    // the left edge is treated alike.
    top = std::max(area.Top, std::min(top, area.Bottom - h));
    const int left = std::max(area.Left, std::min(pointer.x, area.Right - w));
    return Bounds(left, top, w, h);
}

void THintWindow::ActivateHint(TPoint pointer, const std::string& text, const TRect& workArea) {
    FText = text;
    const TRect size = CalcHintRect(text);
    Popup(PlaceHint(pointer, size.Width(), size.Height(), workArea));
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

THintPanel::THintPanel(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(clInfoBk);
    SetParentFont(false);
}

void THintPanel::ActivateHint(TForm* form, TPoint pointer, const std::string& text) {
    FText = text;
    // Re-parenting puts it above every other child of the form.
    SetParent(nullptr);
    Font()->Assign(*form->Font());
    Font()->SetColor(clInfoText);
    SetParent(form);
    // Asked for only once the form is the parent, because frame and padding grow with that form's
    // chrome.
    const int k = ChromeScale();
    TCanvas* c = Canvas();
    c->Font()->Assign(*Font());
    const int w = c->TextWidth(text) + 2 * (THintWindow::kPaddingX * k + k);
    const int h = c->TextHeight(text) + 2 * THintWindow::kPaddingY * k;
    const TRect r = PlaceHint(pointer, w, h, form->ClientRect());
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    SetVisible(true);
    Invalidate();
}

void THintPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const int k = ChromeScale();
    Frame3D(c, r, cl3DDkShadow, cl3DDkShadow, k);
    c->FillSolidRect(r, clInfoBk);
    c->Font()->Assign(*Font());
    c->Brush()->SetStyle(bsClear);
    c->TextRect(r, r.Left + THintWindow::kPaddingX * k, r.Top + (THintWindow::kPaddingY - 1) * k, FText);
}

}  // namespace panelkit
