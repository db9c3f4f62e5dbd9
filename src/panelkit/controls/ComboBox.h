#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/controls/CustomControl.h>
#include <panelkit/core/Export.h>
#include <panelkit/core/Strings.h>

namespace panelkit {

class TComboEdit;
class TComboListBox;
class TPopupWindow;

/// csDropDown has a field the user types into, with the list's button at its
/// right; csSimple behaves the same (its list opens from the button too).
/// csDropDownList and the owner-draw styles are lists that cannot be edited;
/// the owner-draw styles draw each item as plain text.
enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

/// A drop-down list. Closed, it shows the selected item in a sunken field
/// with a button at the right; open, a list of DropDownCount rows of
/// ItemHeight pixels lies below the box (above it when there is no room
/// below) and takes all mouse and key input until it closes. The list is a
/// popup window of its own that may reach past the form, placed by the
/// screen's edges; where the backend has no popups it lies inside the form,
/// placed by the form's edges. While open the box holds its form's mouse
/// capture and keeps the focus, so that clicks anywhere and keys reach it.
/// OnChange reports only choices made by the user that change ItemIndex;
/// with an editable field, every change of its text by the user.
///
/// The editable field is an edit (TEdit) without a window of its own, which
/// the box paints and passes its input to: the box keeps the focus, the
/// caret and text input, so that it stays one tab stop and one control to
/// assistive technology (a combo box with the text interface).
class PANELKIT_API TComboBox : public TCustomControl {
public:
    /// Creates a combo box, owned (and freed) by owner; csDropDown style, no items.
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    PANELKIT_CLASS(TComboBox);

    ///@{
    /// The items the list shows; SetItems copies them. Changing the items keeps ItemIndex within them.
    TStrings* Items() { return &FItems; }
    const TStrings* Items() const { return &FItems; }
    void SetItems(const TStrings* items);
    ///@}
    ///@{
    /// -1 is no selection; out-of-range values select nothing.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int v);
    ///@}
    ///@{
    /// The selected item's text, empty without a selection; with an editable
    /// field, what it holds. Setting it in an editable box puts the text in
    /// the field and selects the item it equals (ignoring case), or none;
    /// otherwise it selects the item it equals, or none.
    std::string Text() const;
    void SetText(const std::string& v);
    ///@}
    /// Whether the style has a field the user types into.
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }
    ///@{
    /// The height of a row of the list, and how many rows the open list shows
    /// before it scrolls. Both clamp to 1..1000, the range a description
    /// stores; scaling a form up stops the rows at that height too.
    static constexpr int kMaxItemHeight = 1000;
    static constexpr int kMaxDropDownCount = 1000;
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int v);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int v);
    ///@}
    ///@{
    /// Whether the box has a field to type into (csDropDown, csSimple) or only a list (csDropDownList).
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle v);
    ///@}

    ///@{
    /// Whether the list is open; setting it opens or shuts the list.
    bool DroppedDown() const { return FDropped; }
    void SetDroppedDown(bool v);
    ///@}
    /// Where the open list lies, in the form's client coordinates (a popup
    /// list may lie partly outside the form); empty while closed.
    TRect DropDownRect() const;
    /// The popup window the open list shows in; null while it is inside the
    /// form (or closed before it ever opened as a popup).
    TPopupWindow* DropDownWindow() const { return FPopup; }
    ///@{
    /// The item highlighted in the open list, and the first one shown.
    int HotIndex() const { return FHot; }
    int TopIndex() const { return FTopIndex; }
    ///@}

    /// Raised when the user changes the selection or the typed text, not when code sets it.
    TNotifyEvent OnChange;

    /// Type-ahead in a list that cannot be edited: UTF-8 text typed while the
    /// box has the focus. Everything
    /// typed within a second is matched, ignoring case, against the start of
    /// the items, from the current one on; the first match is selected (or,
    /// with the list open, highlighted). Letter and digit keys arrive here too.
    void TypeAhead(std::string_view text);
    ///@{
    /// A combo box is named by its label (or AccessibleName), else by its
    /// selection, as screen readers expect; its list's items are selectable
    /// and selecting one is a user's choice.
    TAccRole AccessibleRole() const override { return TAccRole::ComboBox; }
    std::string AccessibleDefaultName() const override { return Text(); }
    TAccStates AccessibleStates() const override;
    int AccessibleActionCount() const override { return 1; }
    TAccAction AccessibleAction(int i) const override;
    bool DoAccessibleAction(int i) override;
    int AccessibleItemCount() const override { return FItems.Count(); }
    std::string AccessibleItem(int i) const override;
    int AccessibleItemIndex() const override { return FItemIndex; }
    int AccessibleHotItem() const override { return FDropped ? FHot : -1; }
    ///@}
    bool SelectAccessibleItem(int i) override;
    ///@{
    /// An editable box offers its field's text, as an edit does.
    bool AccessibleHasText() const override { return Editable(); }
    std::string AccessibleText() const override;
    int AccessibleCaretOffset() const override;
    bool SetAccessibleCaretOffset(int offset) override;
    bool AccessibleTextSelection(int& start, int& end) const override;
    bool SetAccessibleTextSelection(int start, int end) override;
    bool AccessibleTextEditable() const override;
    ///@}
    bool ReplaceAccessibleText(int start, int end, std::string_view text) override;
    bool AccessibleTextCommand(TAccTextCommand cmd, int start, int end) override;
    /// The editable field's selection, in code points as TEdit counts them.
    int SelStart() const;
    ///@{
    /// The selection's length, and the selected text.
    int SelLength() const;
    std::string SelText() const;
    ///@}

    /// An open list shuts when the box moves.
    void SetParent(TWinControl* parent) override;
    void WndProc(TMessage& msg) override;
    void WMSetFocus(TMessage& msg) override;
    void WMKillFocus(TMessage& msg) override;
    void WMLButtonDown(TMessage& msg) override;
    void WMMButtonDown(TMessage& msg) override;
    void CMFontChanged(TMessage& msg) override;
    void CMColorChanged(TMessage& msg) override;
    void CMEnabledChanged(TMessage& msg) override;
    void CMVisibleChanged(TMessage& msg) override;
    void CMCancelMode(TMessage& msg) override;

