#pragma once
#include <panelkit/core/Types.h>

namespace panelkit {

// The global screen: one cursor that, when not crDefault, overrides the
// cursor of whatever control is under the pointer.
class TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);

private:
    TCursor FCursor = crDefault;
};

extern TScreen* Screen;

// The pointer position in screen coordinates.
bool GetCursorPos(TPoint* p);

}  // namespace panelkit
