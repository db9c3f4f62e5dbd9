#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/controls/CustomControl.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A single-line edit: a sunken field of text the user types into, selects
/// with the mouse or the keyboard, and copies, cuts and pastes through the
/// clipboard. Long text scrolls sideways so that the caret stays in view.
/// An input method's unfinished composition shows underlined at the caret
/// and becomes text only when committed.
///
/// Text is UTF-8. The public positions (SelStart, SelLength, MaxLength)
/// count code points, as the platform's count characters; the accessible
/// text interface counts bytes, as it is declared. OnChange follows every
/// change of Text, the user's and the program's, but not a description's
/// while it loads.
class PANELKIT_API TEdit : public TCustomControl {
public:
    /// Creates an empty edit, owned (and freed) by owner; a tab stop.
    explicit TEdit(TComponent* owner);
    PANELKIT_CLASS(TEdit);

    /// The text, UTF-8.
    const std::string& Text() const { return FText; }
    /// Invalid UTF-8 becomes U+FFFD. MaxLength does not cut what a program
    /// sets. The undo history is cleared and the caret goes to the start.
    void SetText(const std::string& v);
    ///@{
    /// In code points; 0 is no limit. Typing and pasting stop at it, cut at
    /// a character boundary.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);
    ///@}
    ///@{
    /// The user cannot change the text; the caret, selection and Copy work.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    ///@}
    ///@{
    /// 0 shows the text; any other character is shown once per user-perceived
    /// character instead, and Copy and Cut are refused.
    char32_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t v);
    ///@}

    ///@{
    /// The selection, in code points; SetSelStart puts the caret there and
    /// selects nothing, SetSelLength selects from SelStart on.
    int SelStart() const;
    void SetSelStart(int v);
    ///@}
    ///@{
    /// The selection's length in code points; setting it selects from SelStart on.
    int SelLength() const;
    void SetSelLength(int v);
    ///@}
    /// The selected text.
    std::string SelText() const;
    /// Replaces the selection as a paste would (MaxLength and ReadOnly aside:
    /// the program may always write).
    void SetSelText(const std::string& v);
    /// Selects the whole text.
    void SelectAll();
    /// Deletes the selected text.
    void ClearSelection();
    ///@{
    /// The clipboard commands, as the keys (Ctrl+C, Ctrl+X, Ctrl+V) give them; Cut and Paste respect
    /// ReadOnly, Copy and Cut are refused with a PasswordChar.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    ///@}
    ///@{
    /// The user's edits can be undone and redone, a run of typing at a time; SetText clears the history.
    bool CanUndo() const { return FUndoPos > 0; }
    bool CanRedo() const { return FUndoPos < FUndo.size(); }
    void Undo();
    void Redo();
    ///@}

    /// The input method's pre-edit text now shown; empty when none.
    const std::string& CompositionText() const { return FPreedit; }

    /// Raised after the text changed (see the class).
    TNotifyEvent OnChange;

    TAccRole AccessibleRole() const override { return FPasswordChar ? TAccRole::PasswordText : TAccRole::Text; }
    TAccStates AccessibleStates() const override;
    bool AccessibleHasText() const override { return true; }
    std::string AccessibleText() const override;
    int AccessibleCaretOffset() const override;
    bool SetAccessibleCaretOffset(int offset) override;
    bool AccessibleTextSelection(int& start, int& end) const override;
    bool SetAccessibleTextSelection(int start, int end) override;
    bool AccessibleTextEditable() const override { return !FReadOnly && Enabled(); }
    bool ReplaceAccessibleText(int start, int end, std::string_view text) override;
    bool AccessibleTextCommand(TAccTextCommand cmd, int start, int end) override;

    void WndProc(TMessage& msg) override;
    void WMSetFocus(TMessage& msg) override;
    void WMKillFocus(TMessage& msg) override;
    void WMLButtonDown(TMessage& msg) override;
    void WMMButtonDown(TMessage& msg) override;
    void CMEnabledChanged(TMessage& msg) override;
    void CMVisibleChanged(TMessage& msg) override;
    void CMFontChanged(TMessage& msg) override;
    void CMBiDiModeChanged(TMessage& msg) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void BoundsChanged(const TRect& oldBounds) override;
    /// Raises OnChange unless a description is loading; the last thing any
    /// change does, so the handler may free the edit.
    virtual void Change();
    /// An edit may work inside another control (the combo box's field): that
    /// control then has the focus, the caret and text input, and the edit,
    /// without a parent of its own, paints onto it and takes the input the
    /// host passes on. Positions are the host's client coordinates.
    virtual TWinControl* EditHost() const { return const_cast<TEdit*>(this); }
    /// The field inside the frame: the background, with the text inset.
    virtual TRect FieldRect() const;
    /// The host's chrome scale.
    int Scale() const { return EditHost()->ChromeScale(); }
    /// Paints the field (background, text, selection) on the host's canvas.
    void PaintField(TCanvas* c);
    ///@{
    /// The host's mouse input in the field: a press places the caret (a double click selects a word), a drag
    /// selects, the middle button pastes the primary selection.
    void FieldMouseDown(TShiftState shift, int x, int clicks);
    void FieldMouseMove(int x);
    void FieldMouseUp();
    void FieldMiddleClick(int x);
    ///@}
    /// Sets key to 0 when it was used.
    void FieldKeyDown(uint16_t& key, TShiftState shift);
    ///@{
    /// A typed character (WM_CHAR), and an input method's composition (WM_IME_COMPOSITION).
    void HandleChar(char32_t cp);
    void HandleComposition(const TComposition& c);
    ///@}
    ///@{
    /// The host got the focus (byMouse: through a click) or lost it.
    void FocusEntered(bool byMouse);
    void FocusLeft();
    ///@}
    /// The caret and text input, made while the host has the focus.
    void AcquireInput();
    /// Gives the caret and text input up when the host loses the focus.
    void ReleaseInput();
    /// A drag selection is under way.
    bool Dragging() const { return FDragging; }

    /// The caret and the anchor in bytes.
    size_t CaretByte() const { return FCaret; }
    /// Sets the anchor and the caret, in bytes.
    void SetSelectionBytes(size_t anchor, size_t caret);
    /// Kinds of change, for the undo history: typing runs merge, the rest stand alone.
    enum class TEditKind : uint8_t { Typing, Paste, Delete, Other };
    /// What the last change of the text was.
    TEditKind LastEditKind() const { return FLastKind; }
    /// Replaces [begin, end) with text; false if nothing changed. Raises
    /// OnChange last.
    bool ReplaceRange(size_t begin, size_t end, std::string_view text, TEditKind kind);
    /// Appends text after a caret at the end, selected, as part of the typing
    /// that led to it; raises no OnChange (the caller is inside one).
    void AppendCompletion(std::string_view rest);

