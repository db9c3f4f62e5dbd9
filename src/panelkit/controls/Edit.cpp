// Index of this file; each section begins with a line "// [SECTION] <name>":
//   Positions and text helpers
//   Construction and properties
//   Selection and the clipboard
//   Editing and the undo history
//   Layout, scrolling and the caret
//   Focus, text input and the input method
//   Mouse
//   Keys
//   Painting
//   Accessibility
//   Published properties

#include <panelkit/controls/Edit.h>
#include <panelkit/core/Published.h>

#include <panelkit/controls/Caret.h>
#include <panelkit/controls/Form.h>
#include <panelkit/graphics/Chrome.h>
#include <panelkit/graphics/internal/FontEngine.h>
#include <panelkit/graphics/internal/TextBoundaries.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

// [SECTION] Positions and text helpers

// Between the sunken frame and the text, in chrome pixels.
constexpr int kFrame = 2;
// Applied by TextArea() to the left and right sides only, and multiplied by Scale(), whereas
// kFrame is multiplied by ChromeScale() and taken off all four sides.
constexpr int kMargin = 1;

// Code points in s[0, pos).
int CodePointsBefore(std::string_view s, size_t pos) {
    // DecodeUtf8 moves i past the code point it reads, so one that merely starts before pos is
    // counted whole. With a two-byte letter at the start, pos 1 and pos 2 both give 1.
    int n = 0;
    for (size_t i = 0; i < pos && i < s.size(); ++n) DecodeUtf8(s, i);
    return n;
}

// The byte where code point n starts (the end past the last).
size_t ByteOfCodePoint(std::string_view s, int n) {
    // A zero or negative n gives 0 and a count past the end gives s.size(), so callers need not
    // check the upper range themselves.
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) DecodeUtf8(s, i);
    return i;
}

int CodePoints(std::string_view s) { return CodePointsBefore(s, s.size()); }

// Whether pos starts a code point of s (or is its end).
bool OnCodePoint(std::string_view s, size_t pos) {
    // UTF-8 continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. In a
    // two-byte letter followed by the end, positions 0 and 2 pass and position 1 does not.
    return pos <= s.size() && (pos == s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80);
}

// The longest start of text, cut between user-perceived characters, that
// holds at most `room` code points.
size_t FitCodePoints(std::string_view text, int room) {
    // `fit` moves forward by whole characters, so a base letter with a combining accent (two code
    // points) and a room of 1 yields 0 rather than a letter stripped of its accent.
    size_t fit = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t next = NextGraphemeBoundary(text, at);
        if (CodePointsBefore(text, next) > room) break;
        fit = at = next;
    }
    return fit;
}

// Counts the user-perceived characters that start before end; one that reaches across end still
// counts as a whole one.
int Graphemes(std::string_view s, size_t end) {
    int n = 0;
    for (size_t i = 0; i < end; ++n) i = NextGraphemeBoundary(s, i);
    return n;
}

// The reverse of Graphemes(): the byte where character n starts, or the end of s when it has fewer
// characters.
size_t ByteOfGrapheme(std::string_view s, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) i = NextGraphemeBoundary(s, i);
    return i;
}

}  // namespace

// [SECTION] Construction and properties

TEdit::TEdit(TComponent* owner) : TCustomControl(owner) {
    // A click only places the caret; OnClick is still raised.
    SetControlStyle(static_cast<TControlStyle>(ControlStyle() & ~csSetCaption));
    SetBounds(0, 0, 121, 21);
    SetParentColor(false);
    SetColor(clWindow);
    // TabStop, the cursor and the ParentColor setting tie in with the defaults declared in
    // StaticClassInfo(). Change a value in both places, or the declared default will no longer
    // describe a new edit.
    SetTabStop(true);
    SetCursor(crIBeam);
}

void TEdit::SetText(const std::string& v) {
    // Cleaned before anything else, because positions are byte offsets that must fall on code
    // points, and because the comparison with FText below has to be made on the text that would be
    // stored. Neither read-only nor MaxLength restricts the program here.
    std::string text = IsValidUtf8(v) ? v : ToValidUtf8(v);
    if (FComposing) EndComposition(true);
    FUndo.clear();
    FUndoPos = 0;
    FCoalesce = false;
    // Setting the same text still drops the undo history and puts the caret at the start, but
    // raises no OnChange and announces no text change.
    if (text == FText) {
        SetSelectionBytes(0, 0);
        return;
    }
    const std::string old = std::move(FText);
    FText = std::move(text);
    FCaret = FAnchor = 0;
    FLastKind = TEditKind::Other;
    FScroll = 0;
    InvalidateLayout();
    UpdateCaret();
    // The old text is announced as removed through Shown(), so a masked field reports mask
    // characters and not its content. Change() comes after all of this because its handler may
    // free the edit.
    AccessibleTextNotify(EditHost(), TAccTextChange::Deleted, 0, Shown(old));
    AccessibleTextNotify(EditHost(), TAccTextChange::Inserted, 0, AccessibleText());
    Change();
}

// InsertByUser() applies the limit when it is above 0, so 0 means unlimited. Text already in the
// field is not shortened when the limit drops below its length.
void TEdit::SetMaxLength(int v) { FMaxLength = std::max(0, v); }

void TEdit::SetReadOnly(bool v) {
    if (v == FReadOnly) return;
    FReadOnly = v;
    // HandleComposition() ignores updates once the field is read-only, so a composition left open
    // would stay on display with nothing to finish it.
    if (v && FComposing) EndComposition(true);
    AccessibleNotify(this, TAccChange::State);
}

void TEdit::SetPasswordChar(char32_t v) {
    // Surrogates and values above 0x10FFFF are no characters that UTF-8 can encode, and the mask
    // is written with AppendUtf8 in several places.
    if (v >= 0x110000 || (v >= 0xD800 && v <= 0xDFFF)) v = kReplacementChar;
    if (v == FPasswordChar) return;
    FPasswordChar = v;
    InvalidateLayout();
    UpdateCaret();
    AccessibleNotify(this, TAccChange::State);
}

void TEdit::Change() {
    // Setting properties while the component is being loaded must not look like an edit to the
    // handler.
    if (ComponentState() & csLoading) return;
    // A copy: the handler may free the edit, and its own closure with it.
    const TNotifyEvent handler = OnChange;
    // Nothing may touch the edit after this call. SetText(), ReplaceRange() and ApplyStep()
    // therefore make Change() their last step.
    handler(this);
}

