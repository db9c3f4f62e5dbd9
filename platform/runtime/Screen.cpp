/*
 * Holds the single screen object and answers cursor position queries through the application's
 * backend, if there is one.
 */
#include "runtime/Screen.h"

#include "runtime/Application.h"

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
    return true;
}
