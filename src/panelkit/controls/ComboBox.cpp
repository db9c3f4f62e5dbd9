// Index of this file; each section begins with a line "// [SECTION] <name>":
//   Constants, typed letters and arrow buttons
//   The open list's control, and the editable field
//   The box: items, selection, properties and accessibility
//   Opening and closing the list
//   Input reaching the box: mouse, keys and wheel
//   Keys while the list is open, type-ahead and completion
//   Mouse and scrolling in the open list
//   Geometry of the open list
//   Painting
//   Published properties

#include <panelkit/controls/ComboBox.h>
#include <panelkit/core/Published.h>

#include <algorithm>
#include <stdexcept>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/PopupWindow.h>
#include <panelkit/graphics/Chrome.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

// [SECTION] Constants, typed letters and arrow buttons

constexpr int kButtonWidth = 16;  // drop button and scroll bar width, at one pixel per line
// Typing more than this long after the last key starts a new search.
constexpr uint64_t kTypeAheadMs = 1000;

// The key as the text it types, for letters and digits without Ctrl or Alt.
char TypedChar(uint16_t key, TShiftState shift) {
    if (shift & (ssCtrl | ssAlt)) return 0;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<char>(key);
    return 0;
}

// Where in item the text typed ends, when item starts with it letter by
// letter with case folded; npos when it does not.
size_t FoldedPrefixEnd(std::string_view item, std::string_view typed) {
    size_t i = 0, t = 0;
    while (t < typed.size()) {
        if (i >= item.size()) return std::string_view::npos;
        if (FoldCase(DecodeUtf8(item, i)) != FoldCase(DecodeUtf8(typed, t))) return std::string_view::npos;
    }
    return i;
}

bool StartsWithFolded(std::string_view item, std::string_view typed) {
    return FoldedPrefixEnd(item, typed) != std::string_view::npos;
}
constexpr int kWheelRows = 3;     // rows an open list scrolls per notch

// The width of the drop button and of the list's scroll bar.
int ButtonWidth(const TControl* c) { return kButtonWidth * c->ChromeScale(); }

// A small solid triangle, seven units wide at its base and four high, its
// middle unit starting at cx; a unit is s pixels square.
void DrawArrow(TCanvas* c, int cx, int top, bool down, TColor color, int s) {
    for (int i = 0; i < 4; ++i) {
        const int y = down ? top + i * s : top + (3 - i) * s;
        c->FillSolidRect(Rect(cx - (3 - i) * s, y, cx + (4 - i) * s, y + s), color);
    }
}

// A raised (or, pushed, a flat) button face with an arrow in the middle.
void DrawArrowButton(TCanvas* c, TRect r, bool down, bool pushed, bool enabled, int s) {
    const TRect outer = r;
    if (pushed) {
        Frame3D(c, r, clBtnShadow, clBtnShadow, s);
    } else {
        Frame3D(c, r, cl3DLight, cl3DDkShadow, s);
        Frame3D(c, r, clBtnHighlight, clBtnShadow, s);
    }
    c->FillSolidRect(r, clBtnFace);
    const int shift = pushed ? s : 0;
    const int cx = outer.Left + (outer.Width() - s) / 2 + shift;
    const int top = outer.Top + (outer.Height() - 4 * s) / 2 + shift;
    if (enabled) {
        DrawArrow(c, cx, top, down, clBtnText, s);
    } else {
        Emboss(Rect(cx, top, cx, top), s, clBtnHighlight, clBtnShadow,
               [&](const TRect& at, TColor color) { DrawArrow(c, at.Left, at.Top, down, color, s); });
    }
}

}  // namespace

// [SECTION] The open list's control

// The open list: in a popup window of its own, or on top of the form's
// other controls. Its combo box paints it and handles its input: what
// arrives in the list's own window is handed to the box here, what arrives
// in the form reaches the box through its mouse capture.
class TComboListBox : public TCustomControl {
public:
    explicit TComboListBox(TComboBox* combo) : TCustomControl(combo), FCombo(combo) {
        SetParentColor(false);
    }
    PANELKIT_CLASS_NAME(TComboListBox);
    // The box's own list node stands for it.
    TAccRole AccessibleRole() const override { return TAccRole::Hidden; }

protected:
    void Paint() override { FCombo->PaintList(Canvas()); }
    void MouseDown(TMouseButton button, TShiftState, int x, int y) override {
        FCombo->ListMouse(TComboBox::TListMouse::Down, button, Point(x, y));
    }
    void MouseMove(TShiftState, int x, int y) override {
        FCombo->ListMouse(TComboBox::TListMouse::Move, mbLeft, Point(x, y));
    }
    void MouseUp(TMouseButton button, TShiftState, int x, int y) override {
        FCombo->ListMouse(TComboBox::TListMouse::Up, button, Point(x, y));
    }
    bool DoMouseWheel(TShiftState, int delta, TPoint) override {
        FCombo->ListWheel(delta);
        return true;
    }

private:
    TComboBox* FCombo;
};

// The editable field: an edit that the box hosts. It has no parent, so the
// form neither paints it nor finds it under the pointer, and assistive
// technology sees only the box, which offers its text.
class TComboEdit : public TEdit {
public:
    explicit TComboEdit(TComboBox* combo) : TEdit(combo), FCombo(combo) {}
    PANELKIT_CLASS_NAME(TComboEdit);
    TAccRole AccessibleRole() const override { return TAccRole::Hidden; }
    void Invalidate() override {
        if (FCombo) FCombo->Invalidate();
    }
    void Forget() { FCombo = nullptr; }