void TEdit::BoundsChanged(const TRect& oldBounds) {
    TCustomControl::BoundsChanged(oldBounds);
    // A move without a change of size leaves the text area as wide as it was, so the scroll
    // position can stay.
    if (oldBounds.Width() != Width() || oldBounds.Height() != Height()) {
        // Scrolled afresh for the new width, the caret still in view.
        FScroll = 0;
        ScrollToCaret();
        UpdateCaret();
    }
}

// [SECTION] Selection and the clipboard

int TEdit::SelStart() const { return CodePointsBefore(FText, SelBegin()); }

// Positions are stored in bytes but published in code points: a selection over two letters of two
// bytes each has a length of 2, not 4.
int TEdit::SelLength() const { return CodePointsBefore(FText, SelEnd()) - SelStart(); }

void TEdit::SetSelStart(int v) {
    // Collapses any selection, so a caller that wants a range sets SelStart first and SelLength
    // after it.
    const size_t at = ByteOfCodePoint(FText, std::max(0, v));
    SetSelectionBytes(at, at);
}

void TEdit::SetSelLength(int v) {
    // The start of the selection stays and becomes the anchor, and the caret goes to the new end,
    // even if the selection was made backwards before.
    const size_t begin = SelBegin();
    const size_t end = ByteOfCodePoint(FText, SelStart() + std::max(0, v));
    SetSelectionBytes(begin, end);
}

std::string TEdit::SelText() const { return FText.substr(SelBegin(), SelEnd() - SelBegin()); }

void TEdit::SetSelText(const std::string& v) {
    const std::string text = IsValidUtf8(v) ? v : ToValidUtf8(v);
    if (FComposing) EndComposition(true);
    // Goes straight to ReplaceRange() and not through InsertByUser(), so the program can write to
    // a read-only field and past MaxLength. The change can be undone and forms a step of its own.
    FCoalesce = false;
    ReplaceRange(SelBegin(), SelEnd(), text, TEditKind::Paste);
}

void TEdit::SelectAll() {
    SetSelectionBytes(0, FText.size());
    OfferPrimary();
}

void TEdit::ClearSelection() {
    if (SelBegin() == SelEnd()) return;
    // Unlike DeleteByUser(), this does not look at FReadOnly: it is the program's way to remove
    // the selection, still recorded for undo.
    FCoalesce = false;
    ReplaceRange(SelBegin(), SelEnd(), {}, TEditKind::Delete);
}

void TEdit::CopyToClipboard() {
    if (Masked() || SelBegin() == SelEnd()) return;
    Clipboard()->SetAsText(SelText());
}

void TEdit::CutToClipboard() {
    // Checked before the clipboard is written, so a refused cut leaves the clipboard as it was.
    if (Masked() || FReadOnly || SelBegin() == SelEnd()) return;
    Clipboard()->SetAsText(SelText());
    DeleteByUser(SelBegin(), SelEnd());
}

void TEdit::PasteFromClipboard() {
    if (FReadOnly) return;
    const std::string text = Clipboard()->AsText();
    // An empty clipboard must leave the selection alone instead of replacing it with nothing.
    if (!text.empty()) InsertByUser(text, TEditKind::Paste);
}

void TEdit::SetSelectionBytes(size_t anchor, size_t caret) {
    anchor = std::min(anchor, FText.size());
    caret = std::min(caret, FText.size());
    // Positions inside a code point go to its start.
    while (anchor > 0 && !OnCodePoint(FText, anchor)) --anchor;
    while (caret > 0 && !OnCodePoint(FText, caret)) --caret;
    // A call that changes nothing returns before FCoalesce is reset, so it does not split a run of
    // typing into two undo steps.
    if (anchor == FAnchor && caret == FCaret) return;
    const size_t oldCaret = FCaret, oldAnchor = FAnchor;
    FAnchor = anchor;
    FCaret = caret;
    // The caret has really moved, so the next typed character starts a new undo step.
    FCoalesce = false;
    SelectionChanged(oldCaret, oldAnchor);
}

void TEdit::MoveCaret(size_t to, bool extend) {
    // When extending, the anchor stays and the caret alone moves, so going back past the anchor
    // turns the selection round instead of losing it.
    SetSelectionBytes(extend ? FAnchor : to, to);
    if (extend) OfferPrimary();
}

void TEdit::SelectionChanged(size_t oldCaret, size_t oldAnchor) {
    // The old positions are needed because a selection that has just vanished must be repainted
    // and announced as well as one that has just appeared.
    const bool hadSelection = oldCaret != oldAnchor;
    // Scrolling comes before UpdateCaret(), since the caret's place on screen is worked out from
    // FScroll.
    ScrollToCaret();
    UpdateCaret();
    if (hadSelection || FCaret != FAnchor) Invalidate();
    if (oldCaret != FCaret) AccessibleTextNotify(EditHost(), TAccTextChange::CaretMoved, ToAccessible(FCaret));
    if (hadSelection || FCaret != FAnchor) AccessibleTextNotify(EditHost(), TAccTextChange::SelectionChanged, ToAccessible(FCaret));
}

void TEdit::OfferPrimary() {
    // As X11 programs do, whatever is selected is offered for a middle
    // click elsewhere; a masked text never leaves the field.
    if (Masked() || FCaret == FAnchor) return;
    PrimarySelection()->SetAsText(SelText());
}

// [SECTION] Editing and the undo history

