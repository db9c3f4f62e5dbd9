/*
 * Plays the part of a desktop in memory, so that a program can run and be driven by calls instead
 * of a user. Calls such as MoveMouse, PressKey or UserResize queue events, which PollEvent and
 * WaitEvent hand out in the order they were queued. Window state lives in FWindows, while FZOrder
 * holds the same ids from bottom to top and decides which window is under the pointer and which
 * gets the keys. Time is the counter FNow, which WaitEvent moves on without sleeping.
 */
#include <panelkit/backend/HeadlessBackend.h>

#include <algorithm>
#include <cstdlib>

#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Messages.h>
#include <panelkit/graphics/Color.h>

namespace panelkit {

WindowId HeadlessBackend::CreateWindow(const WindowParams& params) {
    // Ids count upwards and are not handed out again, so an id kept after its window is gone finds
    // nothing instead of another window.
    const WindowId id = FNextId++;
    Window& w = FWindows[id];
    w.Params = params;
    // The size is held between 0 and FMaxClient, and the surface is made from the clamped values,
    // so Params and Pixels agree from the start.
    w.Params.ClientWidth = std::clamp(params.ClientWidth, 0, FMaxClient.x);
    w.Params.ClientHeight = std::clamp(params.ClientHeight, 0, FMaxClient.y);
    w.Pixels.Resize(w.Params.ClientWidth, w.Params.ClientHeight);
    FZOrder.push_back(id);
    return id;
}

// The id must leave FWindows and FZOrder together: the walks over FZOrder look ids up with at(),
// which throws for one that has no entry.
void HeadlessBackend::DestroyWindow(WindowId w) {
    FWindows.erase(w);
    FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), w), FZOrder.end());
    if (FPointerWindow == w) FPointerWindow = kNoWindow;
    // A window that goes away takes the pointer grab with it.
    if (FCaptureWindow == w) {
        FCaptureWindow = kNoWindow;
        FButtonsHeld = 0;
    }
}

// Hiding keeps the window's place in FZOrder and queues nothing. Showing a window that is not a
// popup queues FocusGained; a popup is raised without it, in step with KeyWindow, which passes
// popups over.
void HeadlessBackend::ShowWindow(WindowId w, bool visible) {
    auto it = FWindows.find(w);
    if (it == FWindows.end()) return;
    it->second.Visible = visible;
    // A window that shows comes to the top, as a desktop raises it.
    if (visible) {
        FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), w), FZOrder.end());
        FZOrder.push_back(w);
        if (!it->second.Params.Popup) GainFocus(w);
    }
}

void HeadlessBackend::SetWindowTitle(WindowId w, const std::string& title) {
    auto it = FWindows.find(w);
    if (it != FWindows.end()) it->second.Params.Title = title;
}

Surface& HeadlessBackend::WindowSurface(WindowId w) {
    auto it = FWindows.find(w);
    // Most calls here pass over an unknown id, but this one has to return a reference and so
    // throws.
    if (it == FWindows.end()) throw EInvalidOperation("No such window");
    return it->second.Pixels;
}

// Resizes without queueing an event, since the program asked for it; UserResize adds the event for
// a resize from outside.
void HeadlessBackend::ResizeWindow(WindowId w, int32_t width, int32_t height) {
    auto it = FWindows.find(w);
    if (it == FWindows.end()) return;
    width = std::clamp(width, 0, FMaxClient.x);
    height = std::clamp(height, 0, FMaxClient.y);
    it->second.Pixels.Resize(width, height);
    it->second.Params.ClientWidth = width;
    it->second.Params.ClientHeight = height;
}

TPoint HeadlessBackend::WindowPosition(WindowId w) {
    auto it = FWindows.find(w);
    if (it == FWindows.end()) return TPoint{};
    return Point(it->second.Params.Left, it->second.Params.Top);
}

void HeadlessBackend::MoveWindow(WindowId w, TPoint screen) {
    auto it = FWindows.find(w);
    if (it == FWindows.end()) return;
    it->second.Params.Left = screen.x;
    it->second.Params.Top = screen.y;
}

void HeadlessBackend::Present(WindowId w, const TRect* rects, int count) {
    auto it = FWindows.find(w);
    if (it == FWindows.end()) return;
    // The rectangles pile up over successive calls as a record of what was presented; no pixels
    // are copied.
    it->second.Presented.insert(it->second.Presented.end(), rects, rects + count);
}

void HeadlessBackend::SetWindowIcon(WindowId w, const Surface& icon) {
    auto it = FWindows.find(w);
    if (it != FWindows.end()) it->second.Icon = icon;
}

