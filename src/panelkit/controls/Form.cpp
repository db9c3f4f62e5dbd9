#include <panelkit/controls/Form.h>

#include <algorithm>

#include <panelkit/controls/Caret.h>
#include <panelkit/controls/Label.h>
#include <panelkit/core/Published.h>

namespace panelkit {

TForm::TForm(TComponent* owner) : TCustomControl(owner), FHost(&CurrentFormHost()) {
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320 + 2 * kFrameWidth, 240 + kCaptionHeight + kFrameWidth);
    FHost->FormCreated(this);
}

TForm::TForm(TComponent* owner, IFormHost& host, TForm* parent)
    : TCustomControl(owner), FPopup(true), FPopupParent(parent), FHost(&host) {
    SetVisible(false);
    SetColor(clBtnFace);
    FHost->FormCreated(this);
}

TForm::~TForm() {
    // OnDestroy is not raised here: the derived form and its members are
    // already gone, and a handler is usually one of their methods. Free and
    // the owner's or application's teardown raise it in BeforeDestruction.
    FHost->FormDestroying(this);
    // Children go first, while the window still exists.
    while (ControlCount() > 0) delete Controls(ControlCount() - 1);
    if (IBackend* b = BackendOfWindow()) b->DestroyWindow(FWindow);
    FWindow = kNoWindow;
}

void TForm::HostGone() {
    FHost = &NullFormHost();
    FWindow = kNoWindow;
}

TRect TForm::ClientRect() const {
    if (FPopup) return Rect(0, 0, Width(), Height());
    return Rect(0, 0, std::max(0, Width() - 2 * kFrameWidth), std::max(0, Height() - kCaptionHeight - kFrameWidth));
}

IBackend* TForm::BackendOfWindow() const { return FWindow != kNoWindow ? FHost->WindowBackend() : nullptr; }

TPoint TForm::ScreenOrigin() const {
    if (IBackend* b = BackendOfWindow()) return b->WindowPosition(FWindow);
    if (FPopup) return Point(Left(), Top());
    return Point(Left() + kFrameWidth, Top() + kCaptionHeight);
}

Surface* TForm::WindowSurface() const {
    IBackend* b = BackendOfWindow();
    return b ? &b->WindowSurface(FWindow) : nullptr;
}

void TForm::CreateWnd() {
    IBackend* backend = FHost->WindowBackend();
    if (FWindow == kNoWindow && backend) {
        // A form shown while it is read (Visible = True comes before
        // PixelsPerInch in a description) scales in Loaded, once every
        // stored value, its resolution included, is in.
        if (!(ComponentState() & csLoading)) ScaleToScreen();
        WindowParams p;
        p.Title = Caption();
        const TPoint origin = ScreenOrigin();
        p.Left = origin.x;
        p.Top = origin.y;
        p.ClientWidth = ClientWidth();
        p.ClientHeight = ClientHeight();
        p.Resizable = FResizable && !FPopup;
        p.Popup = FPopup;
        FWindow = backend->CreateWindow(p);
        ConstraintsChanged();
    }
    const TComponentTracker alive(this);
    TCustomControl::CreateWnd();
    if (!alive.Deleted()) InvalidateWindowRect(ClientRect());
}