bool TEdit::ReplaceRange(size_t begin, size_t end, std::string_view text, TEditKind kind) {
    // Out-of-range positions are pulled into the text, and an end before begin becomes begin,
    // which turns the call into a plain insertion. Both must already lie on code point starts, as
    // no check for that is made here.
    begin = std::min(begin, FText.size());
    end = std::clamp(end, begin, FText.size());
    if (begin == end && text.empty()) return false;
    // The step is filled in while FText, FCaret and FAnchor still hold the state that an undo has
    // to bring back, selection included.
    TUndoStep step;
    step.Pos = begin;
    step.Removed = FText.substr(begin, end - begin);
    step.Inserted = std::string(text);
    step.CaretBefore = FCaret;
    step.AnchorBefore = FAnchor;
    step.Kind = kind;
    // A run of typing is one step, until the caret moves or something else
    // is done; anything after an undo forgets what was undone.
    FUndo.resize(FUndoPos);
    // Looked up after the resize, so it is the last step still in effect and not one that was
    // undone.
    TUndoStep* last = FUndo.empty() ? nullptr : &FUndo.back();
    // Typing joins the last step only when it continues exactly where that one ends. With a step
    // at Pos 5 holding "ab", a "c" typed at 7 makes it "abc". Typing over a selection removes
    // something, so it starts a new step, which later characters may then join.
    if (kind == TEditKind::Typing && FCoalesce && last && last->Kind == TEditKind::Typing && step.Removed.empty() &&
        last->Pos + last->Inserted.size() == begin) {
        last->Inserted += step.Inserted;
    } else {
        FUndo.push_back(std::move(step));
    }
    FUndoPos = FUndo.size();

    // A separate copy for the announcement below, because `step` may have been moved into FUndo by
    // now.
    const std::string removed = FText.substr(begin, end - begin);
    FText.replace(begin, end - begin, text);
    const size_t oldCaret = FCaret;
    FCaret = FAnchor = begin + text.size();
    // Opens or closes the run for the next call: after typing the next character may join, after a
    // paste or a deletion it may not.
    FCoalesce = kind == TEditKind::Typing;
    FLastKind = kind;
    InvalidateLayout();
    ScrollToCaret();
    UpdateCaret();
    // Converted against the new text, which is fine since the bytes before begin are the same in
    // both.
    if (!removed.empty()) AccessibleTextNotify(EditHost(), TAccTextChange::Deleted, ToAccessible(begin), Shown(removed));
    if (!text.empty()) AccessibleTextNotify(EditHost(), TAccTextChange::Inserted, ToAccessible(begin), Shown(text));
    if (oldCaret != FCaret) AccessibleTextNotify(EditHost(), TAccTextChange::CaretMoved, ToAccessible(FCaret));
    Change();
    return true;
}

void TEdit::AppendCompletion(std::string_view rest) {
    // A completion is offered only with the caret at the very end and nothing selected; anywhere
    // else it would be put in the wrong place or disturb a selection.
    if (rest.empty() || FCaret != FText.size() || FCaret != FAnchor) return;
    // The caret stays here while the anchor goes to the new end, leaving the completion selected.
    // After "Par" is completed with "is", the caret is at 3 and the anchor at 5, so the next typed
    // character replaces "is".
    const size_t at = FText.size();
    FText += rest;
    // The completion belongs to the typing that brought it: one undo step.
    if (FUndoPos > 0 && FUndoPos == FUndo.size() && FUndo.back().Kind == TEditKind::Typing &&
        FUndo.back().Pos + FUndo.back().Inserted.size() == at)
        FUndo.back().Inserted += rest;
    else {
        // Without a matching typing step the completion gets a step of its own, and as with any
        // new step the undone ones beyond FUndoPos are dropped first.
        FUndo.resize(FUndoPos);
        FUndo.push_back(TUndoStep{at, {}, std::string(rest), at, at, TEditKind::Other});
        FUndoPos = FUndo.size();
    }
    // The next character replaces the selected completion, and that replacement is an undo step by
    // itself. OnChange is not raised by this method.
    FCoalesce = false;
    FAnchor = FText.size();
    InvalidateLayout();
    ScrollToCaret();
    UpdateCaret();
    AccessibleTextNotify(EditHost(), TAccTextChange::Inserted, ToAccessible(at), Shown(rest));
    AccessibleTextNotify(EditHost(), TAccTextChange::SelectionChanged, ToAccessible(FCaret));
}

void TEdit::InsertByUser(std::string_view text, TEditKind kind) {
    if (FReadOnly) return;
    std::string clean = IsValidUtf8(text) ? std::string(text) : ToValidUtf8(text);
    // A single line: line breaks pasted in become spaces, other controls
    // characters go.
    std::string line;
    line.reserve(clean.size());
    for (size_t i = 0; i < clean.size();) {
        const size_t at = i;
        const char32_t cp = DecodeUtf8(clean, i);
        // The carriage return of a CR LF pair is skipped and the line feed gives the space, so a
        // Windows line break becomes one space and not two.
        if (cp == '\r' && i < clean.size() && clean[i] == '\n') continue;
        if (cp == '\r' || cp == '\n' || cp == '\t') line += ' ';
        else if (cp >= 0x20 && cp != 0x7F) line.append(clean, at, i - at);
    }
    const size_t begin = SelBegin(), end = SelEnd();
    if (FMaxLength > 0) {
        // Counts what stays once the selection is replaced. With MaxLength 10, a text of 8 code
        // points and 3 of them selected, 5 are kept and 5 may come in.
        const int kept = CodePoints(FText) - CodePointsBefore(FText, end) + CodePointsBefore(FText, begin);
        line.resize(FitCodePoints(line, std::max(0, FMaxLength - kept)));
    }
    if (line.empty() && begin == end) return;
    // A typed character that was filtered out or found no room leaves the selection standing. A
    // paste goes on from here and still removes the selection it was to replace.
    if (line.empty() && kind == TEditKind::Typing) return;
    ReplaceRange(begin, end, line, kind);
}

void TEdit::DeleteByUser(size_t begin, size_t end) {
    // An empty range is normal here: Backspace at the start or Delete at the end of the text asks
    // for one, and it must not create an undo step.
    if (FReadOnly || begin >= end) return;
    FCoalesce = false;
    ReplaceRange(begin, end, {}, TEditKind::Delete);
}

void TEdit::ApplyStep(const TUndoStep& step, bool undo) {
    // Undo takes out what was inserted and puts back what was removed; redo does the opposite. For
    // Pos 2, Removed "xy" and Inserted "abc", undo replaces three bytes at 2 with "xy". This holds
    // because steps are applied strictly in order, so FText is just as the step left it or found
    // it.
    const std::string_view out = undo ? step.Inserted : step.Removed;
    const std::string_view in = undo ? step.Removed : step.Inserted;
    const std::string removed(out);
    FText.replace(step.Pos, out.size(), in);
    if (undo) {
        // Undo brings back the selection as it was before the edit; redo leaves a bare caret after
        // the inserted text, as the edit itself did.
        FAnchor = std::min(step.AnchorBefore, FText.size());
        FCaret = std::min(step.CaretBefore, FText.size());
    } else {
        FCaret = FAnchor = step.Pos + in.size();
    }
    FCoalesce = false;
    FLastKind = TEditKind::Other;
    InvalidateLayout();
    ScrollToCaret();
    UpdateCaret();
    Invalidate();
    if (!removed.empty()) AccessibleTextNotify(EditHost(), TAccTextChange::Deleted, ToAccessible(step.Pos), Shown(removed));
    if (!in.empty()) AccessibleTextNotify(EditHost(), TAccTextChange::Inserted, ToAccessible(step.Pos), Shown(in));
    AccessibleTextNotify(EditHost(), TAccTextChange::CaretMoved, ToAccessible(FCaret));
    // The handler may set Text, which clears FUndo and with it the step referred to here, so
    // nothing after this may use `step`.
    Change();
}

