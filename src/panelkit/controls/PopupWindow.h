#pragma once
#include <panelkit/controls/Form.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A window of its own above the others, for things that may reach past
/// their form's edges: an open drop-down list, a hint. It never takes the
/// keyboard (its form's focused control keeps it) and has no frame; Left and
/// Top are its screen position.
class PANELKIT_API TPopupWindow : public TForm {
public:
    /// `parent` is the form whose window it belongs to (null for none); the
    /// window comes from `host`.
    TPopupWindow(TComponent* owner, IFormHost& host, TForm* parent);
    PANELKIT_CLASS_NAME(TPopupWindow);

    /// Shows the window at a screen rectangle (moving and sizing it first).
    void Popup(const TRect& screenBounds);
    /// Hides the popup.
    void CloseUp() { Hide(); }

    /// Where a rectangle of size w x h goes for something that spans
    /// `anchor` (screen coordinates) vertically: below it when the work area
    /// has room there, else above it when it has room there, else on the
    /// roomier side, shortened to fit; moved left or right to stay on the
    /// work area. The height may come back smaller than asked.
    static TRect PlaceBeside(const TRect& anchor, int w, int h, const TRect& workArea);
};

}  // namespace panelkit