void TForm::Paint() {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TForm::ShowForm() {
    // OnShow may free the form.
    const TComponentTracker alive(this);
    HandleNeeded();
    if (alive.Deleted()) return;
    if (!Visible()) SetVisible(true);
    if (alive.Deleted()) return;
    if (IBackend* b = BackendOfWindow()) b->ShowWindow(FWindow, true);
}

void TForm::CMVisibleChanged(TMessage& msg) {
    TCustomControl::CMVisibleChanged(msg);
    if (Visible()) {
        const TComponentTracker alive(this);
        HandleNeeded();
        if (alive.Deleted()) return;
        if (IBackend* b = BackendOfWindow()) b->ShowWindow(FWindow, true);
        InvalidateWindowRect(ClientRect());
        if (!FActiveControl) SelectNext(true);
        if (alive.Deleted()) return;
        DoShow();
    } else {
        // What was open over the window goes with it.
        CancelMode();
        if (IBackend* b = BackendOfWindow()) b->ShowWindow(FWindow, false);
    }
}

void TForm::DoShow() { OnShow(this); }

void TForm::Close() {
    const TComponentTracker alive(this);
    OnClose(this);
    if (alive.Deleted()) return;
    SetVisible(false);
    if (alive.Deleted()) return;
    FHost->FormClosed(this);
}

void TForm::Release() { FHost->ReleaseForm(this); }

void TForm::CMTextChanged(TMessage& msg) {
    TCustomControl::CMTextChanged(msg);
    if (IBackend* b = BackendOfWindow()) b->SetWindowTitle(FWindow, Caption());
}

void TForm::BoundsChanged(const TRect& oldBounds) {
    if (IBackend* b = BackendOfWindow()) {
        if (oldBounds.Width() != Width() || oldBounds.Height() != Height())
            b->ResizeWindow(FWindow, ClientWidth(), ClientHeight());
        // A popup's place is its window's; a form's window is placed by the desktop.
        if (FPopup && (oldBounds.Left != Left() || oldBounds.Top != Top()))
            b->MoveWindow(FWindow, Point(Left(), Top()));
    }
    // OnResize may free the form.
    const TComponentTracker alive(this);
    TCustomControl::BoundsChanged(oldBounds);
    if (alive.Deleted()) return;
    if (oldBounds.Width() != Width() || oldBounds.Height() != Height()) InvalidateWindowRect(ClientRect());
}

void TForm::ConstraintsChanged() {
    // The window's limits are client sizes; the constraints hold outer ones.
    IBackend* b = BackendOfWindow();
    if (!b || FPopup) return;
    const TSizeConstraints* c = Constraints();
    auto client = [](int outer, int frame) { return outer > 0 ? std::max(1, outer - frame) : 0; };
    b->SetWindowSizeLimits(FWindow, client(c->MinWidth(), 2 * kFrameWidth),
                           client(c->MinHeight(), kCaptionHeight + kFrameWidth),
                           client(c->MaxWidth(), 2 * kFrameWidth),
                           client(c->MaxHeight(), kCaptionHeight + kFrameWidth));
}

void TForm::WindowResized(int clientWidth, int clientHeight) {
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) return;
    const TComponentTracker alive(this);
    if (FPopup)
        SetBounds(Left(), Top(), clientWidth, clientHeight);
    else
        SetBounds(Left(), Top(), clientWidth + 2 * kFrameWidth, clientHeight + kCaptionHeight + kFrameWidth);
    if (alive.Deleted()) return;
    // A size outside the constraints goes back to the nearest one allowed.
    if (ClientWidth() != clientWidth || ClientHeight() != clientHeight)
        if (IBackend* b = BackendOfWindow()) b->ResizeWindow(FWindow, ClientWidth(), ClientHeight());
}

void TForm::DisplayDpiChanged(int dpi) {
    const TComponentTracker alive(this);
    if (FScaled && !FPopup && dpi >= kMinPixelsPerInch && dpi <= kMaxPixelsPerInch && dpi != FPixelsPerInch) {
        const int was = FPixelsPerInch;
        FPixelsPerInch = dpi;
        ScaleBy(dpi, was);
        if (alive.Deleted()) return;
    }
    // The window's size in the new display's units follows from the client
    // size in pixels, scaled or not.
    if (IBackend* b = BackendOfWindow()) b->ResizeWindow(FWindow, ClientWidth(), ClientHeight());
    InvalidateWindowRect(ClientRect());
}

