/*
 * Keeps a single caret and a single text input owner for all forms, and gives access to the
 * clipboards. Creating, moving, showing and hiding the caret go through ChangeCaret, which
 * repaints, restarts the blink, raises Serial and tells the form's host; DrawCaret later inverts
 * the pixels on the form's surface. A new caret is hidden until its owner calls ShowCaret. Both
 * owners are plain pointers, so CaretOwnerGone has to run before a control that holds either role
 * disappears.
 */
#include <panelkit/controls/Caret.h>

#include <algorithm>

#include <panelkit/controls/Form.h>
#include <panelkit/controls/FormHost.h>
#include <panelkit/controls/WinControl.h>

namespace panelkit {

namespace {

TCaretState Caret;
// Kept apart from Caret.Owner, because a control can take text input without having the caret.
TWinControl* TextOwner = nullptr;

IBackend* BackendOf(TWinControl* c) {
    TForm* f = c ? c->ParentForm() : nullptr;
    return f && f->Window() != kNoWindow ? f->Host().WindowBackend() : nullptr;
}

// A rectangle of c's client area in its form's window.
TRect InWindow(const TWinControl* c, TRect r) {
    const TPoint o = c->WindowOrigin();
    OffsetRect(r, o.x, o.y);
    return r;
}

void RepaintCaret() {
    TRect r;
    if (TForm* f = CaretForm(r)) f->InvalidateWindowRect(r);
}

void FollowWithInputMethod() {
    // A caret in some other control must not drag the input method's rectangle away from the
    // control being typed into.
    if (!TextOwner || TextOwner != Caret.Owner) return;
    TRect r;
    TForm* form = CaretForm(r);
    if (IBackend* b = BackendOf(TextOwner); b && form) b->SetTextInputRect(form->Window(), r);
}

// Something about the caret changed: repaint where it was, restart the
// blink in its shown phase, and repaint where it is.
template <class F>
void ChangeCaret(F&& change) {
    RepaintCaret();
    change();
    Caret.BlinkOn = true;
    ++Caret.Serial;
    RepaintCaret();
    FollowWithInputMethod();
    // Caret.Owner is read again here because the change may just have set it, as CreateCaret does.
    if (TForm* f = Caret.Owner ? Caret.Owner->ParentForm() : nullptr) f->Host().CaretChanged();
}

}  // namespace

bool CreateCaret(TWinControl* owner, int width, int height) {
    if (!owner) return false;
    // ChangeCaret tells only the new owner's host, so the old owner's host hears of its loss
    // through this call.
    if (Caret.Owner && Caret.Owner != owner) DestroyCaret();
    ChangeCaret([&] {
        Caret.Owner = owner;
        Caret.Bounds = Rect(0, 0, width < 1 ? 1 : width, height < 1 ? 1 : height);
        Caret.HideCount = 1;
    });
    return true;
}

void DestroyCaret(TWinControl* owner) {
    if (!Caret.Owner || (owner && owner != Caret.Owner)) return;
    // Must precede clearing Owner, without which CaretForm finds no place to repaint.
    RepaintCaret();
    TForm* f = Caret.Owner->ParentForm();
    Caret.Owner = nullptr;
    Caret.HideCount = 1;
    ++Caret.Serial;
    if (f) f->Host().CaretChanged();
}

bool SetCaretPos(int x, int y) {
    if (!Caret.Owner) return false;
    // An unchanged position returns early, so repeated calls do not keep restarting the blink.
    if (Caret.Bounds.Left == x && Caret.Bounds.Top == y) return true;
    ChangeCaret([&] {
        const int w = Caret.Bounds.Right - Caret.Bounds.Left;
        const int h = Caret.Bounds.Bottom - Caret.Bounds.Top;
        Caret.Bounds = Rect(x, y, x + w, y + h);
    });
    return true;
}

bool ShowCaret(TWinControl* owner) {
    if (!Caret.Owner || owner != Caret.Owner) return false;
    // Hides nest but shows do not: after two HideCaret calls on a shown caret it takes two
    // ShowCaret calls to bring it back, while extra shows leave the count at 0.
    if (Caret.HideCount > 0) ChangeCaret([] { --Caret.HideCount; });
    return true;
}

bool HideCaret(TWinControl* owner) {
    if (!Caret.Owner || owner != Caret.Owner) return false;
    ChangeCaret([] { ++Caret.HideCount; });
    return true;
}

int GetCaretBlinkTime() {
    IFormHost& host = Caret.Owner && Caret.Owner->ParentForm() ? Caret.Owner->ParentForm()->Host() : CurrentFormHost();
    IBackend* b = host.WindowBackend();
    return b ? b->CaretBlinkTime() : 530;
}

const TCaretState& CaretState() { return Caret; }

TForm* CaretForm(TRect& inForm) {
    if (!Caret.Owner) return nullptr;
    TForm* f = Caret.Owner->ParentForm();
    if (!f) return nullptr;
    // Written only when a form is returned, so callers test the result before using the rectangle.
    inForm = InWindow(Caret.Owner, Caret.Bounds);
    return f;
}

void SetCaretBlinkPhase(bool on) {
    if (Caret.BlinkOn == on) return;
    Caret.BlinkOn = on;
    if (Caret.HideCount == 0) RepaintCaret();
}

void StartTextInput(TWinControl* owner) {
    if (!owner) return;
    TextOwner = owner;
    TForm* form = owner->ParentForm();
    IBackend* b = BackendOf(owner);
    if (!b || !form) return;
    TRect r;
    // When the owner has the caret, CaretForm fills r with its rectangle; otherwise the owner's
    // whole area is used.
    if (Caret.Owner != owner || !CaretForm(r)) r = InWindow(owner, Rect(0, 0, owner->Width(), owner->Height()));
    b->StartTextInput(form->Window(), r);
}

void StopTextInput(TWinControl* owner) {
    // A control that no longer owns the input cannot stop what another has since started.
    if (!owner || owner != TextOwner) return;
    TextOwner = nullptr;
    if (IBackend* b = BackendOf(owner)) {
        b->CancelComposition();
        b->StopTextInput();
    }
}

void CancelComposition(TWinControl* owner) {
    if (!owner || owner != TextOwner) return;
    if (IBackend* b = BackendOf(owner)) b->CancelComposition();
}

TWinControl* TextInputOwner() { return TextOwner; }

void CaretOwnerGone(TWinControl* c) {
    // Its form may already be half destroyed: nothing of it is asked.
    if (Caret.Owner == c) {
        Caret.Owner = nullptr;
        Caret.HideCount = 1;
        ++Caret.Serial;
    }
    if (TextOwner == c) {
        TextOwner = nullptr;
        // Asks the current host for the backend, since the control's own form cannot be used here.
        if (IBackend* b = CurrentFormHost().WindowBackend()) {
            b->CancelComposition();
            b->StopTextInput();
        }
    }
}

void DrawCaret(TForm* form, Surface& s, const TRect& clip) {
    TRect r;
    if (Caret.HideCount > 0 || !Caret.BlinkOn || CaretForm(r) != form) return;
    // Only inside the owner's client area, which its own painting clips to.
    const TRect owner = InWindow(Caret.Owner, Rect(0, 0, Caret.Owner->Width(), Caret.Owner->Height()));
    // Clamping to the surface as well keeps the row writes in range: a caret spanning rows 5 to 21
    // with a clip starting at 9 is drawn from row 9.
    const int left = std::max({r.Left, clip.Left, owner.Left, 0});
    const int right = std::min({r.Right, clip.Right, owner.Right, s.Width});
    const int top = std::max({r.Top, clip.Top, owner.Top, 0});
    const int bottom = std::min({r.Bottom, clip.Bottom, owner.Bottom, s.Height});
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = s.Row(y);
        // Inverts the low 24 bits and keeps the top byte, so 0xFF000000 becomes 0xFFFFFFFF. A
        // second pass over the same pixels would erase the caret.
        for (int x = left; x < right; ++x) row[x] ^= 0x00FFFFFFu;
    }
}

namespace {
IBackend* ClipboardBackend() { return CurrentFormHost().WindowBackend(); }
// Indexed by FKind and used only while there is no backend; text stored here is not handed to a
// backend that appears later.
std::string LocalClipboard[2];
}  // namespace

std::string TClipboard::AsText() const {
    if (IBackend* b = ClipboardBackend())
        return FKind == Clipboard ? b->ClipboardText() : b->PrimarySelectionText();
    return LocalClipboard[FKind];
}

void TClipboard::SetAsText(const std::string& text) {
    if (IBackend* b = ClipboardBackend()) {
        if (FKind == Clipboard)
            b->SetClipboardText(text);
        else
            b->SetPrimarySelectionText(text);
        return;
    }
    LocalClipboard[FKind] = text;
}

TClipboard* Clipboard() {
    static TClipboard c(TClipboard::Clipboard);
    return &c;
}

TClipboard* PrimarySelection() {
    static TClipboard c(TClipboard::PrimarySelection);
    return &c;
}

}  // namespace panelkit