void TEdit::Undo() {
    if (!CanUndo() || FReadOnly) return;
    if (FComposing) EndComposition(true);
    // FUndoPos is the number of steps in effect: those below it can be undone, those from it
    // onwards redone. It is moved before ApplyStep() so that an OnChange handler that edits the
    // text finds the history in its new state.
    --FUndoPos;
    ApplyStep(FUndo[FUndoPos], true);
}

void TEdit::Redo() {
    if (!CanRedo() || FReadOnly) return;
    if (FComposing) EndComposition(true);
    ++FUndoPos;
    ApplyStep(FUndo[FUndoPos - 1], false);
}

// [SECTION] Layout, scrolling and the caret

TRect TEdit::FieldRect() const {
    TRect r = ClientRect();
    const int s = ChromeScale();
    InflateRect(r, -kFrame * s, -kFrame * s);
    return r;
}

TRect TEdit::TextArea() const {
    TRect r = FieldRect();
    InflateRect(r, -kMargin * Scale(), 0);
    // In a very small control the insets would cross over; an empty area keeps the widths computed
    // from it from going negative.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

int TEdit::TextTop() const {
    const TRect area = TextArea();
    const int h = Font()->Face().LineHeight();
    // Centred, but never above the field when the font outgrows it.
    return area.Top + std::max(0, (area.Height() - h) / 2);
}

void TEdit::InvalidateLayout() {
    // The cells are not rebuilt here but by EnsureLayout() when next needed, so several changes in
    // a row cost one layout.
    FLayoutValid = false;
    Invalidate();
}

size_t TEdit::ComposedPos(size_t textPos) const {
    // Maps an offset in FText to one in the text with the composition in it. With FPreeditAt 3 and
    // two bytes composed, 4 becomes 6 while 3 stays 3, in front of the composition.
    return FComposing && textPos > FPreeditAt ? textPos + FPreedit.size() : textPos;
}

void TEdit::EnsureLayout() {
    if (FLayoutValid) return;
    FLayoutValid = true;
    // The text as shown: the composition sits in it at its place.
    std::string& composed = FDisplay;
    // FCells keeps offsets into this composed text, not into FText. The two agree only while
    // nothing is being composed, hence ComposedPos().
    composed.assign(FText, 0, FComposing ? FPreeditAt : FText.size());
    if (FComposing) {
        composed += FPreedit;
        composed.append(FText, FPreeditAt, std::string::npos);
    }
    FCells.clear();
    const FontFace& face = Font()->Face();
    if (Masked()) {
        // One mask character per user-perceived character; the cells keep
        // the bytes of the real text so that positions map straight back.
        std::string mask;
        AppendUtf8(mask, FPasswordChar);
        const int w = face.TextWidth(mask);
        int x = 0;
        for (size_t at = 0; at < composed.size();) {
            const size_t next = NextGraphemeBoundary(composed, at);
            FCells.push_back(TCell{at, next, x, x + w, false});
            x += w;
            at = next;
        }
        FDisplayWidth = x;
        // Swapped for the mask only after the cells were cut from the real text. FDisplay is what
        // gets painted from here on, while the cells still carry the offsets of the real
        // characters.
        const size_t n = FCells.size();
        composed.clear();
        for (size_t i = 0; i < n; ++i) composed += mask;
        return;
    }
    const TextLayout& layout = face.Layout(composed);
    FDisplayWidth = layout.Width;
    // A cluster may hold several user-perceived characters (a ligature);
    // they share its width evenly, from its leading edge.
    for (const TextCluster& cl : layout.Clusters) {
        int n = 0;
        for (size_t at = cl.Begin; at < cl.End; at = NextGraphemeBoundary(composed, at)) ++n;
        // The divisions below need at least one part.
        n = std::max(n, 1);
        int k = 0;
        for (size_t at = cl.Begin; at < cl.End; ++k) {
            // Keeps a character that reaches past the cluster from running into the next one, so
            // each cell belongs to a single cluster.
            const size_t next = std::min<size_t>(NextGraphemeBoundary(composed, at), cl.End);
            const int w = cl.Right - cl.Left;
            // Multiplying before dividing makes neighbours share an edge with no gap lost to
            // rounding: a width of 15 for two characters gives 0 to 7 and 7 to 15.
            int a = cl.Left + w * k / n, b = cl.Left + w * (k + 1) / n;
            // Right to left, the first character takes the rightmost share. The same width of 15
            // gives it the last 7 pixels and the second one the 8 before them.
            if (cl.RightToLeft) {
                a = cl.Right - w * (k + 1) / n;
                b = cl.Right - w * k / n;
            }
            FCells.push_back(TCell{at, next, a, b, cl.RightToLeft});
            at = next;
        }
    }
}

int TEdit::CaretX(size_t pos) {
    EnsureLayout();
    if (FCells.empty()) return 0;
    // Before the character that starts there (its leading edge); at the
    // end, after the last one.
    for (const TCell& c : FCells)
        if (c.Begin == pos) return c.RightToLeft ? c.Right : c.Left;
    // Reached when no character starts at pos, as at the end of the text. The trailing edge is the
    // left one for a right-to-left character.
    for (const TCell& c : FCells)
        if (c.End == pos) return c.RightToLeft ? c.Left : c.Right;
    // Inside a cell (a position a grapheme does not end at): its start.
    for (const TCell& c : FCells)
        if (pos > c.Begin && pos < c.End) return c.RightToLeft ? c.Right : c.Left;
    return FDisplayWidth;
}

int TEdit::TextOriginX() {
    EnsureLayout();
    const TRect area = TextArea();
    // Text that fits a right-to-left box stands against its right side, the
    // caret's room after it.
    const int room = area.Width() - Scale() - FDisplayWidth;
    // `room` already leaves out the caret's width. In an area 100 wide at scale 1, text of 60
    // starts 39 in and ends at 99, with one pixel left for the caret. Otherwise the text starts at
    // the left, shifted by the scroll.
    if (room > 0 && EditHost()->UseRightToLeftAlignment()) return area.Left + room;
    return area.Left - FScroll;
}

size_t TEdit::HitTest(int clientX) {
    EnsureLayout();
    // From here on x is measured from the start of the text, as the cells are. The result is an
    // offset into the composed text, so FieldMouseDown() and FieldMiddleClick() end a composition
    // before they ask.
    const int x = clientX - TextOriginX();
    if (FCells.empty()) return 0;
    // The cells are in text order, which mixed directions make differ from the order on screen, so
    // the outermost ones have to be searched for.
    const TCell* leftmost = &FCells.front();
    const TCell* rightmost = &FCells.front();
    for (const TCell& c : FCells) {
        if (x >= c.Left && x < c.Right) {
            // The nearer edge, in the cell's own direction.
            const bool leftHalf = 2 * (x - c.Left) < c.Right - c.Left;
            // In a left-to-right cell the left half means before the character; in a right-to-left
            // cell it means after it, and the inequality swaps the two.
            return leftHalf != c.RightToLeft ? c.Begin : c.End;
        }
        if (c.Left < leftmost->Left) leftmost = &c;
        if (c.Right > rightmost->Right) rightmost = &c;
    }
    // A click beside the text goes to the outer edge of the nearest cell, which for a
    // right-to-left one on the left is its end.
    if (x < leftmost->Left) return leftmost->RightToLeft ? leftmost->End : leftmost->Begin;
    return rightmost->RightToLeft ? rightmost->Begin : rightmost->End;
}

void TEdit::ScrollToCaret() {
    const int width = TextArea().Width();
    const int caretW = Scale();
    const int x = CaretX(ComposedPos(FComposing ? FPreeditAt + FPreeditCursor : FCaret));
    const int old = FScroll;
    if (FDisplayWidth + caretW <= width) {
        FScroll = 0;
    } else {
        // Scrolls just far enough to show the caret. In an area 100 wide with a caret of 1, an x
        // of 150 gives a scroll of 51; an x already in view changes nothing.
        if (x < FScroll) FScroll = x;
        if (x + caretW > FScroll + width) FScroll = x + caretW - width;
        // No empty room after the end while the text could fill it.
        FScroll = std::clamp(FScroll, 0, std::max(0, FDisplayWidth + caretW - width));
    }
    if (FScroll != old) Invalidate();
}

void TEdit::UpdateCaret() {
    // The caret is shared between controls, so an edit that does not own it must not move it. This
    // also lets the callers above run without checking the focus.
    if (CaretState().Owner != EditHost()) return;
    const size_t pos = FComposing ? FPreeditAt + FPreeditCursor : ComposedPos(FCaret);
    SetCaretPos(TextOriginX() + CaretX(pos), TextTop());
}

// [SECTION] Focus, text input and the input method

void TEdit::WndProc(TMessage& msg) {
    switch (msg.Msg) {
        // The message carries one whole code point and stops here, so it does not reach the
        // inherited handler.
        case WM_CHAR: HandleChar(static_cast<char32_t>(msg.WParam)); return;
        case WM_IME_COMPOSITION:
            if (msg.LParam) HandleComposition(*reinterpret_cast<const TComposition*>(msg.LParam));
            return;
        default: TCustomControl::WndProc(msg);
    }
}

void TEdit::WMSetFocus(TMessage& msg) {
    // FMousePress is set by the button handlers around the press, and tells FocusEntered() whether
    // to select the whole text or leave the caret to the click.
    FocusEntered(FMousePress);
    // OnEnter may free the edit: the last thing.
    TCustomControl::WMSetFocus(msg);
}

void TEdit::WMKillFocus(TMessage& msg) {
    FocusLeft();
    // OnExit may free the edit: the last thing.
    TCustomControl::WMKillFocus(msg);
}

void TEdit::FocusEntered(bool byMouse) {
    // Reached by the keyboard or the program, the whole text is selected, as
    // a dialog's fields are; a press places the caret itself.
    if (!byMouse) SetSelectionBytes(0, FText.size());
    AcquireInput();
}

void TEdit::FocusLeft() {
    ReleaseInput();
    FDragging = false;
    // The selection is painted only with the focus, so it has to be wiped from the screen now,
    // though FAnchor and FCaret keep it.
    Invalidate();
}

void TEdit::AcquireInput() {
    TWinControl* host = EditHost();
    // A caret already owned is left as it is, so calling this again neither makes a new one nor
    // starts text input twice.
    if (!host->Enabled() || !host->Showing() || CaretState().Owner == host) return;
    // Made, scrolled into view and placed before it is shown, so that it does not appear at a
    // stale position first.
    CreateCaret(host, Scale(), Font()->Face().LineHeight());
    ScrollToCaret();
    UpdateCaret();
    ShowCaret(host);
    StartTextInput(host);
}

void TEdit::ReleaseInput() {
    // Comes first, while the caret still exists, because ending the composition repositions it,
    // and before text input is stopped for the host.
    if (FComposing) EndComposition(true);
    DestroyCaret(EditHost());
    StopTextInput(EditHost());
}

void TEdit::CMEnabledChanged(TMessage& msg) {
    TCustomControl::CMEnabledChanged(msg);
    // Kept focused while disabled, it takes the caret back when enabled.
    if (!Enabled())
        ReleaseInput();
    else if (Focused())
        AcquireInput();
    Invalidate();
}

void TEdit::CMVisibleChanged(TMessage& msg) {
    TCustomControl::CMVisibleChanged(msg);
    if (!Visible())
        ReleaseInput();
    else if (Focused())
        AcquireInput();
}

void TEdit::CMBiDiModeChanged(TMessage& msg) {
    TCustomControl::CMBiDiModeChanged(msg);
    // The text may now stand against the other side.
    UpdateCaret();
}

void TEdit::CMFontChanged(TMessage& msg) {
    TCustomControl::CMFontChanged(msg);
    // The cell widths were measured with the old font, so they must be rebuilt before the caret is
    // placed again below.
    InvalidateLayout();
    TWinControl* host = EditHost();
    if (CaretState().Owner == host) {
        // A new height: the caret is made again.
        CreateCaret(host, Scale(), Font()->Face().LineHeight());
        ScrollToCaret();
        UpdateCaret();
        ShowCaret(host);
    }
}

void TEdit::EndComposition(bool cancelInputMethod) {
    if (!FComposing) return;
    // Cleared before the input method is told, so that a nested call returns at once. Callers pass
    // true when the edit itself breaks off, and false when the input method has already finished.
    FComposing = false;
    FPreedit.clear();
    FPreeditCursor = 0;
    // The input method forgets what it had; nothing of it was ever text.
    if (cancelInputMethod) CancelComposition(EditHost());
    InvalidateLayout();
    ScrollToCaret();
    UpdateCaret();
}

void TEdit::HandleComposition(const TComposition& c) {
    if (FReadOnly || !EditHost()->Enabled()) return;
    // A null text or a negative length counts as empty, and an empty composition is the sign that
    // it has ended.
    const std::string_view text(c.Text ? c.Text : "", c.Text ? static_cast<size_t>(std::max(0, c.Length)) : 0);
    if (text.empty()) {
        EndComposition(false);
        return;
    }
    if (!FComposing) {
        // The composition takes the selection's place when it starts.
        const TComponentTracker alive(this);
        // Removing the selection is an ordinary edit with its own undo step, and it raises
        // OnChange. The handler may free the edit, which is why the tracker is asked before any
        // member is used again.
        if (SelBegin() != SelEnd()) DeleteByUser(SelBegin(), SelEnd());
        if (alive.Deleted()) return;
        FComposing = true;
        FPreeditAt = FCaret;
    }
    FPreedit = IsValidUtf8(text) ? std::string(text) : ToValidUtf8(text);
    // Limited after the text was cleaned, since cleaning can change its length. The cursor is
    // taken as a byte offset into the composition.
    FPreeditCursor = std::min(static_cast<size_t>(std::max(0, c.Cursor)), FPreedit.size());
    InvalidateLayout();
    ScrollToCaret();
    UpdateCaret();
}

void TEdit::HandleChar(char32_t cp) {
    if (!EditHost()->Enabled()) return;
    // A commit ends the composition first; the committed text comes as
    // these characters.
    if (FComposing) EndComposition(false);
    // Control codes such as backspace (8) or delete (127) are not text; deleting is done in
    // FieldKeyDown().
    if (FReadOnly || cp < 0x20 || cp == 0x7F) return;
    std::string s;
    AppendUtf8(s, cp);
    InsertByUser(s, TEditKind::Typing);
}

// [SECTION] Mouse

void TEdit::WMLButtonDown(TMessage& msg) {
    // Stored before the inherited handler runs, as MouseDown() reads it to tell single, double and
    // triple clicks apart.
    FClicks = MouseClicksOf(msg.WParam);
    FMousePress = true;
    const TComponentTracker alive(this);
    TCustomControl::WMLButtonDown(msg);
    // The flag is a member, so it can be reset only if no handler freed the edit during the press.
    if (!alive.Deleted()) FMousePress = false;
}

void TEdit::WMMButtonDown(TMessage& msg) {
    const TComponentTracker alive(this);
    TCustomControl::WMMButtonDown(msg);
    if (alive.Deleted() || FReadOnly || !Enabled()) return;
    FMousePress = true;
    // Taken with FMousePress set, so gaining the focus this way does not select the whole text.
    // The handler of OnEnter may free the edit, hence the second check.
    if (CanFocus() && !Focused()) SetFocus();
    if (alive.Deleted()) return;
    FMousePress = false;
    FieldMiddleClick(PointX(msg.LParam));
}

void TEdit::FieldMiddleClick(int x) {
    if (FReadOnly) return;
    // The X11 way: a middle click pastes the primary selection where it
    // lands, without disturbing the clipboard.
    const std::string text = PrimarySelection()->AsText();
    if (text.empty()) return;
    // The hit test has to run on the plain text, or the offset would count the bytes of the
    // composition too.
    if (FComposing) EndComposition(true);
    const size_t at = HitTest(x);
    // Collapsed to the click first, so the paste is inserted there and does not replace what was
    // selected.
    SetSelectionBytes(at, at);
    InsertByUser(text, TEditKind::Paste);
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TCustomControl::MouseDown(button, shift, x, y);
    if (alive.Deleted() || button != mbLeft || !Enabled()) return;
    // Focus comes before the caret is placed, so whatever the change of focus does to the
    // selection is overruled by the click.
    if (CanFocus() && !Focused()) {
        SetFocus();
        if (alive.Deleted()) return;
    }
    FieldMouseDown(shift, x, FClicks);
}

void TEdit::FieldMouseDown(TShiftState shift, int x, int clicks) {
    if (FComposing) EndComposition(true);
    const size_t at = HitTest(x);
    FDragging = true;
    FDragWords = false;
    // Dragging is switched off, so a slight move before the button is released does not shrink the
    // full selection.
    if (clicks >= 3) {
        FDragging = false;
        SelectAll();
        return;
    }
    if (clicks == 2) {
        // The word's limits are kept in members because FieldMouseMove() extends from them and
        // must never select less than this word.
        WordAt(FText, at, FDragWordBegin, FDragWordEnd);
        FDragWords = true;
        SetSelectionBytes(FDragWordBegin, FDragWordEnd);
        OfferPrimary();
        return;
    }
    // With Shift the anchor stays, so the click extends the selection. It is offered as the
    // primary selection when the button is released.
    SetSelectionBytes((shift & ssShift) ? FAnchor : at, at);
}

void TEdit::MouseMove(TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TCustomControl::MouseMove(shift, x, y);
    if (!alive.Deleted()) FieldMouseMove(x);
}

void TEdit::FieldMouseMove(int x) {
    if (!FDragging) return;
    const size_t at = HitTest(x);
    if (!FDragWords) {
        SetSelectionBytes(FAnchor, at);
        return;
    }
    // By whole words from the word first double-clicked.
    size_t b = 0, e = 0;
    // With the first word at bytes 4 to 7, a pointer in a word at 8 to 13 gives anchor 4 and caret
    // 13; one in a word at 0 to 3 gives anchor 7 and caret 0. The anchor changes sides so that the
    // first word stays selected.
    WordAt(FText, at, b, e);
    if (at < FDragWordBegin)
        SetSelectionBytes(FDragWordEnd, b);
    else
        SetSelectionBytes(FDragWordBegin, std::max(e, FDragWordEnd));
}

void TEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Done before the inherited handler, whose event may free the edit; no member is used after
    // it.
    if (button == mbLeft) FieldMouseUp();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TEdit::FieldMouseUp() {
    if (!FDragging) return;
    // Offering the selection once on release, and not on each move, avoids copying the text again
    // and again during a drag.
    FDragging = false;
    OfferPrimary();
}

// [SECTION] Keys

void TEdit::KeyDown(uint16_t& key, TShiftState shift) {
    const TComponentTracker alive(this);
    TCustomControl::KeyDown(key, shift);
    // A key of 0 means a handler has already used it up.
    if (alive.Deleted() || key == 0 || !Enabled()) return;
    FieldKeyDown(key, shift);
}

void TEdit::FieldKeyDown(uint16_t& key, TShiftState shift) {
    // Alt with a key belongs to the form and its menus.
    if (shift & ssAlt) return;
    const bool ctrl = (shift & ssCtrl) != 0;
    const bool extend = (shift & ssShift) != 0;
    // While composing, the input method has the keys it needs; the rest
    // would act on text the composition hides.
    if (FComposing) return;
    // Marks the key as used. It is called before the action, because the action may raise OnChange
    // and the edit may be gone afterwards.
    auto done = [&key] { key = 0; };
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT: {
            const bool right = key == VK_RIGHT;
            done();
            if (!extend && !ctrl && FCaret != FAnchor) {
                // A selection collapses to its end on that side.
                const size_t to = right ? SelEnd() : SelBegin();
                SetSelectionBytes(to, to);
                return;
            }
            size_t to = FCaret;
            if (ctrl)
                to = right ? NextWordStart(FText, FCaret) : PreviousWordStart(FText, FCaret);
            else
                to = right ? NextGraphemeBoundary(FText, FCaret) : PreviousGraphemeBoundary(FText, FCaret);
            MoveCaret(to, extend);
            return;
        }
        case VK_HOME: done(); MoveCaret(0, extend); return;
        case VK_END: done(); MoveCaret(FText.size(), extend); return;
        case VK_BACK: {
            done();
            if (FReadOnly) return;
            if (FCaret != FAnchor) {
                DeleteByUser(SelBegin(), SelEnd());
                return;
            }
            // A whole user-perceived character goes: an emoji sequence or a
            // letter with its accents is one to the reader.
            const size_t from = ctrl ? PreviousWordStart(FText, FCaret) : PreviousGraphemeBoundary(FText, FCaret);
            DeleteByUser(from, FCaret);
            return;
        }
        case VK_DELETE: {
            done();
            // Shift+Delete, Ctrl+Insert and Shift+Insert are the older shortcuts for cut, copy and
            // paste.
            if (extend && !ctrl) {
                CutToClipboard();
                return;
            }
            if (FReadOnly) return;
            if (FCaret != FAnchor) {
                DeleteByUser(SelBegin(), SelEnd());
                return;
            }
            const size_t to = ctrl ? NextWordStart(FText, FCaret) : NextGraphemeBoundary(FText, FCaret);
            DeleteByUser(FCaret, to);
            return;
        }
        case VK_INSERT:
            // Insert alone, or with both modifiers, is not consumed and stays available to others.
            if (ctrl && !extend) {
                done();
                CopyToClipboard();
            } else if (extend && !ctrl) {
                done();
                PasteFromClipboard();
            }
            return;
        default: break;
    }
    if (!ctrl) return;
    switch (key) {
        case 'A': done(); SelectAll(); return;
        case 'C': done(); CopyToClipboard(); return;
        case 'X': done(); CutToClipboard(); return;
        case 'V': done(); PasteFromClipboard(); return;
        case 'Z':
            done();
            if (extend)
                Redo();
            else
                Undo();
            return;
        case 'Y': done(); Redo(); return;
        default: return;
    }
}