void TForm::SetActiveControl(TWinControl* c) {
    if (c == FActiveControl) return;
    TWinControl* old = FActiveControl;
    FActiveControl = c;
    // OnExit and OnEnter may free either control or the form.
    const TComponentTracker alive(this), oldAlive(old), newAlive(c);
    if (old) old->Perform(WM_KILLFOCUS, 0, 0);
    if (alive.Deleted()) return;
    if (c && !newAlive.Deleted() && FActiveControl == c) c->Perform(WM_SETFOCUS, 0, 0);
    if (alive.Deleted()) return;
    // Told after both handlers ran, so that the focus is where they left it.
    if (old && !oldAlive.Deleted() && FActiveControl != old) AccessibleNotify(old->AccessibleFocus(), TAccChange::Focus);
    if (FActiveControl) AccessibleNotify(FActiveControl->AccessibleFocus(), TAccChange::Focus);
}

void TForm::SetWindowActive(bool active) {
    if (active == FWindowActive) return;
    FWindowActive = active;
    AccessibleNotify(this, TAccChange::State);
    if (active && FActiveControl) AccessibleNotify(FActiveControl->AccessibleFocus(), TAccChange::Focus);
}

TAccStates TForm::AccessibleStates() const {
    TAccStates s = TCustomControl::AccessibleStates();
    if (Visible() && FWindowActive) s |= asActive;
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

bool TForm::AcceleratorsShown() const {
    if (FAltHeld) return true;
    IBackend* b = FHost->WindowBackend();
    return !b || b->AlwaysShowMnemonics();
}

void TForm::SetAltHeld(bool held) {
    if (held == FAltHeld) return;
    const bool before = AcceleratorsShown();
    FAltHeld = held;
    if (AcceleratorsShown() != before) Invalidate();
}

bool TForm::DispatchMnemonic(char32_t key) {
    if (!Visible() || !Enabled()) return false;
    std::vector<TControl*> found;
    auto walk = [&](auto&& self, const TWinControl* w) -> void {
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            if (!c->Visible() || !c->Enabled()) continue;
            if (MnemonicMatches(c->Mnemonic(), key)) found.push_back(c);
            if (c->IsWindowed()) self(self, static_cast<const TWinControl*>(c));
        }
    };
    walk(walk, this);
    if (found.empty()) return false;
    if (found.size() == 1) {
        found.front()->MnemonicAction();
        return true;
    }
    // A shared key only moves the focus, so that the user can reach each
    // of them and act with Space.
    auto focusOf = [](TControl* c) -> TWinControl* {
        if (auto* label = dynamic_cast<TLabel*>(c)) return label->FocusControl();
        return c->IsWindowed() ? static_cast<TWinControl*>(c) : nullptr;
    };
    std::vector<TWinControl*> order;
    auto tabWalk = [&](auto&& self, const TWinControl* w) -> void {
        for (TWinControl* c : w->TabList()) {
            order.push_back(c);
            self(self, c);
        }
    };
    tabWalk(tabWalk, this);
    std::vector<TWinControl*> targets;
    for (TWinControl* c : order)
        if (c->CanFocus() && std::any_of(found.begin(), found.end(), [&](TControl* f) { return focusOf(f) == c; }))
            targets.push_back(c);
    if (targets.empty()) {
        found.front()->MnemonicAction();
        return true;
    }
    auto it = std::find(targets.begin(), targets.end(), FActiveControl);
    targets[it == targets.end() ? 0 : static_cast<size_t>(it - targets.begin() + 1) % targets.size()]->SetFocus();
    return true;
}

void TForm::SetCaptureControl(TControl* c, bool byButtons) {
    FCaptureByButtons = c && byButtons;
    if (c == FCaptureControl) return;
    TControl* old = FCaptureControl;
    FCaptureControl = c;
    FHost->CaptureChanged(this);
    // A control that loses the capture to another one ends what it held
    // it for (an open list).
    if (old && c) old->Perform(CM_CANCELMODE, 0, 0);
}

bool TForm::SetMouseControl(TControl* c) {
    if (c == FMouseControl) return false;
    TControl* old = FMouseControl;
    FMouseControl = c;
    // The leave handler may have destroyed the new control (which clears
    // FMouseControl) or this form.
    const TComponentTracker alive(this);
    if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
    if (c && !alive.Deleted() && FMouseControl == c) c->Perform(CM_MOUSEENTER, 0, 0);
    return true;
}