protected:
    void ChangeScale(int m, int d) override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    bool DoMouseWheel(TShiftState shift, int delta, TPoint screenPos) override;
    void Notification(TComponent* c, TOperation op) override;
    /// Raises OnChange; the handler may free the box.
    virtual void Change() {
        // A copy: the handler may free the box, and its own closure with it.
        const TNotifyEvent handler = OnChange;
        handler(this);
    }

private:
    friend class TComboListBox;
    friend class TComboEdit;

    /// The editable field, in client coordinates: inside the frame, left of
    /// the button.
    TRect EditFieldRect() const;
    /// The field's text changed, by the user or the program.
    void EditChanged();
    /// Selects item i (or none) as a user's step does, with the field's text
    /// following; raises OnChange when something changed.
    void SelectByUser(int i);
    /// Puts the text of item i (or nothing) in the field without OnChange.
    void ShowItemInField(int i);
    /// The first item equal to text, ignoring case, or -1.
    int ItemEqualTo(std::string_view text) const;

    int FindTyped(int from) const;

    void DropDown();
    void CloseUp();
    /// A choice by the user: selects i and raises OnChange if it changed.
    void Choose(int i);
    void ItemsChanged();
    /// The open list's mouse input, at a point in the list's client
    /// coordinates, whichever window it arrived in.
    enum class TListMouse : uint8_t { Move, Down, Up };
    void ListMouse(TListMouse kind, TMouseButton button, TPoint p);
    /// A point of this box's client area in the list's.
    TPoint ToList(int x, int y) const;
    void ListWheel(int delta);
    bool FilterKey(uint16_t key, TShiftState shift);
    void MoveHot(int i);
    /// Adds delta to the wheel's remainder; returns the whole notches taken.
    int WheelNotches(int delta);
    /// Selects by a user's step of n items (negative: towards the top).
    void StepSelection(int n);
    void SetTop(int top);
    int VisibleRows() const { return FRows; }
    bool HasScrollBar() const { return FItems.Count() > FRows; }
    /// Parts of the open list, in its own client coordinates.
    TRect ItemsArea() const;
    TRect ScrollBarArea() const;
    TRect ThumbRect() const;
    int ItemAt(TPoint listPoint) const;
    void PaintList(TCanvas* c);
    void DrawItem(TCanvas* c, int index, const TRect& r, bool selected);

    TStrings FItems;
    int FItemIndex = -1;
    int FItemHeight = 16;
    int FDropDownCount = 8;
    TComboBoxStyle FStyle = csDropDown;

    TComboListBox* FList = nullptr;
    TPopupWindow* FPopup = nullptr;
    bool FDropped = false;
    int FHot = -1;
    int FTopIndex = 0;
    int FRows = 0;
    bool FScrollPress = false;
    bool FThumbDrag = false;
    int FThumbOffset = 0;
    TComboEdit* FEdit = nullptr;
    bool FFieldByProgram = false;  ///< the program, not the user, writes the field
    int FClicks = 1;
    std::string FTyped;
    uint64_t FTypedAt = 0;
    int FWheelRest = 0;  ///< a high-resolution wheel's part of a notch
};

}  // namespace panelkit