// [SECTION] Painting

void TEdit::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const int s = ChromeScale();
    // Each Frame3D call draws one ring and shrinks r by it. Together they take up the kFrame times
    // s that FieldRect() leaves out, so the two must be changed together.
    Frame3D(c, r, clBtnShadow, clBtnHighlight, s);
    Frame3D(c, r, cl3DDkShadow, cl3DLight, s);
    if (!r.IsEmpty()) PaintField(c);
}

void TEdit::PaintField(TCanvas* c) {
    const TWinControl* host = EditHost();
    const bool enabled = host->Enabled();
    c->FillSolidRect(FieldRect(), enabled ? Color() : clBtnFace);
    const TRect area = TextArea();
    if (area.IsEmpty()) return;
    EnsureLayout();
    // The canvas gets its own copy, so the grey and highlight colours set below do not alter the
    // control's font.
    c->Font()->Assign(*Font());
    if (!enabled) c->Font()->SetColor(clGrayText);
    c->Brush()->SetStyle(bsClear);
    const int x0 = TextOriginX();
    const int y0 = TextTop();
    const int lineH = c->Font()->Face().LineHeight();
    c->TextRect(area, x0, y0, FDisplay);

    // The selection is shown while the edit has the focus, in runs of
    // neighbouring cells: a right-to-left part of the text may split it.
    const size_t selBegin = ComposedPos(SelBegin()), selEnd = ComposedPos(SelEnd());
    if (host->Focused() && selBegin != selEnd) {
        c->Font()->SetColor(clHighlightText);
        auto paintRun = [&](int left, int right) {
            TRect run = Rect(x0 + left, y0, x0 + right, y0 + lineH);
            TRect clipped;
            // Scrolled text can reach beyond the field, so a run is cut to the visible area and
            // skipped if nothing of it is left.
            if (!IntersectRect(clipped, run, area)) return;
            c->FillSolidRect(clipped, clHighlight);
            // The whole text is drawn again, clipped to the run. Drawing just the selected part
            // could shape or place the glyphs differently from the text underneath.
            c->TextRect(clipped, x0, y0, FDisplay);
        };
        int runLeft = 0, runRight = 0;
        bool open = false;
        for (const TCell& cell : FCells) {
            if (cell.Begin < selBegin || cell.End > selEnd) continue;
            // Left-to-right cells extend the run to the right, right-to-left ones to the left.
            // Cells at 0-7, 7-14, 30-38 and 22-30 give two runs, 0 to 14 and 22 to 38.
            if (open && cell.Left == runRight) {
                runRight = cell.Right;
                continue;
            }
            if (open && cell.Right == runLeft) {
                runLeft = cell.Left;
                continue;
            }
            if (open) paintRun(runLeft, runRight);
            runLeft = cell.Left;
            runRight = cell.Right;
            open = true;
        }
        if (open) paintRun(runLeft, runRight);
    }
    // The composition, underlined under each of its cells.
    if (FComposing && !FPreedit.empty()) {
        const int s = Scale();
        const int y = y0 + c->Font()->Face().Ascent() + s;
        // Taken from the control's font, as the canvas font may have been left in the highlight
        // colour by the selection above.
        const TColor line = enabled ? Font()->Color() : clGrayText;
        for (const TCell& cell : FCells) {
            if (cell.Begin < FPreeditAt || cell.End > FPreeditAt + FPreedit.size()) continue;
            TRect u = Rect(x0 + cell.Left, y, x0 + cell.Right, y + s);
            TRect clipped;
            if (IntersectRect(clipped, u, area)) c->FillSolidRect(clipped, line);
        }
    }
}