bool HeadlessBackend::PollEvent(BackendEvent& ev) {
    // Text that is refused is dropped for good and the loop goes on to the next event. When the
    // result is false, ev may still hold such a dropped event, so it counts only after true.
    while (!FEvents.empty()) {
        ev = std::move(FEvents.front());
        FEvents.pop_front();
        // As with a real input method, text comes only while text input is
        // on when the key is read, not when it was typed into the queue.
        const bool text = ev.Type == BackendEvent::TextInput || ev.Type == BackendEvent::TextEditing;
        if (text && (FTextInputWindow == kNoWindow || FTextInputWindow != ev.Window)) continue;
        if (text) ev.Window = FTextInputWindow;
        return true;
    }
    return false;
}

void HeadlessBackend::StartTextInput(WindowId w, const TRect& caret) {
    FTextInputWindow = w;
    FTextInputRect = caret;
}

void HeadlessBackend::StopTextInput() {
    FTextInputWindow = kNoWindow;
    FComposing = false;
}

void HeadlessBackend::SetTextInputRect(WindowId w, const TRect& caret) {
    if (w == FTextInputWindow) FTextInputRect = caret;
}

void HeadlessBackend::CancelComposition() { FComposing = false; }

// Walks the text one UTF-8 character at a time. For "aé" it queues KeyDown 'A', TextInput "a" and
// KeyUp 'A', then for the two bytes of "é" a TextInput alone. The key events reach the program
// even while text input is off; PollEvent filters only the text.
void HeadlessBackend::TypeText(std::string_view text, TShiftState shift) {
    // A key event for what has a key of our own, then the character.
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const char c = text[i];
        uint16_t key = 0;
        if (c >= 'a' && c <= 'z') key = static_cast<uint16_t>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key = static_cast<uint16_t>(c);
        else if (c == ' ') key = VK_SPACE;
        // A capital letter implies Shift, so "A" reports ssShift even when the caller passed none.
        const TShiftState s = (c >= 'A' && c <= 'Z') ? static_cast<TShiftState>(shift | ssShift) : shift;
        BackendEvent ev;
        ev.Window = KeyWindow();
        if (key) {
            ev.Type = BackendEvent::KeyDown;
            ev.Key = key;
            ev.Shift = s;
            FEvents.push_back(ev);
        }
        ev.Type = BackendEvent::TextInput;
        // One event object serves all three steps, so the key is cleared for the text here and the
        // text is cleared for the KeyUp below.
        ev.Key = 0;
        ev.Text.assign(text.substr(i, end - i));
        FEvents.push_back(ev);
        if (key) {
            ev.Type = BackendEvent::KeyUp;
            ev.Key = key;
            ev.Text.clear();
            FEvents.push_back(ev);
        }
        i = end;
    }
}

void HeadlessBackend::Compose(std::string_view preedit, int cursor, int selLength) {
    BackendEvent ev;
    ev.Type = BackendEvent::TextEditing;
    ev.Window = KeyWindow();
    ev.Text.assign(preedit);
    // A negative cursor means the end of the preedit, counted in bytes: "ab" with -1 gives 2.
    ev.EditCursor = cursor < 0 ? static_cast<int32_t>(preedit.size()) : cursor;
    ev.EditLength = selLength;
    FEvents.push_back(ev);
    // Changes as soon as the event is queued, not when the program reads it.
    FComposing = !preedit.empty();
}

void HeadlessBackend::CommitComposition(std::string_view text) {
    // The empty preedit goes first, so the program takes the composed text away before the final
    // text arrives; it also ends FComposing.
    Compose({}, 0, 0);
    BackendEvent ev;
    ev.Type = BackendEvent::TextInput;
    ev.Window = KeyWindow();
    ev.Text.assign(text);
    FEvents.push_back(ev);
}

// Never blocks. With an empty queue and a timeout of 200, FNow grows by 200 and the result is
// false; a zero or negative timeout leaves the time as it is. PressMouse measures multiple clicks
// on the same clock.
bool HeadlessBackend::WaitEvent(BackendEvent& ev, int64_t timeoutMs) {
    if (PollEvent(ev)) return true;
    // Nothing will ever arrive by itself: let virtual time pass instead.
    if (timeoutMs > 0) FNow += static_cast<uint64_t>(timeoutMs);
    return false;
}

void HeadlessBackend::MessageBox(const std::string& title, const std::string& text) {
    FMessages.push_back(MessageRecord{title, text});
}