    using TEdit::AcquireInput;
    using TEdit::FieldKeyDown;
    using TEdit::FieldMiddleClick;
    using TEdit::FieldMouseDown;
    using TEdit::FieldMouseMove;
    using TEdit::FieldMouseUp;
    using TEdit::Dragging;
    using TEdit::FocusEntered;
    using TEdit::FocusLeft;
    using TEdit::HandleChar;
    using TEdit::HandleComposition;
    using TEdit::LastEditKind;
    using TEdit::PaintField;
    using TEdit::ReleaseInput;
    using TEdit::AppendCompletion;
    using TEdit::CaretByte;
    using TEdit::TEditKind;

protected:
    TWinControl* EditHost() const override { return FCombo ? FCombo : TEdit::EditHost(); }
    TRect FieldRect() const override { return FCombo ? FCombo->EditFieldRect() : TEdit::FieldRect(); }
    void Change() override {
        if (FCombo) FCombo->EditChanged();
    }

private:
    TComboBox* FCombo;
};

// [SECTION] The box: items, selection, properties and accessibility

TComboBox::TComboBox(TComponent* owner) : TCustomControl(owner) {
    // Presses open the list; a click is not an event of its own here.
    SetControlStyle(static_cast<TControlStyle>(ControlStyle() & ~(csClickEvents | csSetCaption)));
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    SetTabStop(true);
    FItems.OnChange = TNotifyEvent([this](TObject*) { ItemsChanged(); });
    FEdit = new TComboEdit(this);
    FEdit->Font()->Assign(*Font());
    FEdit->SetColor(Color());
}

TComboBox::~TComboBox() {
    CloseUp();
    // Before the box is only half there: the field calls back into it.
    if (FEdit) FEdit->Forget();
    delete FEdit;
    FEdit = nullptr;
    // The list first: it may lie in the popup window.
    delete FList;
    delete FPopup;
    FItems.OnChange = nullptr;
}

void TComboBox::Notification(TComponent* c, TOperation op) {
    TCustomControl::Notification(c, op);
    // The form frees its child windows itself, the open list among them.
    if (op == opRemove && c == FList) {
        FList = nullptr;
        CloseUp();
    }
    if (op == opRemove && c == FPopup) {
        FPopup = nullptr;
        CloseUp();
    }
    if (op == opRemove && c == FEdit) FEdit = nullptr;
}

void TComboBox::SetItems(const TStrings* items) {
    if (items) FItems.Assign(*items);
}

void TComboBox::ItemsChanged() {
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    // The typed text may now name an item, or no longer.
    if (Editable() && FEdit) FItemIndex = ItemEqualTo(FEdit->Text());
    CloseUp();
    Invalidate();
    AccessibleNotify(this, TAccChange::Children);
}

void TComboBox::SetItemIndex(int v) {
    if (v < -1 || v >= FItems.Count()) v = -1;
    // An editable field shows the item's text as it is in the list, and
    // none at all for -1, whatever was typed.
    const bool fieldDiffers =
        Editable() && FEdit && FEdit->Text() != (v >= 0 ? FItems.Strings(v) : std::string());
    if (v == FItemIndex && !fieldDiffers) return;
    const bool changed = v != FItemIndex;
    FItemIndex = v;
    if (fieldDiffers) ShowItemInField(v);
    Invalidate();
    if (changed) AccessibleNotify(this, TAccChange::Selection);
}

TAccStates TComboBox::AccessibleStates() const {
    TAccStates s = TCustomControl::AccessibleStates() | asExpandable;
    if (Editable()) s |= asEditable;
    s |= FDropped ? asExpanded : asCollapsed;
    return s;
}

TAccAction TComboBox::AccessibleAction(int i) const {
    if (i != 0) return TAccAction{nullptr, nullptr};
    return TAccAction{"press", "Opens the list, or closes it when open"};
}

bool TComboBox::DoAccessibleAction(int i) {
    if (i != 0) return false;
    SetDroppedDown(!FDropped);
    return true;
}

std::string TComboBox::AccessibleItem(int i) const {
    return i >= 0 && i < FItems.Count() ? FItems.Strings(i) : std::string();
}

std::string TComboBox::AccessibleText() const { return Editable() && FEdit ? FEdit->AccessibleText() : std::string(); }

int TComboBox::AccessibleCaretOffset() const { return Editable() && FEdit ? FEdit->AccessibleCaretOffset() : -1; }

bool TComboBox::SetAccessibleCaretOffset(int offset) {
    return Editable() && FEdit && FEdit->SetAccessibleCaretOffset(offset);
}

bool TComboBox::AccessibleTextSelection(int& start, int& end) const {
    return Editable() && FEdit && FEdit->AccessibleTextSelection(start, end);
}

bool TComboBox::SetAccessibleTextSelection(int start, int end) {
    return Editable() && FEdit && FEdit->SetAccessibleTextSelection(start, end);
}

bool TComboBox::AccessibleTextEditable() const { return Editable() && FEdit && Enabled(); }

bool TComboBox::ReplaceAccessibleText(int start, int end, std::string_view text) {
    return AccessibleTextEditable() && FEdit->ReplaceAccessibleText(start, end, text);
}

bool TComboBox::AccessibleTextCommand(TAccTextCommand cmd, int start, int end) {
    return Editable() && FEdit && FEdit->AccessibleTextCommand(cmd, start, end);
}

