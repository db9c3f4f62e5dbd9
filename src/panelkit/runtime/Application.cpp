#include <panelkit/runtime/Application.h>

#include <algorithm>

#include <panelkit/controls/Caret.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/HintWindow.h>
#include <panelkit/graphics/internal/Utf8.h>
#include <panelkit/runtime/Accessible.h>
#include <panelkit/runtime/Screen.h>
#include <panelkit/runtime/Timer.h>

namespace panelkit {

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<IBackend> backend)
    : TComponent(nullptr),
      FBackend(std::move(backend)),
      FTimers([this] { return FBackend->NowMs(); }, [this](const std::exception& e) { HandleException(e); }) {
    Application = this;
    SetCurrentFormHost(this);
    Screen->SetCursor(crDefault);
    // The desktop's scheme; a program that wants its own installs it after.
    SetSystemPalette(PaletteFor(FBackend->DesktopColorScheme()));
}

TApplication::~TApplication() {
    // The bus hears no more before the forms go.
    FAccessibility.reset();
    // OnDestroy runs while every form is still whole: a handler is usually
    // a method of the form's own class, which is gone once ~TForm runs.
    try {
        BeforeDestruction();
    } catch (const std::exception& e) {
        HandleException(e);
    }
    // Forms already released go first; they were promised a free.
    FreeReleased();
    // Forms and everything else the application owns go while the backend
    // and the global are still there.
    FHintWindow = nullptr;
    FHintTimer = nullptr;
    FCaretTimer = nullptr;
    DestroyComponents();
    // Forms owned elsewhere outlive us without a window.
    for (TForm* f : std::vector<TForm*>(FForms)) f->HostGone();
    for (TForm* f : std::vector<TForm*>(FPopups)) f->HostGone();
    FForms.clear();
    FPopups.clear();
    FTimers.Clear();
    Screen->SetCursor(crDefault);
    if (&CurrentFormHost() == this) SetCurrentFormHost(nullptr);
    if (Application == this) Application = nullptr;
}

void TApplication::Run() {
    FRunning = true;
    struct Leave {
        bool& running;
        ~Leave() { running = false; }
    } leave{FRunning};
    if (FMainForm) {
        try {
            FMainForm->ShowForm();
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }
    bool askedForAccessibility = false;
    while (!FTerminated) {
        ProcessMessages();
        if (FTerminated) break;
        // Once the first frame is out, so that start-up never waits for it.
        if (!askedForAccessibility) {
            askedForAccessibility = true;
            if (!FAccessibility) FAccessibility = TAccessibilityService::Start(*this);
        }
        int64_t timeout = -1;
        if (auto due = NextTimerDue()) {
            const uint64_t now = FBackend->NowMs();
            timeout = *due > now ? static_cast<int64_t>(*due - now) : 0;
        }
        BackendEvent ev;
        if (FBackend->WaitEvent(ev, timeout)) HandleEvent(ev);
    }
}

void TApplication::SetAccessibilityService(std::unique_ptr<TAccessibilityService> service) {
    FAccessibility = std::move(service);
}

void TApplication::ProcessMessages() {
    // Each pass: input, posted work, timers, paint, idle. Repeat while
    // something happened, bounded so a busy timer cannot starve the caller.
    for (int pass = 0; pass < 64 && !FTerminated; ++pass) {
        bool did = false;
        BackendEvent ev;
        while (FBackend->PollEvent(ev)) {
            HandleEvent(ev);
            did = true;
        }
        if (!FPosted.empty()) {
            RunPosted();
            did = true;
        }
        if (FreeReleased()) did = true;
        if (FireDueTimers()) did = true;
        if (PaintForms()) did = true;
        if (MouseIdle()) did = true;
        if (FAccessibility && FAccessibility->Pump()) did = true;
        if (!did) break;
    }
}

void TApplication::RunPosted() {
    std::vector<std::function<void()>> work;
    work.swap(FPosted);
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }
}