// Searches from the top down, so the upper of two overlapping windows wins. For a window at (100,
// 50) the screen point (130, 70) gives client (30, 20). Without a hit, client is left untouched.
WindowId HeadlessBackend::WindowAt(TPoint screen, TPoint& client) const {
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
        const Window& w = FWindows.at(*it);
        if (!w.Visible) continue;
        const TRect r = Bounds(w.Params.Left, w.Params.Top, w.Params.ClientWidth, w.Params.ClientHeight);
        if (r.Contains(screen)) {
            client = Point(screen.x - r.Left, screen.y - r.Top);
            return *it;
        }
    }
    return kNoWindow;
}

void HeadlessBackend::MoveMouse(int x, int y, TShiftState shift) {
    FPointer = Point(x, y);
    TPoint client;
    const WindowId over = WindowAt(FPointer, client);
    // The leave event is queued before the move into the next window. While a button holds the
    // grab it is held back, and ReleaseMouse makes up for it.
    if (FPointerWindow != kNoWindow && over != FPointerWindow && FCaptureWindow == kNoWindow) {
        BackendEvent leave;
        leave.Type = BackendEvent::MouseLeaveWindow;
        leave.Window = FPointerWindow;
        FEvents.push_back(leave);
    }
    FPointerWindow = over;
    // A captured pointer keeps reporting to the capturing window.
    const WindowId target = FCaptured && FCaptureWindow != kNoWindow ? FCaptureWindow : over;
    if (target == kNoWindow) return;
    QueuePointerEvent(BackendEvent::MouseMove, target, shift);
}

// The first press makes the window under the pointer the grab window; further buttons pressed
// meanwhile go there too, wherever the pointer is.
void HeadlessBackend::PressMouse(TMouseButton b, TShiftState shift) {
    TPoint client;
    const WindowId target = FCaptureWindow != kNoWindow ? FCaptureWindow : WindowAt(FPointer, client);
    if (target == kNoWindow) return;
    FCaptureWindow = target;
    FButtonsHeld |= ButtonMask(b);
    // A press of the same button close in time and place continues a
    // multiple click, as the desktop counts them.
    const bool again = FClicks > 0 && b == FLastClickButton && target == FLastClickWindow &&
                       FNow - FLastClickTime <= static_cast<uint64_t>(FDoubleClickMs) &&
                       std::abs(FPointer.x - FLastClickPos.x) <= 4 && std::abs(FPointer.y - FLastClickPos.y) <= 4;
    // Time and place are compared with the previous press, not the first of the series. With
    // FDoubleClickMs at 500, presses at 1000 ms on (10, 10) and 1300 ms on (13, 12) count 1 and 2,
    // and a third at 1700 ms on the same spot counts 3.
    FClicks = again ? FClicks + 1 : 1;
    FLastClickButton = b;
    FLastClickWindow = target;
    FLastClickTime = FNow;
    FLastClickPos = FPointer;
    BackendEvent& ev = QueuePointerEvent(BackendEvent::MouseDown, target, shift);
    ev.Button = b;
    // Clicks has eight bits, so the count stops at 255 instead of wrapping to 0.
    ev.Clicks = static_cast<uint8_t>(std::min(FClicks, 255));
}

void HeadlessBackend::ReleaseMouse(TMouseButton b, TShiftState shift) {
    TPoint client;
    // Kept in a local because FCaptureWindow is cleared before the leave event needs it.
    const WindowId grab = FCaptureWindow;
    const WindowId target = grab != kNoWindow ? grab : WindowAt(FPointer, client);
    if (target == kNoWindow) return;
    QueuePointerEvent(BackendEvent::MouseUp, target, shift).Button = b;
    // Like a window system's implicit grab, the pointer stays with the window
    // until the last button is up; a pointer that left it meanwhile leaves
    // only then.
    FButtonsHeld &= static_cast<uint8_t>(~ButtonMask(b));
    // With left and right held, releasing left ends here and the grab stays; releasing right then
    // goes on to end it.
    if (FButtonsHeld != 0) return;
    FCaptureWindow = kNoWindow;
    if (grab != kNoWindow && WindowAt(FPointer, client) != grab) {
        BackendEvent leave;
        leave.Type = BackendEvent::MouseLeaveWindow;
        leave.Window = grab;
        FEvents.push_back(leave);
    }
}

void HeadlessBackend::SetWindowSizeLimits(WindowId w, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    auto it = FWindows.find(w);
    if (it != FWindows.end()) it->second.SizeLimits = TRect{minWidth, minHeight, maxWidth, maxHeight};
}