int TComboBox::SelStart() const { return Editable() && FEdit ? FEdit->SelStart() : 0; }

int TComboBox::SelLength() const { return Editable() && FEdit ? FEdit->SelLength() : 0; }

std::string TComboBox::SelText() const { return Editable() && FEdit ? FEdit->SelText() : std::string(); }

bool TComboBox::SelectAccessibleItem(int i) {
    if (i < 0 || i >= FItems.Count() || !Enabled()) return false;
    Choose(i);
    return true;
}

std::string TComboBox::Text() const {
    if (Editable() && FEdit) return FEdit->Text();
    return FItemIndex >= 0 ? FItems.Strings(FItemIndex) : std::string();
}

void TComboBox::SetText(const std::string& v) {
    if (!Editable() || !FEdit) {
        SetItemIndex(ItemEqualTo(v));
        return;
    }
    FFieldByProgram = true;
    FEdit->SetText(v);
    FFieldByProgram = false;
    // A text equal to what was there changes nothing, and the index with it.
    const int i = ItemEqualTo(FEdit->Text());
    if (i != FItemIndex) {
        FItemIndex = i;
        AccessibleNotify(this, TAccChange::Selection);
    }
    Invalidate();
}

int TComboBox::ItemEqualTo(std::string_view text) const {
    // An empty field selects nothing, even where an item is empty.
    if (text.empty()) return -1;
    for (int i = 0; i < FItems.Count(); ++i)
        if (FoldedPrefixEnd(FItems.Strings(i), text) == FItems.Strings(i).size()) return i;
    return -1;
}