private:
    struct TUndoStep {
        size_t Pos = 0;
        std::string Removed;
        std::string Inserted;
        size_t CaretBefore = 0, AnchorBefore = 0;
        TEditKind Kind = TEditKind::Other;
    };
    /// A user-perceived character as laid out: bytes of the shown text with
    /// the composition in it, and the pixels it covers.
    struct TCell {
        size_t Begin = 0, End = 0;
        int Left = 0, Right = 0;
        bool RightToLeft = false;
    };

    size_t SelBegin() const { return std::min(FCaret, FAnchor); }
    size_t SelEnd() const { return std::max(FCaret, FAnchor); }
    bool Masked() const { return FPasswordChar != 0; }
    /// Moves the caret (extending from the anchor when extend), scrolls it
    /// into view, tells assistive technology.
    void MoveCaret(size_t to, bool extend);
    void SelectionChanged(size_t oldCaret, size_t oldAnchor);
    void OfferPrimary();
    /// The text typed, a paste: replaces the selection, within MaxLength.
    void InsertByUser(std::string_view text, TEditKind kind);
    void DeleteByUser(size_t begin, size_t end);
    void ApplyStep(const TUndoStep& step, bool undo);

    /// Geometry and layout.
    TRect TextArea() const;
    int TextTop() const;
    /// Where the layout's x = 0 lies in client coordinates.
    int TextOriginX();
    void EnsureLayout();
    void InvalidateLayout();
    /// The x of a position (bytes of the text) in layout pixels.
    int CaretX(size_t composedPos);
    size_t HitTest(int clientX);
    size_t ComposedPos(size_t textPos) const;
    void ScrollToCaret();
    void UpdateCaret();
    void EndComposition(bool cancelInputMethod);

    /// Text as assistive technology may see it: the mask's characters when
    /// masked.
    std::string Shown(std::string_view text) const;
    /// The accessible text's offsets (the mask's when masked).
    int ToAccessible(size_t textPos) const;
    bool FromAccessible(int offset, size_t& textPos) const;

    std::string FText;
    size_t FCaret = 0;
    size_t FAnchor = 0;
    int FMaxLength = 0;
    bool FReadOnly = false;
    char32_t FPasswordChar = 0;
    int FScroll = 0;

    std::vector<TUndoStep> FUndo;
    size_t FUndoPos = 0;
    bool FCoalesce = false;

    std::string FPreedit;
    size_t FPreeditAt = 0;
    size_t FPreeditCursor = 0;
    bool FComposing = false;

    bool FDragging = false;
    bool FDragWords = false;
    size_t FDragWordBegin = 0, FDragWordEnd = 0;
    int FClicks = 1;
    bool FMousePress = false;

    TEditKind FLastKind = TEditKind::Other;
    bool FLayoutValid = false;
    std::string FDisplay;
    std::vector<TCell> FCells;
    int FDisplayWidth = 0;
};

}  // namespace panelkit
