#include <panelkit/controls/Form.h>

#include <algorithm>

#include <panelkit/core/Published.h>

#include <panelkit/runtime/Application.h>

namespace panelkit {

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320 + 2 * kFrameWidth, 240 + kCaptionHeight + kFrameWidth);
    if (Application) Application->FormCreated(this);
}

TForm::~TForm() {
    // OnDestroy is not raised here: the derived form and its members are
    // already gone, and a handler is usually one of their methods. Free and
    // the owner's or application's teardown raise it in BeforeDestruction.
    if (Application) Application->FormDestroying(this);
    // Children go first, while the window still exists.
    while (ControlCount() > 0) delete Controls(ControlCount() - 1);
    if (FWindow != kNoWindow && Application) Application->Backend().DestroyWindow(FWindow);
    FWindow = kNoWindow;
}

TRect TForm::ClientRect() const {
    return Rect(0, 0, std::max(0, Width() - 2 * kFrameWidth), std::max(0, Height() - kCaptionHeight - kFrameWidth));
}

TPoint TForm::ScreenOrigin() const {
    if (FWindow != kNoWindow && Application) return Application->Backend().WindowPosition(FWindow);
    return Point(Left() + kFrameWidth, Top() + kCaptionHeight);
}

Surface* TForm::WindowSurface() const {
    if (FWindow == kNoWindow || !Application) return nullptr;
    return &Application->Backend().WindowSurface(FWindow);
}

void TForm::CreateWnd() {
    if (FWindow == kNoWindow && Application) {
        ScaleToScreen();
        WindowParams p;
        p.Title = Caption();
        p.Left = Left() + kFrameWidth;
        p.Top = Top() + kCaptionHeight;
        p.ClientWidth = ClientWidth();
        p.ClientHeight = ClientHeight();
        p.Resizable = FResizable;
        FWindow = Application->Backend().CreateWindow(p);
        ConstraintsChanged();
    }
    TCustomControl::CreateWnd();
    InvalidateWindowRect(ClientRect());
}

void TForm::Paint() {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TForm::ShowForm() {
    HandleNeeded();
    if (!Visible()) SetVisible(true);
    if (Application && FWindow != kNoWindow) Application->Backend().ShowWindow(FWindow, true);
}

void TForm::CMVisibleChanged(TMessage& msg) {
    TCustomControl::CMVisibleChanged(msg);
    if (Visible()) {
        HandleNeeded();
        if (Application && FWindow != kNoWindow) Application->Backend().ShowWindow(FWindow, true);
        InvalidateWindowRect(ClientRect());
        if (!FActiveControl) SelectNext(true);
        DoShow();
    } else if (Application && FWindow != kNoWindow) {
        Application->Backend().ShowWindow(FWindow, false);
    }
}

void TForm::DoShow() { OnShow(this); }

void TForm::Close() {
    OnClose(this);
    SetVisible(false);
    if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::CMTextChanged(TMessage& msg) {
    TCustomControl::CMTextChanged(msg);
    if (FWindow != kNoWindow && Application) Application->Backend().SetWindowTitle(FWindow, Caption());
}

void TForm::BoundsChanged(const TRect& oldBounds) {
    if (FWindow != kNoWindow && Application &&
        (oldBounds.Width() != Width() || oldBounds.Height() != Height()))
        Application->Backend().ResizeWindow(FWindow, ClientWidth(), ClientHeight());
    TCustomControl::BoundsChanged(oldBounds);
    if (oldBounds.Width() != Width() || oldBounds.Height() != Height()) InvalidateWindowRect(ClientRect());
}

void TForm::ConstraintsChanged() {
    // The window's limits are client sizes; the constraints hold outer ones.
    if (FWindow == kNoWindow || !Application) return;
    const TSizeConstraints* c = Constraints();
    auto client = [](int outer, int frame) { return outer > 0 ? std::max(1, outer - frame) : 0; };
    Application->Backend().SetWindowSizeLimits(FWindow, client(c->MinWidth(), 2 * kFrameWidth),
                                               client(c->MinHeight(), kCaptionHeight + kFrameWidth),
                                               client(c->MaxWidth(), 2 * kFrameWidth),
                                               client(c->MaxHeight(), kCaptionHeight + kFrameWidth));
}

void TForm::WindowResized(int clientWidth, int clientHeight) {
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) return;
    SetBounds(Left(), Top(), clientWidth + 2 * kFrameWidth, clientHeight + kCaptionHeight + kFrameWidth);
    // A size outside the constraints goes back to the nearest one allowed.
    if ((ClientWidth() != clientWidth || ClientHeight() != clientHeight) && FWindow != kNoWindow && Application)
        Application->Backend().ResizeWindow(FWindow, ClientWidth(), ClientHeight());
}

void TForm::SetActiveControl(TWinControl* c) {
    if (c == FActiveControl) return;
    TWinControl* old = FActiveControl;
    FActiveControl = c;
    if (old) old->Perform(WM_KILLFOCUS, 0, 0);
    if (c) c->Perform(WM_SETFOCUS, 0, 0);
    // Told after both handlers ran, so that the focus is where they left it.
    if (old && FActiveControl != old) AccessibleNotify(old, TAccChange::Focus);
    if (FActiveControl) AccessibleNotify(FActiveControl, TAccChange::Focus);
}

TAccStates TForm::AccessibleStates() const {
    TAccStates s = TCustomControl::AccessibleStates();
    if (Visible()) s |= asActive;
    if (FResizable) s |= asResizable;
    return s;
}

std::vector<TWinControl*> TForm::TabStops() const {
    std::vector<TWinControl*> out;
    auto walk = [&](auto&& self, const TWinControl* w) -> void {
        for (TWinControl* c : w->TabList()) {
            if (c->TabStop() && c->CanFocus()) out.push_back(c);
            self(self, c);
        }
    };
    walk(walk, this);
    return out;
}

void TForm::SelectNext(bool forward) {
    const std::vector<TWinControl*> stops = TabStops();
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), FActiveControl);
    size_t i;
    if (it == stops.end())
        i = forward ? 0 : stops.size() - 1;
    else {
        const size_t cur = static_cast<size_t>(it - stops.begin());
        i = forward ? (cur + 1) % stops.size() : (cur + stops.size() - 1) % stops.size();
    }
    SetActiveControl(stops[i]);
}