void HeadlessBackend::TurnWheel(int delta, TShiftState shift) {
    TPoint client;
    // Wheel turns, like moves, follow the grab only while FCaptured is set as well; presses and
    // releases follow it regardless.
    const WindowId target = FCaptured && FCaptureWindow != kNoWindow ? FCaptureWindow : WindowAt(FPointer, client);
    if (target == kNoWindow) return;
    QueuePointerEvent(BackendEvent::MouseWheel, target, shift).WheelDelta = delta;
}

// Turns the pointer's screen position into the target's client coordinates, which may be negative
// or beyond its size during a grab. The reference is to the event just queued, for the caller to
// complete at once.
BackendEvent& HeadlessBackend::QueuePointerEvent(BackendEvent::Kind type, WindowId target, TShiftState shift) {
    const TPoint origin = WindowPosition(target);
    BackendEvent ev;
    ev.Type = type;
    ev.Window = target;
    ev.X = FPointer.x - origin.x;
    ev.Y = FPointer.y - origin.y;
    ev.Shift = shift;
    FEvents.push_back(ev);
    return FEvents.back();
}

void HeadlessBackend::LoseFocus(WindowId w) {
    BackendEvent ev;
    ev.Type = BackendEvent::FocusLost;
    ev.Window = w;
    FEvents.push_back(ev);
}

void HeadlessBackend::GainFocus(WindowId w) {
    BackendEvent ev;
    ev.Type = BackendEvent::FocusGained;
    ev.Window = w;
    FEvents.push_back(ev);
}

void HeadlessBackend::PressKey(uint16_t key, TShiftState shift) {
    HoldKey(key, shift);
    ReleaseKey(key, shift);
}

void HeadlessBackend::HoldKey(uint16_t key, TShiftState shift) {
    BackendEvent ev;
    ev.Type = BackendEvent::KeyDown;
    // The window is chosen when the key is queued, not when it is read. With no window to take it
    // the event still goes out, carrying kNoWindow.
    ev.Window = KeyWindow();
    ev.Key = key;
    ev.Shift = shift;
    FEvents.push_back(ev);
}

void HeadlessBackend::ReleaseKey(uint16_t key, TShiftState shift) {
    BackendEvent ev;
    ev.Type = BackendEvent::KeyUp;
    ev.Window = KeyWindow();
    ev.Key = key;
    ev.Shift = shift;
    FEvents.push_back(ev);
}

void HeadlessBackend::RequestClose(WindowId w) {
    BackendEvent ev;
    ev.Type = BackendEvent::CloseRequest;
    ev.Window = w;
    FEvents.push_back(ev);
}

void HeadlessBackend::UserResize(WindowId w, int width, int height) {
    // Resizing comes first so that the event can report the clamped size: a width of 5000 with
    // FMaxClient.x at 1920 is reported as 1920.
    ResizeWindow(w, width, height);
    BackendEvent ev;
    ev.Type = BackendEvent::Resized;
    ev.Window = w;
    // The desktop may not have granted all of it.
    const auto it = FWindows.find(w);
    ev.Width = it == FWindows.end() ? width : it->second.Params.ClientWidth;
    ev.Height = it == FWindows.end() ? height : it->second.Params.ClientHeight;
    FEvents.push_back(ev);
}

const HeadlessBackend::Window* HeadlessBackend::FindWindow(WindowId w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? nullptr : &it->second;
}

// Popups count here, unlike in KeyWindow, so the two differ while a popup is open above its form.
WindowId HeadlessBackend::TopWindow() const {
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it)
        if (FWindows.at(*it).Visible) return *it;
    return kNoWindow;
}

WindowId HeadlessBackend::KeyWindow() const {
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
        const Window& w = FWindows.at(*it);
        if (w.Visible && !w.Params.Popup) return *it;
    }
    return kNoWindow;
}

// The ids come in stacking order, the lowest popup first.
std::vector<WindowId> HeadlessBackend::VisiblePopups() const {
    std::vector<WindowId> out;
    for (WindowId id : FZOrder) {
        const Window& w = FWindows.at(id);
        if (w.Visible && w.Params.Popup) out.push_back(id);
    }
    return out;
}

int32_t HeadlessBackend::PixelAt(WindowId w, int x, int y) const {
    const Window* win = FindWindow(w);
    // Reads the surface as it is now, whether or not it was presented; clNone stands for an
    // unknown window or a point outside.
    if (!win || !win->Pixels.InBounds(x, y)) return clNone;
    return PixelToColor(win->Pixels.At(x, y));
}

}  // namespace panelkit