TRect TComboBox::EditFieldRect() const {
    TRect r = ClientRect();
    const int s = ChromeScale();
    InflateRect(r, -2 * s, -2 * s);
    if (UseRightToLeftScrollBar())
        r.Left = std::min(r.Right, r.Left + ButtonWidth(this));
    else
        r.Right = std::max(r.Left, r.Right - ButtonWidth(this));
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

void TComboBox::ShowItemInField(int i) {
    if (!FEdit) return;
    FFieldByProgram = true;
    FEdit->SetText(i >= 0 && i < FItems.Count() ? FItems.Strings(i) : std::string());
    FFieldByProgram = false;
    if (Focused()) FEdit->SelectAll();
}

void TComboBox::EditChanged() {
    // The program writing the field (SetText, an item chosen) keeps the
    // index it set and raises nothing.
    if (FFieldByProgram) return;
    const bool byUser = !(ComponentState() & csLoading);
    // Completion: typing at the end fills in the rest of the first item
    // that starts with what is there, selected, so that typing on replaces
    // it; a deletion never completes, or Backspace could not take it away.
    const std::string& typed = FEdit->Text();
    if (byUser && FEdit->LastEditKind() == TComboEdit::TEditKind::Typing && FEdit->SelLength() == 0 &&
        FEdit->CaretByte() == typed.size() && !typed.empty()) {
        for (int i = 0; i < FItems.Count(); ++i) {
            const std::string& item = FItems.Strings(i);
            const size_t end = FoldedPrefixEnd(item, typed);
            if (end == std::string_view::npos) continue;
            if (end < item.size()) FEdit->AppendCompletion(std::string_view(item).substr(end));
            break;
        }
    }
    const int i = ItemEqualTo(FEdit->Text());
    if (i != FItemIndex) {
        FItemIndex = i;
        AccessibleNotify(this, TAccChange::Selection);
    }
    if (FDropped && FItemIndex >= 0) MoveHot(FItemIndex);
    Invalidate();
    // Last: the handler may free the box.
    if (byUser) Change();
}

void TComboBox::ChangeScale(int m, int d) {
    TCustomControl::ChangeScale(m, d);
    // The rows grow with the font.
    SetItemHeight(MulDiv(FItemHeight, m, d));
}

void TComboBox::SetItemHeight(int v) {
    v = std::clamp(v, 1, kMaxItemHeight);
    if (v == FItemHeight) return;
    CloseUp();
    FItemHeight = v;
    Invalidate();
}

void TComboBox::SetDropDownCount(int v) {
    v = std::clamp(v, 1, kMaxDropDownCount);
    if (v == FDropDownCount) return;
    CloseUp();
    FDropDownCount = v;
}

void TComboBox::SetStyle(TComboBoxStyle v) {
    if (v == FStyle) return;
    const bool wasEditable = Editable();
    FStyle = v;
    if (Editable() != wasEditable && FEdit) {
        if (Editable()) {
            // The field starts from the selection, and takes the focus's
            // caret if the box has it.
            ShowItemInField(FItemIndex);
            if (Focused()) FEdit->AcquireInput();
        } else {
            FEdit->ReleaseInput();
        }
    }
    Invalidate();
}

void TComboBox::SetDroppedDown(bool v) {
    if (v)
        DropDown();
    else
        CloseUp();
}

TRect TComboBox::DropDownRect() const {
    if (!FDropped || !FList) return TRect{};
    TRect r = FList->BoundsRect();
    if (FList->Parent() == FPopup && FPopup) {
        const TForm* form = ParentForm();
        const TPoint o = form ? form->ScreenOrigin() : TPoint{};
        r = Bounds(FPopup->Left() - o.x, FPopup->Top() - o.y, r.Width(), r.Height());
    }
    return r;
}

// [SECTION] Opening and closing the list

void TComboBox::DropDown() {
    if (FDropped || !Showing() || !Enabled()) return;
    TForm* form = ParentForm();
    if (!form) return;
    IBackend* backend = form->BackendOfWindow();

    int rows = std::max(1, std::min(FItems.Count(), FDropDownCount));
    const int edge = ChromeScale();
    auto height = [&](int n) { return n * FItemHeight + 2 * edge; };
    const int width = Width();
    const bool popup = backend && backend->SupportsPopups();
    // As many whole rows as the room allows (at least one), beside the box.
    auto place = [&](const TRect& anchor, const TRect& area) {
        const TRect r = TPopupWindow::PlaceBeside(anchor, width, height(rows), area);
        rows = std::clamp((r.Height() - 2 * edge) / FItemHeight, 1, rows);
        const int top = r.Top < anchor.Top ? anchor.Top - height(rows) : anchor.Bottom;
        return Bounds(r.Left, top, width, height(rows));
    };
    TRect where;  // screen coordinates for a popup, else the form's
    if (popup) {
        const TPoint s = ClientToScreen(Point(0, 0));
        where = place(Bounds(s.x, s.y, width, Height()), backend->WorkArea());
    } else {
        const TPoint o = WindowOrigin();
        where = place(Bounds(o.x, o.y, width, Height()), form->ClientRect());
    }

    FRows = rows;
    FHot = FItemIndex;
    FTopIndex = 0;
    SetTop(FHot - FRows + 1);
    FScrollPress = false;
    FThumbDrag = false;
    FWheelRest = 0;

    if (!FList) FList = new TComboListBox(this);
    // Re-parenting puts the list above every other child of the form.
    FList->SetParent(nullptr);
    if (popup) {
        // A box that moved to another form opens in a popup of that form's.
        if (FPopup && FPopup->PopupParent() != form) {
            delete FPopup;
            FPopup = nullptr;
        }
        if (!FPopup) FPopup = new TPopupWindow(this, form->Host(), form);
        FList->SetBounds(0, 0, where.Width(), where.Height());
        FList->SetParent(FPopup);
    } else {
        FList->SetBounds(where.Left, where.Top, where.Width(), where.Height());
        FList->SetParent(form);
    }
    FDropped = true;
    // Every click in the form comes here while the list is open, and the
    // focus stays here, so keys do too.
    SetMouseCapture(true);
    if (popup) FPopup->Popup(where);
    Invalidate();
    AccessibleNotify(this, TAccChange::State);
}

void TComboBox::CloseUp() {
    if (!FDropped) return;
    FDropped = false;
    FScrollPress = false;
    FThumbDrag = false;
    FHot = -1;
    SetMouseCapture(false);
    if (FPopup) FPopup->CloseUp();
    if (FList) {
        // Leaving the form invalidates the area the list covered.
        FList->SetParent(nullptr);
    }
    Invalidate();
    AccessibleNotify(this, TAccChange::State);
}

void TComboBox::Choose(int i) {
    CloseUp();
    if (Editable() && FEdit && i >= 0 && i < FItems.Count()) {
        // The item's text goes in the field, all of it selected.
        const bool changed = i != FItemIndex || FEdit->Text() != FItems.Strings(i);
        FItemIndex = i;
        ShowItemInField(i);
        FEdit->SelectAll();
        Invalidate();
        AccessibleNotify(this, TAccChange::Selection);
        if (changed) Change();
        return;
    }
    if (i < 0 || i >= FItems.Count() || i == FItemIndex) return;
    FItemIndex = i;
    Invalidate();
    AccessibleNotify(this, TAccChange::Selection);
    // Last: the handler may free the box.
    Change();
}

void TComboBox::SetParent(TWinControl* parent) {
    if (parent != Parent()) CloseUp();
    TCustomControl::SetParent(parent);
}

void TComboBox::WndProc(TMessage& msg) {
    // Text input is on only for an editable box, whose field takes it.
    switch (msg.Msg) {
        case WM_CHAR:
            if (Editable() && FEdit) FEdit->HandleChar(static_cast<char32_t>(msg.WParam));
            return;
        case WM_IME_COMPOSITION:
            if (Editable() && FEdit && msg.LParam)
                FEdit->HandleComposition(*reinterpret_cast<const TComposition*>(msg.LParam));
            return;
        default: TCustomControl::WndProc(msg);
    }
}

void TComboBox::WMSetFocus(TMessage& msg) {
    if (Editable() && FEdit) FEdit->FocusEntered(false);
    // OnEnter may free the box: the last thing.
    TCustomControl::WMSetFocus(msg);
}

void TComboBox::WMKillFocus(TMessage& msg) {
    CloseUp();
    if (FEdit) FEdit->FocusLeft();
    TCustomControl::WMKillFocus(msg);
}

void TComboBox::WMLButtonDown(TMessage& msg) {
    FClicks = MouseClicksOf(msg.WParam);
    TCustomControl::WMLButtonDown(msg);
}

void TComboBox::WMMButtonDown(TMessage& msg) {
    const TComponentTracker alive(this);
    TCustomControl::WMMButtonDown(msg);
    if (alive.Deleted() || FDropped || !Editable() || !FEdit || !Enabled()) return;
    const int x = PointX(msg.LParam), y = PointY(msg.LParam);
    if (!EditFieldRect().Contains(Point(x, y))) return;
    if (CanFocus() && !Focused()) SetFocus();
    if (!alive.Deleted() && Focused()) FEdit->FieldMiddleClick(x);
}

void TComboBox::CMFontChanged(TMessage& msg) {
    TCustomControl::CMFontChanged(msg);
    if (FEdit) FEdit->Font()->Assign(*Font());
}

void TComboBox::CMColorChanged(TMessage& msg) {
    TCustomControl::CMColorChanged(msg);
    if (FEdit) FEdit->SetColor(Color());
}

void TComboBox::CMEnabledChanged(TMessage& msg) {
    if (!Enabled()) CloseUp();
    if (FEdit && Editable()) {
        if (!Enabled())
            FEdit->ReleaseInput();
        else if (Focused())
            FEdit->AcquireInput();
    }
    TCustomControl::CMEnabledChanged(msg);
}

void TComboBox::CMVisibleChanged(TMessage& msg) {
    if (!Visible()) CloseUp();
    if (FEdit && Editable()) {
        if (!Visible())
            FEdit->ReleaseInput();
        else if (Focused())
            FEdit->AcquireInput();
    }
    TCustomControl::CMVisibleChanged(msg);
}

void TComboBox::CMCancelMode(TMessage& msg) {
    CloseUp();
    TCustomControl::CMCancelMode(msg);
}

// [SECTION] Input reaching the box: mouse, keys and wheel

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (FDropped) {
        ListMouse(TListMouse::Down, button, ToList(x, y));
        // The release of a press that shut the list is the box's too, so
        // that it reaches nothing below; an open list keeps the capture past
        // the release.
        if (FDropped)
            SetMouseCapture(true);
        else if (TForm* form = ParentForm())
            form->SetCaptureControl(this, true);
        return;
    }
    const TComponentTracker alive(this);
    TCustomControl::MouseDown(button, shift, x, y);
    if (alive.Deleted() || button != mbLeft) return;
    // In an editable box only the button opens the list; the field is an
    // edit's.
    if (Editable() && FEdit && EditFieldRect().Contains(Point(x, y))) {
        if (!Enabled()) return;
        if (CanFocus() && !Focused()) {
            SetFocus();
            if (alive.Deleted()) return;
        }
        FEdit->FieldMouseDown(shift, x, FClicks);
        return;
    }
    DropDown();
}