bool TApplication::FreeReleased() {
    if (FReleased.empty()) return false;
    // One at a time from the back: an OnDestroy may release more, and each
    // form takes itself off the list as it goes.
    while (!FReleased.empty()) {
        TForm* f = FReleased.back();
        try {
            f->Free();
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }
    return true;
}

void TApplication::ReleaseForm(TForm* f) {
    if (std::find(FReleased.begin(), FReleased.end(), f) == FReleased.end()) FReleased.push_back(f);
}

void TApplication::HandleEvent(const BackendEvent& ev) {
    try {
        switch (ev.Type) {
            case BackendEvent::MouseMove:
            case BackendEvent::MouseDown:
            case BackendEvent::MouseUp:
            case BackendEvent::MouseLeaveWindow: MouseEvent(ev); break;
            case BackendEvent::KeyDown:
            case BackendEvent::KeyUp: KeyEvent(ev); break;
            case BackendEvent::MouseWheel: WheelEvent(ev); break;
            case BackendEvent::TextInput:
            case BackendEvent::TextEditing: TextEvent(ev); break;
            case BackendEvent::FocusLost:
                // Drop-down lists and hints shut when the program loses the keyboard.
                HideHint();
                if (TForm* f = KeyFormOfWindow(ev.Window)) {
                    f->SetAltHeld(false);
                    f->CancelMode();
                    f->SetWindowActive(false);
                }
                break;
            case BackendEvent::FocusGained:
                if (TForm* f = KeyFormOfWindow(ev.Window)) f->SetWindowActive(true);
                break;
            case BackendEvent::CloseRequest:
                if (TForm* f = FormOfWindow(ev.Window)) f->Close();
                break;
            case BackendEvent::Resized:
                if (TForm* f = FormOfWindow(ev.Window)) f->WindowResized(ev.Width, ev.Height);
                break;
            case BackendEvent::Exposed:
                if (TForm* f = FormOfWindow(ev.Window)) f->InvalidateWindowRect(f->ClientRect());
                break;
            case BackendEvent::DpiChanged:
                if (TForm* f = FormOfWindow(ev.Window)) f->DisplayDpiChanged(ev.Dpi);
                break;
            case BackendEvent::Quit: Terminate(); break;
            case BackendEvent::NoEvent: break;
        }
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

TForm* TApplication::FormOfWindow(WindowId w) const {
    if (w == kNoWindow) return nullptr;
    for (TForm* f : FForms)
        if (f->Window() == w) return f;
    for (TForm* f : FPopups)
        if (f->Window() == w) return f;
    return nullptr;
}

TForm* TApplication::KeyFormOfWindow(WindowId w) const {
    TForm* f = FormOfWindow(w);
    while (f && f->IsPopup() && f->PopupParent()) f = f->PopupParent();
    return f;
}

void TApplication::CancelModesExcept(TForm* target) {
    TForm* keep = target;
    while (keep && keep->IsPopup() && keep->PopupParent()) keep = keep->PopupParent();
    // Indexed: a handler may close forms.
    for (size_t i = 0; i < FForms.size(); ++i)
        if (FForms[i] != keep && FForms[i]->CaptureControl()) FForms[i]->CancelMode();
}

TControl* TApplication::ControlUnderPointer(bool allowDisabled) const {
    if (!FPointerForm || !FPointerForm->Visible()) return nullptr;
    if (!FPointerForm->ClientRect().Contains(FPointerPos)) return nullptr;
    if (TControl* c = FPointerForm->ControlAtPos(FPointerPos, allowDisabled, true)) return c;
    return FPointerForm;
}

static uint32_t DownMessage(TMouseButton b) {
    return b == mbLeft ? WM_LBUTTONDOWN : b == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}
static uint32_t UpMessage(TMouseButton b) {
    return b == mbLeft ? WM_LBUTTONUP : b == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
}
static uint8_t ButtonBit(TMouseButton b) {
    return b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle;
}

void TApplication::MouseEvent(const BackendEvent& ev) {
    if (ev.Type == BackendEvent::MouseLeaveWindow) {
        TForm* f = FormOfWindow(ev.Window);
        if (f && f == FPointerForm && !f->CaptureControl()) FPointerForm = nullptr;
        return;
    }
    TForm* form = FormOfWindow(ev.Window);
    if (!form) return;
    FPointerForm = form;
    FPointerPos = Point(ev.X, ev.Y);
    if (ev.Type == BackendEvent::MouseDown) {
        // A click ends a hint, and whatever other windows had open.
        HideHint();
        FHintDone = true;
        CancelModesExcept(form);
    }

    TControl* target = form->CaptureControl();
    if (!target) target = ControlUnderPointer(false);
    if (!target) {
        if (ev.Type == BackendEvent::MouseUp) {
            FButtons &= static_cast<uint8_t>(~ButtonBit(ev.Button));
            SyncPointerGrab();
        }
        return;
    }
    const TPoint o = target->WindowOrigin();
    const intptr_t lp = PackPoint(WrapSub(ev.X, o.x), WrapSub(ev.Y, o.y));
    // Any handler below may free the target, or the form with it.
    const TComponentTracker formAlive(form), targetAlive(target);

    switch (ev.Type) {
        case BackendEvent::MouseMove: {
            const intptr_t wp = static_cast<intptr_t>(ev.Shift | FButtons);
            target->Perform(WM_MOUSEMOVE, wp, lp);
            CursorChanged();
            break;
        }
        case BackendEvent::MouseDown: {
            FButtons |= ButtonBit(ev.Button);
            // A press moves the focus to the windowed control under it.
            for (TControl* c = target; c; c = c->Parent()) {
                auto* w = dynamic_cast<TWinControl*>(c);
                if (w && w->TabStop() && w->CanFocus()) {
                    if (w->FocusOnClick()) w->SetFocus();
                    break;
                }
            }
            if (formAlive.Deleted() || targetAlive.Deleted()) {
                SyncPointerGrab();
                break;
            }
            // Windows capture the mouse while a button is held.
            if (!form->CaptureControl()) form->SetCaptureControl(target, true);
            SyncPointerGrab();
            const uint16_t shift = static_cast<uint16_t>(ev.Shift | FButtons | (ev.Clicks > 1 ? ssDouble : 0));
            target->Perform(DownMessage(ev.Button), PackMouseButton(shift, ev.Clicks), lp);
            break;
        }
        case BackendEvent::MouseUp: {
            FButtons &= static_cast<uint8_t>(~ButtonBit(ev.Button));
            const intptr_t wp = static_cast<intptr_t>(ev.Shift | FButtons);
            target->Perform(UpMessage(ev.Button), wp, lp);
            // The capture a press took ends with the buttons; one a control
            // asked for itself (an open list) lasts until it lets go.
            if (FButtons == 0 && !formAlive.Deleted() && form->CaptureByButtons()) form->SetCaptureControl(nullptr);
            SyncPointerGrab();
            break;
        }
        default: break;
    }
}

void TApplication::WheelEvent(const BackendEvent& ev) {
    TForm* form = FormOfWindow(ev.Window);
    if (!form) return;
    // The control under the pointer, or the one holding the capture, gets
    // the wheel; one that does not want it passes it to its parent.
    TControl* target = form->CaptureControl();
    if (!target) {
        FPointerForm = form;
        FPointerPos = Point(ev.X, ev.Y);
        target = ControlUnderPointer(false);
    }
    const TPoint o = form->ScreenOrigin();
    const intptr_t wp = PackWheel(ev.WheelDelta, static_cast<uint16_t>(ev.Shift | FButtons));
    const intptr_t lp = PackPoint(WrapAdd(o.x, ev.X), WrapAdd(o.y, ev.Y));
    for (TControl* c = target; c;) {
        // The handler may free c and what holds it; then the wheel is spent.
        const TComponentTracker alive(c);
        if (c->Perform(WM_MOUSEWHEEL, wp, lp) != 0 || alive.Deleted()) break;
        c = c->Parent();
    }
}

void TApplication::KeyEvent(const BackendEvent& ev) {
    // Assistive technology hears every key first, as the desktop toolkits
    // hand it their keys, and a key it takes for itself (a screen reader's
    // command) goes no further.
    if (FAccessibility && FAccessibility->KeyEvent(ev)) return;
    // A key the backend names but we have no virtual key for (Shift alone,
    // a punctuation key) is for assistive technology only.
    if (ev.Key == 0) return;
    TForm* form = KeyFormOfWindow(ev.Window);
    if (!form) form = FMainForm;
    // Mnemonic underlines that show only while Alt is held follow the key,
    // and any key without Alt catches up on a release we never saw.
    if (form) form->SetAltHeld(ev.Type == BackendEvent::KeyDown ? (ev.Key == VK_MENU || (ev.Shift & ssAlt) != 0)
                                                                : ev.Key != VK_MENU && (ev.Shift & ssAlt) != 0);
    if (ev.Type != BackendEvent::KeyDown) return;
    RestartCaretBlink();
    HideHint();
    FHintDone = true;
    if (!form) return;
    if (ev.Key == VK_F4 && (ev.Shift & ssAlt)) {
        form->Close();
        return;
    }
    // Letters and digits arrive as their upper-case character codes.
    const bool character = (ev.Key >= 'A' && ev.Key <= 'Z') || (ev.Key >= '0' && ev.Key <= '9');
    if (character && (ev.Shift & ssAlt) && !(ev.Shift & ssCtrl) && form->DispatchMnemonic(ev.Key)) return;
    if (ev.Key == VK_TAB) {
        form->SelectNext(!(ev.Shift & ssShift));
        return;
    }
    if (TWinControl* f = form->ActiveControl())
        f->Perform(WM_KEYDOWN, ev.Key, ev.Shift);
    else
        form->Perform(WM_KEYDOWN, ev.Key, ev.Shift);
}

void TApplication::TextEvent(const BackendEvent& ev) {
    // Text goes where text input was turned on, and only while it is.
    TWinControl* target = TextInputOwner();
    if (!target) return;
    TForm* form = target->ParentForm();
    if (!form || form->Window() != ev.Window) return;
    RestartCaretBlink();
    if (ev.Type == BackendEvent::TextEditing) {
        TComposition c;
        c.Text = ev.Text.data();
        c.Length = static_cast<int32_t>(ev.Text.size());
        c.Cursor = std::clamp(ev.EditCursor, 0, c.Length);
        c.SelLength = std::clamp(ev.EditLength, 0, c.Length - c.Cursor);
        target->Perform(WM_IME_COMPOSITION, 0, reinterpret_cast<intptr_t>(&c));
        return;
    }
    const TComponentTracker alive(target);
    for (size_t pos = 0; pos < ev.Text.size() && !alive.Deleted() && TextInputOwner() == target;) {
        const char32_t cp = DecodeUtf8(ev.Text, pos);
        // Control characters come as keys, not as text.
        if (cp < 0x20 || cp == 0x7F) continue;
        target->Perform(WM_CHAR, static_cast<intptr_t>(cp), 0);
    }
}

void TApplication::CaretChanged() { RestartCaretBlink(); }

void TApplication::RestartCaretBlink() {
    SetCaretBlinkPhase(true);
    FCaretBlinkStarted = FBackend->NowMs();
    const int ms = FBackend->CaretBlinkTime();
    if (!CaretState().Owner || ms <= 0) {
        if (FCaretTimer) FCaretTimer->SetEnabled(false);
        return;
    }
    if (!FCaretTimer) {
        FCaretTimer = new TTimer(this);
        FCaretTimer->SetOnTimer(TNotifyEvent([this](TObject*) { CaretTick(); }));
    }
    FCaretTimer->SetInterval(static_cast<uint32_t>(ms));
    // Restarted, so the shown phase lasts a whole period from now.
    FCaretTimer->SetEnabled(false);
    FCaretTimer->SetEnabled(true);
}

void TApplication::CaretTick() {
    const int timeout = FBackend->CaretBlinkTimeout();
    const bool shown = CaretState().BlinkOn;
    // After a while without input the caret stays shown and the loop sleeps.
    if (!CaretState().Owner ||
        (timeout > 0 && !shown && FBackend->NowMs() - FCaretBlinkStarted >= static_cast<uint64_t>(timeout))) {
        SetCaretBlinkPhase(true);
        FCaretTimer->SetEnabled(false);
        return;
    }
    SetCaretBlinkPhase(!shown);
}

bool TApplication::PaintForms() {
    bool did = false;
    // Indexed, not a copy (this runs on every pass of the loop): a form that
    // goes away while another paints at worst waits for the next pass.
    for (const std::vector<TForm*>* list : {&FForms, &FPopups})
        for (size_t i = 0; i < list->size(); ++i) {
            TForm* f = (*list)[i];
            if (f->HasDirty() && f->Visible() && f->Window() != kNoWindow) {
                f->UpdateWindow();
                did = true;
            }
        }
    return did;
}

bool TApplication::MouseIdle() {
    TForm* form = FPointerForm;
    TControl* target = ControlUnderPointer(true);
    if (form && form->CaptureControl() && target != form->CaptureControl()) target = nullptr;
    bool did = false;
    try {
        // The form the pointer left forgets its control first, so that
        // leave comes before enter.
        // A leave handler may free the form the pointer is now over.
        const TComponentTracker formAlive(form);
        if (FHoverForm && FHoverForm != form) {
            TForm* old = FHoverForm;
            FHoverForm = nullptr;
            did = old->SetMouseControl(nullptr);
        }
        if (form && !formAlive.Deleted()) {
            FHoverForm = form;
            if (form->SetMouseControl(target)) did = true;
        }
    } catch (const std::exception& e) {
        HandleException(e);
    }
    HintIdle(FHoverForm ? FHoverForm->MouseControl() : nullptr);
    if (did) CursorChanged();
    return did;
}

TControl* TApplication::MouseControl() const { return FHoverForm ? FHoverForm->MouseControl() : nullptr; }

// --- Hints ------------------------------------------------------------------

void TApplication::SetShowHint(bool v) {
    FShowHint = v;
    if (!v) CancelHint();
}

void TApplication::HintIdle(TControl* under) {
    if (under == FHintControl && FHoverForm == FHintForm) return;
    // The pointer moved on to another control (or none): what was shown
    // goes, and a new pause starts if the new control has a hint to show.
    HideHint();
    FHintForm = FHoverForm;
    FHintControl = under;
    FHintDone = false;
    if (!under || !FShowHint || !under->ShowHint() || under->Hint().empty()) return;
    if (!FHintTimer) {
        FHintTimer = new TTimer(this);
        FHintTimer->SetOnTimer(TNotifyEvent([this](TObject*) {
            FHintTimer->SetEnabled(false);
            if (FHintShown)
                HideHint();
            else
                ShowHintNow();
        }));
    }
    FHintTimer->SetEnabled(false);
    FHintTimer->SetInterval(FHintPause);
    FHintTimer->SetEnabled(FHintPause > 0);
    if (FHintPause == 0) ShowHintNow();
}

void TApplication::ShowHintNow() {
    // Only for the control the pointer still rests on.
    if (FHintDone || !FHintForm || !FHintControl || FHintForm->MouseControl() != FHintControl) return;
    TControl* c = FHintControl;
    if (!FShowHint || !c->ShowHint() || c->Hint().empty() || !c->Showing()) return;
    // Not over an open list or in the middle of a drag.
    if (FHintForm->CaptureControl()) return;
    const std::string text = GetShortHint(c->Hint());
    if (text.empty()) return;
    const TPoint pointer = FBackend->CursorPos();
    if (FBackend->SupportsPopups()) {
        if (!FHintWindow) FHintWindow = new THintWindow(this, *this);
        FHintWindow->ActivateHint(pointer, text, FBackend->WorkArea());
    } else {
        // Inside the form, which frees it with itself.
        if (FHintPanel && FHintPanelForm != FHintForm) {
            delete FHintPanel;
            FHintPanel = nullptr;
        }
        if (!FHintPanel) {
            FHintPanel = new THintPanel(FHintForm);
            FHintPanelForm = FHintForm;
        }
        FHintPanel->ActivateHint(FHintForm, FHintForm->ScreenToClient(pointer), text);
    }
    FHintShown = true;
    FHintDone = true;
    if (FHintHidePause > 0) {
        FHintTimer->SetInterval(FHintHidePause);
        FHintTimer->SetEnabled(true);
    }
}

void TApplication::HideHint() {
    if (FHintTimer) FHintTimer->SetEnabled(false);
    if (FHintShown && FHintWindow) FHintWindow->ReleaseHint();
    if (FHintShown && FHintPanel) FHintPanel->ReleaseHint();
    FHintShown = false;
}

void TApplication::CancelHint() {
    HideHint();
    FHintDone = true;
}

void TApplication::HandleException(const std::exception& e) {
    if (OnException) {
        OnException(e);
        return;
    }
    std::string msg = e.what();
    if (!msg.empty() && msg.back() != '.') msg += '.';
    FBackend->MessageBox(FTitle, msg);
}

void TApplication::SetTimer(TTimer* t, uint32_t intervalMs) { FTimers.Set(t, intervalMs); }

void TApplication::KillTimer(TTimer* t) { FTimers.Kill(t); }

std::optional<uint64_t> TApplication::NextTimerDue() const { return FTimers.NextDue(); }

bool TApplication::FireDueTimers() { return FTimers.FireDue(); }

void TApplication::CaptureChanged(TForm* f) {
    (void)f;
    SyncPointerGrab();
}

void TApplication::SyncPointerGrab() {
    // The display's pointer grab follows the buttons, as the implicit grab
    // of a press does; inside our windows the capturing control gets the
    // input either way. A grab taken without a button (a list opened from
    // the keyboard) and let go while the pointer is outside leaves SDL's
    // pointer focus on the window at a stale point, so that later clicks
    // land on the corner of the window instead of under the pointer.
    const bool want = FPointerForm && FPointerForm->CaptureControl() && FButtons != 0;
    if (want == FPointerGrabbed) return;
    FPointerGrabbed = want;
    FBackend->CaptureMouse(want);
}

void TApplication::FormCreated(TForm* f) {
    if (f->IsPopup()) {
        FPopups.push_back(f);
        return;
    }
    FForms.push_back(f);
    if (!FMainForm) FMainForm = f;
    AccessibleNotify(nullptr, TAccChange::Children);
}

void TApplication::FormDestroying(TForm* f) {
    FReleased.erase(std::remove(FReleased.begin(), FReleased.end(), f), FReleased.end());
    if (FPointerForm == f) FPointerForm = nullptr;
    if (FHoverForm == f) FHoverForm = nullptr;
    if (FHintForm == f) {
        FHintForm = nullptr;
        FHintControl = nullptr;
    }
    if (f == FHintWindow) {
        FHintWindow = nullptr;
        FHintShown = false;
    }
    if (f == FHintPanelForm) {
        FHintPanel = nullptr;
        FHintPanelForm = nullptr;
        FHintShown = false;
    }
    if (f->IsPopup()) {
        FPopups.erase(std::remove(FPopups.begin(), FPopups.end(), f), FPopups.end());
        return;
    }
    FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end());
    if (FMainForm == f) {
        FMainForm = nullptr;
        // Freeing the main form ends the program as closing it does; a
        // program that drives the loop itself decides for itself.
        if (FRunning) Terminate();
    }
    AccessibleNotify(nullptr, TAccChange::Children);
}

void TApplication::FormClosed(TForm* f) {
    if (f == FMainForm) Terminate();
}

void TApplication::CursorChanged() {
    TCursor c = Screen->Cursor();
    if (c == crDefault) {
        if (TControl* under = ControlUnderPointer(true)) c = under->Cursor();
    }
    if (FCursorSet && c == FShownCursor) return;
    FShownCursor = c;
    FCursorSet = true;
    FBackend->SetCursor(c);
}

}  // namespace panelkit
