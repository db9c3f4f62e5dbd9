#pragma once
#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>

namespace panelkit {

/// The global screen: one cursor that, when not crDefault, overrides the
/// cursor of whatever control is under the pointer.
class PANELKIT_API TScreen {
public:
    ///@{
    /// The cursor for the whole program; crDefault lets each control's show.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);
    ///@}

private:
    TCursor FCursor = crDefault;
};

/// The program's one screen.
extern PANELKIT_API TScreen* Screen;

/// The pointer position in screen coordinates.
PANELKIT_API bool GetCursorPos(TPoint* p);

}  // namespace panelkit