void TComboBox::MouseMove(TShiftState shift, int x, int y) {
    if (FDropped) {
        ListMouse(TListMouse::Move, mbLeft, ToList(x, y));
        return;
    }
    const TComponentTracker alive(this);
    TCustomControl::MouseMove(shift, x, y);
    if (!alive.Deleted() && FEdit && FEdit->Dragging()) FEdit->FieldMouseMove(x);
}

void TComboBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FDropped) {
        ListMouse(TListMouse::Up, button, ToList(x, y));
        return;
    }
    if (button == mbLeft && FEdit) FEdit->FieldMouseUp();
    TCustomControl::MouseUp(button, shift, x, y);
}

TPoint TComboBox::ToList(int x, int y) const {
    if (!FList) return Point(x, y);
    return FList->ScreenToClient(ClientToScreen(Point(x, y)));
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift) {
    if (FDropped) {
        if (FilterKey(key, shift)) key = 0;
        return;
    }
    const TComponentTracker alive(this);
    TCustomControl::KeyDown(key, shift);
    if (alive.Deleted() || key == 0) return;
    // Space and Return open a list that cannot be typed into, as the
    // desktop's own drop-down lists do.
    const bool opens = (key == VK_SPACE || key == VK_RETURN) && !(shift & (ssAlt | ssCtrl)) &&
                       FStyle != csDropDown && FStyle != csSimple;
    if (opens || (key == VK_F4 && !(shift & ssAlt)) || ((key == VK_DOWN || key == VK_UP) && (shift & ssAlt))) {
        DropDown();
        key = 0;
        return;
    }
    if (Editable() && FEdit) {
        // Up and down step through the items; every other key edits.
        const bool step = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
        if (!step || (shift & (ssAlt | ssCtrl))) {
            FEdit->FieldKeyDown(key, shift);
            return;
        }
    }
    if ((shift & (ssAlt | ssCtrl)) || FItems.Count() == 0) return;
    const int last = FItems.Count() - 1;
    const int cur = FItemIndex;
    const int page = std::max(1, FDropDownCount - 1);
    int next;
    switch (key) {
        case VK_UP:
        case VK_LEFT: next = cur < 0 ? 0 : cur - 1; break;
        case VK_DOWN:
        case VK_RIGHT: next = cur < 0 ? 0 : cur + 1; break;
        case VK_PRIOR: next = cur < 0 ? 0 : cur - page; break;
        case VK_NEXT: next = cur < 0 ? 0 : cur + page; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = last; break;
        default:
            if (const char c = TypedChar(key, shift)) {
                key = 0;
                TypeAhead(std::string_view(&c, 1));
            }
            return;
    }
    key = 0;
    SelectByUser(std::clamp(next, 0, last));
}

void TComboBox::SelectByUser(int i) {
    if (i == FItemIndex && (!Editable() || !FEdit || i < 0 || FEdit->Text() == FItems.Strings(i))) return;
    FItemIndex = i;
    if (Editable()) ShowItemInField(i);
    Invalidate();
    AccessibleNotify(this, TAccChange::Selection);
    Change();
}

int TComboBox::WheelNotches(int delta) {
    // A turn the other way drops what was gathered the first way.
    if ((delta > 0 && FWheelRest < 0) || (delta < 0 && FWheelRest > 0)) FWheelRest = 0;
    FWheelRest += delta;
    const int notches = FWheelRest / WHEEL_DELTA;
    FWheelRest -= notches * WHEEL_DELTA;
    return notches;
}