// [SECTION] Accessibility

TAccStates TEdit::AccessibleStates() const {
    TAccStates st = TCustomControl::AccessibleStates() | asSingleLine | asSelectableText;
    st |= FReadOnly ? asReadOnly : asEditable;
    return st;
}

std::string TEdit::Shown(std::string_view text) const {
    if (!Masked()) return std::string(text);
    std::string mask, out;
    AppendUtf8(mask, FPasswordChar);
    // One mask per user-perceived character, matching the cells of EnsureLayout(), so what is
    // announced agrees with what is painted.
    for (int n = Graphemes(text, text.size()); n > 0; --n) out += mask;
    return out;
}

std::string TEdit::AccessibleText() const { return Shown(FText); }

int TEdit::ToAccessible(size_t textPos) const {
    if (!Masked()) return static_cast<int>(textPos);
    std::string mask;
    AppendUtf8(mask, FPasswordChar);
    // Offsets count bytes of the text as announced. With a mask of three bytes, the position after
    // two characters is 6, however many bytes they take in FText.
    return Graphemes(FText, textPos) * static_cast<int>(mask.size());
}

bool TEdit::FromAccessible(int offset, size_t& textPos) const {
    if (offset < 0) return false;
    if (!Masked()) {
        // A position past the end or inside a code point is refused rather than moved, so the
        // caller learns that its offset was wrong.
        if (!OnCodePoint(FText, static_cast<size_t>(offset))) return false;
        textPos = static_cast<size_t>(offset);
        return true;
    }
    std::string mask;
    AppendUtf8(mask, FPasswordChar);
    const int n = static_cast<int>(mask.size());
    // Must fall between two masks and inside the text: with three bytes per mask, 6 means after
    // the second character and 7 is refused.
    if (offset % n != 0 || offset / n > Graphemes(FText, FText.size())) return false;
    textPos = ByteOfGrapheme(FText, offset / n);
    return true;
}