void TForm::InvalidateWindowRect(const TRect& r) {
    // Only what the window shows can be painted: the desktop may have
    // clipped it to less than the client area.
    TRect shown = ClientRect();
    if (const Surface* s = WindowSurface()) IntersectRect(shown, shown, Rect(0, 0, s->Width, s->Height));
    TRect c;
    if (!IntersectRect(c, r, shown)) return;
    for (const TRect& d : FDirty) {
        TRect i;
        if (IntersectRect(i, d, c) && i == c) return;  // already covered
    }
    FDirty.erase(std::remove_if(FDirty.begin(), FDirty.end(),
                                [&](const TRect& d) {
                                    TRect i;
                                    return IntersectRect(i, d, c) && i == d;
                                }),
                 FDirty.end());
    // Many small rectangles cost more to walk than one that covers them.
    if (FDirty.size() >= 16) {
        TRect u = c;
        for (const TRect& d : FDirty) u = UnionRect(u, d);
        FDirty.clear();
        c = u;
    }
    FDirty.push_back(c);
}

void TForm::ChangeScale(int m, int d) {
    const TRect client = ClientRect();
    Constraints()->ChangeScale(m, d, 2 * kFrameWidth, kCaptionHeight + kFrameWidth);
    SetClientWidth(MulDiv(client.Width(), m, d));
    SetClientHeight(MulDiv(client.Height(), m, d));
    ConstraintsChanged();
    // Children that follow the form's font take the scaled one from here.
    Font()->SetHeight(MulDiv(Font()->Height(), m, d));
    ScaleChildren(m, d);
}

void TForm::Loaded() {
    TCustomControl::Loaded();
    ScaleToScreen();
}

void TForm::ScaleToScreen() {
    if (!FScaled || !Application) return;
    const int screen = Application->Backend().ScreenDpi();
    // A resolution outside what displays have would scale every size by
    // absurd factors (one pixel per inch makes a button a hundred times larger).
    auto sane = [](int v) { return v >= kMinPixelsPerInch && v <= kMaxPixelsPerInch; };
    if (!sane(screen) || !sane(FPixelsPerInch) || screen == FPixelsPerInch) return;
    // Set first, so that the chrome the scaling lays out is already the
    // screen's. Once scaled, the form is at the screen's resolution, and
    // creating its window later leaves it as it is.
    const int designed = FPixelsPerInch;
    FPixelsPerInch = screen;
    ScaleBy(screen, designed);
}

void TForm::BeforeDestruction() {
    if (!FDestroyRaised) {
        FDestroyRaised = true;
        const TNotifyEvent onDestroy = OnDestroy;
        OnDestroy = nullptr;
        onDestroy(this);
    }
    TCustomControl::BeforeDestruction();
}

void TForm::UpdateWindow() {
    if (FInUpdate || FDirty.empty()) return;
    Surface* s = WindowSurface();
    if (!s || !Visible()) return;
    FInUpdate = true;
    // The area counts as painted even if a Paint throws, so an error shows
    // once per paint request.
    FPainting.swap(FDirty);
    FDirty.clear();
    for (const TRect& r : FPainting) PaintTree(*s, r);
    Application->Backend().Present(FWindow, FPainting.data(), static_cast<int>(FPainting.size()));
    FPainting.clear();
    FInUpdate = false;
}

const TClassInfo& TForm::StaticClassInfo() {
    // A form has no parent to take a colour or font from, so both are
    // always written.
    static const TClassInfo info(TPublished<TForm>("TForm", &TCustomControl::StaticClassInfo())
                                     .Publish("Caption")
                                     .Publish("Color").AlwaysStored()
                                     .Publish("Constraints")
                                     .Publish("Enabled")
                                     .Publish("Font").AlwaysStored()
                                     .Publish("Visible").Default(false)
                                     .Int("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch)
                                     .Range(kMinPixelsPerInch, kMaxPixelsPerInch)
                                     .Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true)
                                     .Int("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight)
                                     .Boolean("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder)
                                     .Publish("OnClick")
                                     .Publish("OnResize")
                                     .Event("OnClose", &TForm::OnClose)
                                     .Event("OnDestroy", &TForm::OnDestroy)
                                     .Event("OnShow", &TForm::OnShow));
    return info;
}

}  // namespace panelkit