void TComboBox::StepSelection(int n) {
    if (FItems.Count() == 0 || n == 0) return;
    const int next = FItemIndex < 0 ? 0 : std::clamp(FItemIndex + n, 0, FItems.Count() - 1);
    if (next == FItemIndex) return;
    SelectByUser(next);
}

bool TComboBox::DoMouseWheel(TShiftState shift, int delta, TPoint screenPos) {
    // A closed box steps its selection only while it has the focus, so that
    // the wheel over an idle form scrolls nothing by surprise.
    (void)screenPos;
    if (FDropped) {
        ListWheel(delta);
        return true;
    }
    if (!Focused() || !Enabled() || (shift & (ssAlt | ssCtrl))) return false;
    // Away from the user is up the list.
    StepSelection(-WheelNotches(delta));
    return true;
}

// [SECTION] Keys while the list is open, and type-ahead

bool TComboBox::FilterKey(uint16_t key, TShiftState shift) {
    const int last = FItems.Count() - 1;
    const int page = std::max(1, FRows - 1);
    if ((key == VK_F4 && !(shift & ssAlt)) || ((key == VK_DOWN || key == VK_UP) && (shift & ssAlt))) {
        Choose(FHot);
        return true;
    }
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
            if (Editable() && FEdit) {
                uint16_t k = key;
                FEdit->FieldKeyDown(k, shift);
                return true;
            }
            MoveHot(FHot < 0 ? 0 : FHot + (key == VK_LEFT ? -1 : 1));
            return true;
        case VK_UP: MoveHot(FHot < 0 ? 0 : FHot - 1); return true;
        case VK_DOWN: MoveHot(FHot < 0 ? 0 : FHot + 1); return true;
        case VK_PRIOR: MoveHot(FHot < 0 ? 0 : FHot - page); return true;
        case VK_NEXT: MoveHot(FHot < 0 ? 0 : FHot + page); return true;
        case VK_HOME:
        case VK_END:
            if (Editable() && FEdit) {
                uint16_t k = key;
                FEdit->FieldKeyDown(k, shift);
            } else {
                MoveHot(key == VK_HOME ? 0 : last);
            }
            return true;
        case VK_RETURN:
            if (FHot >= 0)
                Choose(FHot);
            else
                CloseUp();
            return true;
        case VK_ESCAPE: CloseUp(); return true;
        case VK_TAB:
        case VK_F4:
            // Focus moves and Alt+F4 go on once the list is shut.
            CloseUp();
            return false;
        default:
            if (Editable() && FEdit) {
                // The field goes on editing under the open list; its
                // characters come as text.
                uint16_t k = key;
                FEdit->FieldKeyDown(k, shift);
                return true;
            }
            if (const char c = TypedChar(key, shift)) TypeAhead(std::string_view(&c, 1));
            return true;
    }
}

void TComboBox::TypeAhead(std::string_view text) {
    if (text.empty() || FItems.Count() == 0) return;
    // Without a backend there is no clock, and all typing is one burst.
    IBackend* backend = Host().WindowBackend();
    const uint64_t now = backend ? backend->NowMs() : 0;
    if (FTyped.empty() || now - FTypedAt > kTypeAheadMs) FTyped.clear();
    FTypedAt = now;
    const bool first = FTyped.empty();
    FTyped.append(text);
    const int current = FDropped ? FHot : FItemIndex;
    // A first letter moves on from the current item, so that pressing it
    // again steps through the items it starts; more letters refine it.
    int found = FindTyped(first ? current + 1 : std::max(current, 0));
    if (found < 0 && !first && StartsWithFolded(text, std::string_view(FTyped).substr(0, text.size()))) {
        // The same letter again: step on to the next item it starts.
        bool same = true;
        for (size_t k = text.size(); k < FTyped.size() && same; k += text.size())
            same = FTyped.compare(k, text.size(), text) == 0;
        if (same) {
            FTyped.assign(text);
            found = FindTyped(current + 1);
        }
    }
    if (found < 0) return;
    if (FDropped)
        MoveHot(found);
    else if (found != FItemIndex) {
        FItemIndex = found;
        Invalidate();
        Change();
    }
}

int TComboBox::FindTyped(int from) const {
    const int n = FItems.Count();
    for (int k = 0; k < n; ++k) {
        const int i = ((from % n) + n + k) % n;
        if (StartsWithFolded(FItems.Strings(i), FTyped)) return i;
    }
    return -1;
}

// [SECTION] Mouse and scrolling in the open list

void TComboBox::ListWheel(int delta) { SetTop(FTopIndex - kWheelRows * WheelNotches(delta)); }

