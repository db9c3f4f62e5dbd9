/*
 * Passes cursor changes and pointer queries on to the application, if there is one.
 */
#include <panelkit/runtime/Screen.h>

#include <panelkit/runtime/Application.h>

namespace panelkit {

namespace {
TScreen gScreen;
}

TScreen* Screen = &gScreen;

void TScreen::SetCursor(TCursor c) {
    FCursor = c;
    if (Application) Application->CursorChanged();
}

bool GetCursorPos(TPoint* p) {
    if (!p) return false;
    *p = Application ? Application->Backend().CursorPos() : TPoint{};
    // Without an application the point is default-constructed, yet the call still succeeds.
    return true;
}

}  // namespace panelkit