int TEdit::AccessibleCaretOffset() const { return ToAccessible(FCaret); }

bool TEdit::SetAccessibleCaretOffset(int offset) {
    size_t at = 0;
    if (!FromAccessible(offset, at)) return false;
    SetSelectionBytes(at, at);
    return true;
}

bool TEdit::AccessibleTextSelection(int& start, int& end) const {
    if (FCaret == FAnchor) return false;
    start = ToAccessible(SelBegin());
    end = ToAccessible(SelEnd());
    return true;
}

bool TEdit::SetAccessibleTextSelection(int start, int end) {
    size_t b = 0, e = 0;
    if (!FromAccessible(start, b) || !FromAccessible(end, e)) return false;
    // start becomes the anchor and end the caret, so a start after the end gives a selection made
    // backwards.
    SetSelectionBytes(b, e);
    return true;
}

bool TEdit::ReplaceAccessibleText(int start, int end, std::string_view text) {
    size_t b = 0, e = 0;
    // All conditions are tested before anything changes, so a refused call leaves text, selection
    // and composition as they were.
    if (!AccessibleTextEditable() || !FromAccessible(start, b) || !FromAccessible(end, e) || e < b) return false;
    if (FComposing) EndComposition(true);
    // InsertByUser() replaces the selection, so the range has to be selected first. Going that way
    // applies MaxLength and the clean-up of line breaks to this text too.
    SetSelectionBytes(b, e);
    if (text.empty())
        DeleteByUser(b, e);
    else
        InsertByUser(text, TEditKind::Paste);
    return true;
}