void TComboBox::ListMouse(TListMouse kind, TMouseButton button, TPoint p) {
    if (!FDropped || !FList) return;
    const bool inList = FList->ClientRect().Contains(p);
    const bool inScroll = HasScrollBar() && ScrollBarArea().Contains(p);

    switch (kind) {
        case TListMouse::Move:
            if (FThumbDrag) {
                const TRect sb = ScrollBarArea();
                const TRect th = ThumbRect();
                const int track = sb.Height() - 2 * ButtonWidth(this) - th.Height();
                const int maxTop = FItems.Count() - FRows;
                if (track > 0) {
                    const int pos = p.y - FThumbOffset - (sb.Top + ButtonWidth(this));
                    SetTop((pos * maxTop + track / 2) / track);
                }
            } else if (!FScrollPress) {
                const int i = ItemAt(p);
                if (i >= 0) MoveHot(i);
            }
            return;
        case TListMouse::Down:
            if (!inList) {
                CloseUp();
                return;
            }
            if (button != mbLeft) return;
            if (inScroll) {
                FScrollPress = true;
                const TRect sb = ScrollBarArea();
                const TRect th = ThumbRect();
                if (p.y < sb.Top + ButtonWidth(this))
                    SetTop(FTopIndex - 1);
                else if (p.y >= sb.Bottom - ButtonWidth(this))
                    SetTop(FTopIndex + 1);
                else if (p.y < th.Top)
                    SetTop(FTopIndex - FRows);
                else if (p.y >= th.Bottom)
                    SetTop(FTopIndex + FRows);
                else {
                    FThumbDrag = true;
                    FThumbOffset = p.y - th.Top;
                }
            } else if (const int i = ItemAt(p); i >= 0) {
                MoveHot(i);
            }
            return;
        case TListMouse::Up:
            if (button != mbLeft) return;
            if (FScrollPress) {
                FScrollPress = false;
                FThumbDrag = false;
                return;
            }
            // Releasing over an item chooses it, whether the press was on
            // the item or on the box that opened the list.
            if (const int i = ItemAt(p); i >= 0) Choose(i);
            return;
    }
}

void TComboBox::MoveHot(int i) {
    if (FItems.Count() == 0) return;
    i = std::clamp(i, 0, FItems.Count() - 1);
    if (i < FTopIndex) SetTop(i);
    if (i >= FTopIndex + FRows) SetTop(i - FRows + 1);
    if (i == FHot) return;
    FHot = i;
    if (FList) FList->Invalidate();
    AccessibleNotify(this, TAccChange::HotItem);
}

void TComboBox::SetTop(int top) {
    top = std::clamp(top, 0, std::max(0, FItems.Count() - FRows));
    if (top == FTopIndex) return;
    FTopIndex = top;
    if (FList) FList->Invalidate();
}

// [SECTION] Geometry of the open list

TRect TComboBox::ItemsArea() const {
    if (!FList) return TRect{};
    const int edge = ChromeScale();
    // The scroll bar takes the right side, or the left in a right-to-left box.
    const int bar = HasScrollBar() ? ButtonWidth(this) : 0;
    const bool mirrored = UseRightToLeftScrollBar();
    const int left = edge + (mirrored ? bar : 0);
    const int right = FList->Width() - edge - (mirrored ? 0 : bar);
    return Rect(std::min(left, std::max(edge, right)), edge, std::max(edge, right), edge + FRows * FItemHeight);
}

TRect TComboBox::ScrollBarArea() const {
    if (!FList) return TRect{};
    const int edge = ChromeScale();
    if (UseRightToLeftScrollBar())
        return Rect(edge, edge, std::max(edge, std::min(FList->Width() - edge, edge + ButtonWidth(this))),
                    FList->Height() - edge);
    return Rect(std::max(edge, FList->Width() - edge - ButtonWidth(this)), edge, FList->Width() - edge,
                FList->Height() - edge);
}

TRect TComboBox::ThumbRect() const {
    const TRect sb = ScrollBarArea();
    const int button = ButtonWidth(this);
    const int track = sb.Height() - 2 * button;
    const int n = FItems.Count();
    if (track <= 0 || n <= FRows) return TRect{};
    const int len = std::min(track, std::max(8 * ChromeScale(), track * FRows / n));
    const int maxTop = n - FRows;
    const int top = sb.Top + button + (track - len) * FTopIndex / maxTop;
    return Rect(sb.Left, top, sb.Right, top + len);
}

int TComboBox::ItemAt(TPoint p) const {
    const TRect a = ItemsArea();
    if (!a.Contains(p)) return -1;
    const int i = FTopIndex + (p.y - a.Top) / FItemHeight;
    return i < FItems.Count() ? i : -1;
}

// [SECTION] Painting

void TComboBox::DrawItem(TCanvas* c, int index, const TRect& r, bool selected) {
    c->FillSolidRect(r, selected ? clHighlight : Enabled() ? Color() : clBtnFace);
    if (index < 0 || index >= FItems.Count()) return;
    c->Font()->Assign(*Font());
    c->Font()->SetColor(!Enabled() ? clGrayText : selected ? clHighlightText : Font()->Color());
    c->Brush()->SetStyle(bsClear);
    const std::string& text = FItems.Strings(index);
    const int y = r.Top + (r.Height() - c->TextHeight(text)) / 2;
    // A right-to-left box puts an item that fits against its right side.
    const int left = r.Left + 2 * ChromeScale();
    const int x = UseRightToLeftAlignment() ? std::max(left, r.Right - 2 * ChromeScale() - c->TextWidth(text)) : left;
    c->TextRect(r, x, y, text, DT_END_ELLIPSIS);
}

