#pragma once
#include <string>
#include <string_view>

#include <panelkit/controls/CustomControl.h>
#include <panelkit/controls/PopupWindow.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// The part of a hint shown in its window: everything before the first '|'
/// (the rest is the long hint, for a status line).
PANELKIT_API std::string GetShortHint(std::string_view hint);

/// Where a hint of w x h goes for a pointer: below it by the cursor's height
/// (THintWindow::kCursorMargin), unless that runs off `area`; then above it;
/// kept inside `area`.
PANELKIT_API TRect PlaceHint(TPoint pointer, int w, int h, const TRect& area);

/// The popup a hint shows in: the text on the system's info background in a
/// one-pixel dark frame, placed below the pointer and kept on the work area.
class PANELKIT_API THintWindow : public TPopupWindow {
public:
    /// A hint window of host, owned (and freed) by owner.
    THintWindow(TComponent* owner, IFormHost& host);
    PANELKIT_CLASS_NAME(THintWindow);
    TAccRole AccessibleRole() const override { return TAccRole::Hidden; }

    /// Below the pointer, this far down (the cursor's height), unless that
    /// runs off the work area: then above it.
    static constexpr int kCursorMargin = 20;
    static constexpr int kPaddingX = 3;  ///< frame and gap left and right of the text
    static constexpr int kPaddingY = 2;  ///< above and below

    /// The size the text needs, at the origin.
    TRect CalcHintRect(const std::string& text);
    /// Shows `text` for a pointer at a screen point.
    void ActivateHint(TPoint pointer, const std::string& text, const TRect& workArea);
    ///@{
    /// Hides the hint; the text shown last.
    void ReleaseHint() { CloseUp(); }
    const std::string& HintText() const { return FText; }
    ///@}

protected:
    void Paint() override;

private:
    std::string FText;
};

/// A hint drawn inside its form, where the backend has no popup windows
/// (Wayland): the same picture as THintWindow's, its frame and padding grown
/// with the form's chrome, in the form's font, placed by the form's edges on
/// top of its other children.
class PANELKIT_API THintPanel : public TCustomControl {
public:
    /// A hint panel owned (and freed) by owner; it takes a form as its parent
    /// when it shows.
    explicit THintPanel(TComponent* owner);
    PANELKIT_CLASS_NAME(THintPanel);
    TAccRole AccessibleRole() const override { return TAccRole::Hidden; }

    /// Shows `text` in `form` for a pointer at a point of the form's client area.
    void ActivateHint(TForm* form, TPoint pointer, const std::string& text);
    /// Hides the hint.
    void ReleaseHint() { SetVisible(false); }
    /// The text shown, or last shown.
    const std::string& HintText() const { return FText; }

protected:
    void Paint() override;

private:
    std::string FText;
};

}  // namespace panelkit