bool TEdit::AccessibleTextCommand(TAccTextCommand cmd, int start, int end) {
    size_t b = 0, e = 0;
    if (!FromAccessible(start, b) || !FromAccessible(end, e)) return false;
    switch (cmd) {
        case TAccTextCommand::Copy:
            // Returning false tells the caller that nothing was copied; a masked text does not go
            // to the clipboard by this route either.
            if (Masked() || e <= b) return false;
            Clipboard()->SetAsText(FText.substr(b, e - b));
            return true;
        case TAccTextCommand::Cut:
            if (Masked() || e <= b || !AccessibleTextEditable()) return false;
            Clipboard()->SetAsText(FText.substr(b, e - b));
            // Selected before the deletion so that the undo step records the range, and undoing
            // the cut selects it again.
            SetSelectionBytes(b, e);
            DeleteByUser(b, e);
            return true;
        case TAccTextCommand::Paste:
            if (!AccessibleTextEditable()) return false;
            // Pasting uses start alone: the selection collapses there, so nothing is replaced,
            // though end must still be a valid offset.
            SetSelectionBytes(b, b);
            PasteFromClipboard();
            return true;
    }
    return false;
}

// [SECTION] Published properties

namespace {

std::string PasswordCharOf(const TEdit& e) {
    std::string s;
    if (e.PasswordChar()) AppendUtf8(s, e.PasswordChar());
    return s;
}

void SetPasswordCharOf(TEdit& e, const std::string& s) {
    // Only the first code point of the string becomes the mask; an empty string gives 0, which
    // PasswordCharOf() turns back into an empty string.
    size_t i = 0;
    e.SetPasswordChar(s.empty() ? 0 : DecodeUtf8(s, i));
}

}  // namespace

const TClassInfo& TEdit::StaticClassInfo() {
    // A new edit has a colour of its own, so ParentColor, off from the
    // start, has no default (as the combo box's).
    static const TClassInfo info(
        TPublished<TEdit>(&TWinControl::StaticClassInfo())
            .Publish("Anchors")
            .Publish("BiDiMode")
            .Publish("Color")
            .Publish("Constraints")
            .Override("Cursor").Default(crIBeam)
            .Publish("Enabled")
            .Publish("Font")
            .Int("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Range(0, INT32_MAX).Default(0)
            .Publish("ParentBiDiMode")
            .Publish("ParentColor").NoDefault()
            .Publish("ParentFont")
            .Publish("ParentShowHint")
            .Str("PasswordChar", &PasswordCharOf, &SetPasswordCharOf).DefaultText("")
            .Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false)
            .Publish("ShowHint")
            .Publish("TabOrder")
            .Publish("TabStop")
            .Override("TabStop").Default(true)
            .Str("Text", &TEdit::Text, &TEdit::SetText).DefaultText("")
            .Publish("Visible")
            .Event("OnChange", &TEdit::OnChange)
            .Publish("OnClick")
            .Publish("OnEnter")
            .Publish("OnExit")
            .Publish("OnKeyDown")
            .Publish("OnMouseDown")
            .Publish("OnMouseMove")
            .Publish("OnMouseUp"));
    return info;
}

}  // namespace panelkit