void TComboBox::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const int s = ChromeScale();
    Frame3D(c, r, clBtnShadow, clBtnHighlight, s);
    Frame3D(c, r, cl3DDkShadow, cl3DLight, s);
    if (r.IsEmpty()) return;
    // The button stands at the right, or at the left in a right-to-left box.
    const bool mirrored = UseRightToLeftScrollBar();
    const TRect button = mirrored ? Rect(r.Left, r.Top, std::min(r.Right, r.Left + ButtonWidth(this)), r.Bottom)
                                  : Rect(std::max(r.Left, r.Right - ButtonWidth(this)), r.Top, r.Right, r.Bottom);
    const TRect field = mirrored ? Rect(button.Right, r.Top, r.Right, r.Bottom) : Rect(r.Left, r.Top, button.Left, r.Bottom);
    if (Editable() && FEdit) {
        FEdit->PaintField(c);
        if (!button.IsEmpty()) DrawArrowButton(c, button, true, FDropped, Enabled(), s);
        return;
    }
    c->FillSolidRect(field, Enabled() ? Color() : clBtnFace);
    TRect item = field;
    InflateRect(item, -s, -s);
    if (!item.IsEmpty()) {
        const bool focused = Focused() && Enabled();
        DrawItem(c, FItemIndex, item, focused);
        if (focused) DrawFocusRect(c, item, s);
    }
    if (!button.IsEmpty()) DrawArrowButton(c, button, true, FDropped, Enabled(), s);
}

void TComboBox::PaintList(TCanvas* c) {
    TRect r = FList->ClientRect();
    const int s = ChromeScale();
    Frame3D(c, r, clWindowText, clWindowText, s);
    c->FillSolidRect(r, Color());
    const TRect area = ItemsArea();
    for (int row = 0; row < FRows; ++row) {
        const int i = FTopIndex + row;
        if (i >= FItems.Count()) break;
        const TRect ir = Rect(area.Left, area.Top + row * FItemHeight, area.Right, area.Top + (row + 1) * FItemHeight);
        DrawItem(c, i, ir, i == FHot);
    }
    if (!HasScrollBar()) return;
    const TRect sb = ScrollBarArea();
    // The track is a checkerboard of highlight and face, as classic scroll
    // bars draw it, its squares s pixels wide.
    const int top = sb.Top + ButtonWidth(this), bottom = sb.Bottom - ButtonWidth(this);
    for (int y = top; y < bottom; ++y)
        for (int x = sb.Left; x < sb.Right; ++x)
            c->SetPixels(x, y, ((x / s + y / s) & 1) ? clBtnFace : clBtnHighlight);
    DrawArrowButton(c, Rect(sb.Left, sb.Top, sb.Right, std::min(sb.Bottom, top)), false, false, true, s);
    DrawArrowButton(c, Rect(sb.Left, std::max(sb.Top, bottom), sb.Right, sb.Bottom), true, false, true, s);
    const TRect th = ThumbRect();
    if (!th.IsEmpty()) {
        TRect t = th;
        Frame3D(c, t, cl3DLight, cl3DDkShadow, s);
        Frame3D(c, t, clBtnHighlight, clBtnShadow, s);
        c->FillSolidRect(t, clBtnFace);
    }
}

// [SECTION] Published properties

namespace {

constexpr TEnumIdent kComboStyleIdents[] = {{"csDropDown", csDropDown},
                                            {"csSimple", csSimple},
                                            {"csDropDownList", csDropDownList},
                                            {"csOwnerDrawFixed", csOwnerDrawFixed},
                                            {"csOwnerDrawVariable", csOwnerDrawVariable}};
constexpr TEnumType kComboStyleType{"TComboBoxStyle", kComboStyleIdents};

std::vector<std::string> ItemsOf(const TComboBox& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.Items()->Count(); ++i) out.push_back(c.Items()->Strings(i));
    return out;
}

void SetItemsOf(TComboBox& c, const std::vector<std::string>& items) {
    TStrings s;
    for (const std::string& item : items) s.Add(item);
    c.SetItems(&s);
}
}  // namespace

const TClassInfo& TComboBox::StaticClassInfo() {
    // A new combo box has a colour of its own, so ParentColor, off from the
    // start, has no default: left out, True would read back as False.
    static const TClassInfo info(TPublished<TComboBox>(&TWinControl::StaticClassInfo())
                                     .Publish("Anchors")
                                     .Publish("BiDiMode")
                                     .Publish("Color")
                                     .Publish("Constraints")
                                     .Publish("Enabled")
                                     .Publish("Font")
                                     .Publish("ParentBiDiMode")
                                     .Publish("ParentColor").NoDefault()
                                     .Publish("ParentFont")
                                     .Publish("ParentShowHint")
                                     .Publish("ShowHint")
                                     .Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, kComboStyleType)
                                     .Default(csDropDown)
                                     .Int("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight)
                                     .Range(1, kMaxItemHeight)
                                     .Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount)
                                     .Range(1, kMaxDropDownCount).Default(8)
                                     .Publish("TabOrder")
                                     .Publish("TabStop")
                                     .Override("TabStop").Default(true)
                                     .Publish("Visible")
                                     .Strings("Items", &ItemsOf, &SetItemsOf)
                                     .Int("ItemIndex", &TComboBox::ItemIndex,
                                          [](TComboBox& c, int i) {
                                              if (i >= c.Items()->Count())
                                                  throw std::out_of_range("item " + std::to_string(i) +
                                                                          " does not exist: the list has " +
                                                                          std::to_string(c.Items()->Count()));
                                              c.SetItemIndex(i);
                                          })
                                     .Range(-1, INT32_MAX).Default(-1).AfterOthers()
                                     // An editable box's Text says it, in the user's own case.
                                     .StoredIf([](const TComboBox& c) { return !c.Editable(); })
                                     // After Style and Items, which decide what it means.
                                     .Str("Text", &TComboBox::Text, &TComboBox::SetText).DefaultText("")
                                     .StoredIf(&TComboBox::Editable)
                                     .Event("OnChange", &TComboBox::OnChange)
                                     .Publish("OnEnter")
                                     .Publish("OnExit"));
    return info;
}

}  // namespace panelkit
