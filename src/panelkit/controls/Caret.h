#pragma once
#include <string>

#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>

namespace panelkit {

class TWinControl;
class TForm;

/// The text caret. As on the desktop there is one for the whole program: the
/// control with the keyboard focus makes it when it gets the focus and
/// destroys it when it loses it. It is drawn over the owner's pixels,
/// inverting them, so it shows on any background, and the application blinks
/// it at the desktop's rate. A new caret is hidden until ShowCaret.
PANELKIT_API bool CreateCaret(TWinControl* owner, int width, int height);
/// Destroys the caret if `owner` has it (null: whoever has it).
PANELKIT_API void DestroyCaret(TWinControl* owner = nullptr);
/// In the owner's client coordinates.
PANELKIT_API bool SetCaretPos(int x, int y);
///@{
/// Hiding nests: the caret shows again after as many ShowCaret calls.
PANELKIT_API bool ShowCaret(TWinControl* owner);
PANELKIT_API bool HideCaret(TWinControl* owner);
///@}
/// How long the caret stays shown and then hidden, in ms (0: no blinking).
PANELKIT_API int GetCaretBlinkTime();

/// What the application's blinking and the form's painting read.
struct PANELKIT_API TCaretState {
    TWinControl* Owner = nullptr;  ///< the control that made the caret, null for none
    TRect Bounds;         ///< owner's client coordinates
    int HideCount = 1;    ///< shown while 0
    bool BlinkOn = true;  ///< the phase of the blink
    unsigned Serial = 0;  ///< changes whenever the caret moves, shows or is made
};
/// The caret as it is now.
PANELKIT_API const TCaretState& CaretState();
/// The caret's rectangle in its form's client coordinates, and the form;
/// null when there is no caret.
PANELKIT_API TForm* CaretForm(TRect& inForm);
/// The application's blink: flips the phase and repaints the caret.
PANELKIT_API void SetCaretBlinkPhase(bool on);

///@{
/// Text input for an editing control: on from StartTextInput until
/// StopTextInput (or the owner's destruction), with the input method's
/// candidate window kept at the caret. Typed text then arrives as WM_CHAR,
/// an input method's composition as WM_IME_COMPOSITION.
PANELKIT_API void StartTextInput(TWinControl* owner);
PANELKIT_API void StopTextInput(TWinControl* owner);
///@}
/// Drops the input method's unfinished composition, whose text the control
/// has kept or discarded itself.
PANELKIT_API void CancelComposition(TWinControl* owner);
/// The control text input is on for, null when it is off.
PANELKIT_API TWinControl* TextInputOwner();

///@{
struct Surface;
/// For the library: a control going away gives up the caret and text input;
/// a form paints the caret over a repainted area.
PANELKIT_API void CaretOwnerGone(TWinControl* c);
PANELKIT_API void DrawCaret(TForm* form, Surface& s, const TRect& clip);
///@}

/// The desktop's clipboard and the X11 primary selection, as UTF-8. Without a
/// window system they keep the text within the program.
class PANELKIT_API TClipboard {
public:
    /// Which of the two it is.
    enum Kind : uint8_t { Clipboard, PrimarySelection };
    /// The clipboard or selection of this kind (Clipboard() and PrimarySelection() give the program's).
    explicit TClipboard(Kind kind) : FKind(kind) {}
    ///@{
    /// The text it holds, UTF-8; setting it takes the clipboard (or selection) for the program.
    std::string AsText() const;
    void SetAsText(const std::string& text);
    bool HasText() const { return !AsText().empty(); }
    ///@}

private:
    Kind FKind;
};
///@{
/// The program's clipboard and primary selection.
PANELKIT_API TClipboard* Clipboard();
PANELKIT_API TClipboard* PrimarySelection();
///@}

}  // namespace panelkit
