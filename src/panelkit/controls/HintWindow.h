#pragma once
#include <string>
#include <string_view>

#include <panelkit/controls/PopupWindow.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// The part of a hint shown in its window: everything before the first '|'
/// (the rest is the long hint, for a status line).
PANELKIT_API std::string GetShortHint(std::string_view hint);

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

}  // namespace panelkit