void TForm::CancelMode() {
    TControl* capture = FCaptureControl;
    TWinControl* focused = FActiveControl;
    const TComponentTracker alive(this);
    if (capture) capture->Perform(CM_CANCELMODE, 0, 0);
    // The first handler may have freed the focused control, or the form.
    if (alive.Deleted()) return;
    if (focused && focused != capture && FActiveControl == focused) focused->Perform(CM_CANCELMODE, 0, 0);
}

void TForm::ControlRemoved(TControl* c) {
    // Each of these may be c or lie inside it; c's parent link is cut
    // already, so the walk up from a control inside c ends at c.
    auto inside = [c](const TControl* x) {
        for (; x; x = x->Parent())
            if (x == c) return true;
        return false;
    };
    if (inside(FCaptureControl)) SetCaptureControl(nullptr);
    if (inside(FMouseControl)) FMouseControl = nullptr;
    if (inside(FActiveControl)) FActiveControl = nullptr;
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
    ScaleHoldingLayout([&] {
        const TRect client = ClientRect();
        Constraints()->ChangeScale(m, d, 2 * kFrameWidth, kCaptionHeight + kFrameWidth);
        SetClientWidth(MulDiv(client.Width(), m, d));
        SetClientHeight(MulDiv(client.Height(), m, d));
        ConstraintsChanged();
        // Children that follow the form's font take the scaled one from here.
        Font()->SetHeight(MulDiv(Font()->Height(), m, d));
        ScaleChildren(m, d);
    });
}

void TForm::Loaded() {
    TCustomControl::Loaded();
    ScaleToScreen();
}

void TForm::ScaleToScreen() {
    // Without a backend (a form made without an application) there is no
    // screen to scale to.
    IBackend* backend = FHost->WindowBackend();
    if (!FScaled || FPopup || !backend) return;
    const int screen = backend->ScreenDpi();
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
        const TComponentTracker alive(this);
        onDestroy(this);
        if (alive.Deleted()) return;
    }
    TCustomControl::BeforeDestruction();
}

void TForm::UpdateWindow() {
    if (FInUpdate || FDirty.empty()) return;
    IBackend* b = BackendOfWindow();
    if (!b) return;
    Surface& s = b->WindowSurface(FWindow);
    if (!Visible()) return;
    FInUpdate = true;
    // The area counts as painted even if a Paint throws, so an error shows
    // once per paint request.
    FPainting.swap(FDirty);
    FDirty.clear();
    // A paint handler may free the form, its window and this list.
    const TComponentTracker alive(this);
    for (size_t i = 0; i < FPainting.size(); ++i) {
        PaintTree(s, FPainting[i]);
        if (alive.Deleted()) return;
        DrawCaret(this, s, FPainting[i]);
    }
    b->Present(FWindow, FPainting.data(), static_cast<int>(FPainting.size()));
    FPainting.clear();
    FInUpdate = false;
}

const TClassInfo& TForm::StaticClassInfo() {
    // A form has no parent to take a colour or font from, so both are
    // always written.
    static const TClassInfo info(TPublished<TForm>(&TCustomControl::StaticClassInfo())
                                     .Publish("BiDiMode")
                                     .Publish("Caption")
                                     .Publish("Color").AlwaysStored()
                                     .Publish("Constraints")
                                     .Publish("Enabled")
                                     .Publish("Font").AlwaysStored()
                                     .Publish("ShowHint")
                                     .Publish("Visible").Default(false)
                                     // Read so that a description can size the client area as
                                     // code does; never written, so that stored forms keep
                                     // their Width and Height as they are.
                                     .Int("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth)
                                     .Range(0, kMaxControlExtent).NeverStored()
                                     .Int("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight)
                                     .Range(0, kMaxControlExtent).NeverStored()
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
