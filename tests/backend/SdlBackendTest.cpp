/*
 * These tests drive the SDL backend on SDL's virtual video drivers, so no real display is needed.
 * The fixture starts a backend, and most tests then either push hand-made SDL events into SDL's
 * queue and read the translated events back, or draw into a window's surface, present it and read
 * the pixels from SDL's own window surface. SDL's state and the environment belong to the whole
 * process, so variables are changed through guards that put them back. Tests that start a backend
 * of their own drop the fixture's first. Once an application has been started it owns the backend,
 * and the fixture's raw pointer lives only as long as that application.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <panelkit/backend/internal/SdlBackend.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Messages.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

// SDL_VIDEODRIVER for the length of a test, restored afterwards.
class DriverOverride {
public:
    DriverOverride() {
        // The value is copied, since a later setenv may invalidate the pointer getenv returned. An
        // empty optional means the variable was not set, which is different from set to an empty
        // string, and the destructor treats the two differently.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) FOld = old;
    }
    ~DriverOverride() {
        if (FOld)
            setenv("SDL_VIDEODRIVER", FOld->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // The final 1 makes setenv replace a value that is already there; SetUp relies on it when it
    // goes from one driver to the next.
    void Set(const char* driver) { setenv("SDL_VIDEODRIVER", driver, 1); }

private:
    std::optional<std::string> FOld;
};

// Any environment variable for the length of a test, restored afterwards.
class EnvOverride {
public:
    // Only the pointer to the name is kept, so the name must outlive the guard; string literals
    // do.
    explicit EnvOverride(const char* name) : FName(name) {
        if (const char* old = std::getenv(name)) FOld = old;
    }
    ~EnvOverride() {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    void Set(const char* value) { setenv(FName, value, 1); }
    // The destructor still brings the old value back after this, as it works from the copy and not
    // from the current state.
    void Unset() { unsetenv(FName); }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// 0x00RRGGBB of a pixel of the window's SDL surface, whatever its format.
uint32_t ScreenPixel(SDL_Window* window, int x, int y) {
    // This is SDL's copy of the window, not the backend's Surface, so a colour shows up here only
    // after Present.
    SDL_Surface* s = SDL_GetWindowSurface(window);
    // The error value has its top byte set, which no real result has, so it can never be mistaken
    // for a colour, not even white (0x00FFFFFF).
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xFFFFFFFFu;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // Rows are pitch bytes apart, which may be more than width times pixel size.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    // Only as many bytes as the format has are copied; the rest of v stays zero. memcpy also
    // spares the code any demand on the alignment of the pixel.
    std::memcpy(&v, p, s->format->BytesPerPixel);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0;
    // SDL undoes the channel order and depth of the format here, so the tests can compare plain
    // RGB values.
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Alpha is part of the value, so callers pass 0xFF in the top byte, while ScreenPixel gives the
// colour back without it.
void Fill(Surface& s, uint32_t argb) { std::fill(s.Pixels.begin(), s.Pixels.end(), argb); }

}  // namespace

// An SDL backend on a display-less driver, so the tests run anywhere.
class SdlBackendTest : public ::testing::Test {
protected:
    // The first driver that starts is kept. Only ENoDisplay moves on to the next one; any other
    // exception leaves SetUp and fails the test.
    void SetUp() override {
        for (const char* driver : {"offscreen", "dummy"}) {
            Driver.Set(driver);
            try {
                Owned = std::make_unique<SdlBackend>();
                Backend = Owned.get();
                return;
            } catch (const ENoDisplay&) {
            }
        }
        // A skip in SetUp also keeps the test body from running, so no test has to check Backend
        // for null at its start.
        GTEST_SKIP() << "SDL cannot start any video driver here";
    }
    // At most one of the two holds the backend: StartApplication moves it from Owned into the
    // application. Both are gone before the fixture's members are destroyed, so SDL_VIDEODRIVER is
    // restored only after the backend has shut down.
    void TearDown() override {
        App.reset();
        Owned.reset();
    }

    // Hands the backend to an application (which then owns it).
    TApplication& StartApplication() {
        // Owned is null from here on, but Backend still points to the same object and may be used
        // until App is reset.
        App = std::make_unique<TApplication>(std::move(Owned));
        return *App;
    }

    // The window comes up hidden at (30, 40); the first test checks that position, so the two have
    // to change together.
    WindowId NewWindow(int w = 120, int h = 80, bool resizable = true) {
        WindowParams p;
        p.Title = "Test window";
        p.Left = 30;
        p.Top = 40;
        p.ClientWidth = w;
        p.ClientHeight = h;
        p.Resizable = resizable;
        return Backend->CreateWindow(p);
    }

    // SDL copies the event into its queue, so a caller may alter its own event and push it again.
    // The assertion leaves only this function when it fails; the test itself goes on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // SDL's poll reports "nothing" once per pass over its queue, so an event
    // pushed after an earlier poll shows at the second try.
    bool Next(BackendEvent& ev) { return Backend->PollEvent(ev) || Backend->PollEvent(ev); }

    // Declared first and therefore destroyed last, after anything that might still be using the
    // driver it chose.
    DriverOverride Driver;
    std::unique_ptr<SdlBackend> Owned;
    // Not an owner. A test that resets Owned sets this to null too, so that no stale pointer is
    // left behind.
    SdlBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
};

TEST_F(SdlBackendTest, WindowOpensWithTheRequestedClientArea) {
    // Both kinds run through the whole life of a window, so a flag lost for one of them shows up
    // under its trace.
    for (bool resizable : {true, false}) {
        SCOPED_TRACE(resizable ? "resizable" : "fixed size");
        const WindowId id = NewWindow(120, 80, resizable);
        SDL_Window* w = Backend->NativeWindow(id);
        ASSERT_NE(w, nullptr);
        int cw = 0, ch = 0;
        SDL_GetWindowSize(w, &cw, &ch);
        EXPECT_EQ(cw, 120);
        EXPECT_EQ(ch, 80);
        EXPECT_EQ(Backend->WindowSurface(id).Width, 120);
        EXPECT_EQ(Backend->WindowSurface(id).Height, 80);
        EXPECT_EQ(Backend->WindowPosition(id), Point(30, 40));
        EXPECT_STREQ(SDL_GetWindowTitle(w), "Test window");
        EXPECT_EQ((SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE) != 0, resizable);
        // Creation alone must not show the window; ShowWindow does that below.
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN);
        Backend->ShowWindow(id, true);
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
        Backend->SetWindowTitle(id, "Renamed");
        EXPECT_STREQ(SDL_GetWindowTitle(w), "Renamed");
        Backend->DestroyWindow(id);
        // An id whose window is gone gives null from NativeWindow but an exception from
        // WindowSurface, which returns a reference and has no null to give.
        EXPECT_EQ(Backend->NativeWindow(id), nullptr);
        EXPECT_THROW(Backend->WindowSurface(id), EInvalidOperation);
    }
}

TEST_F(SdlBackendTest, PopupWindowIsBorderlessOnTopAndOutOfTheTaskBar) {
    WindowParams p;
    p.Left = 50;
    p.Top = 60;
    p.ClientWidth = 100;
    p.ClientHeight = 40;
    // Asked for on purpose: being a popup has to win over being resizable, as the flags below
    // show.
    p.Resizable = true;
    p.Popup = true;
    const WindowId id = Backend->CreateWindow(p);
    SDL_Window* w = Backend->NativeWindow(id);
    ASSERT_NE(w, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(w);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_POPUP_MENU);
    EXPECT_TRUE(flags & SDL_WINDOW_SKIP_TASKBAR);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    Backend->MoveWindow(id, Point(70, 90));
    EXPECT_EQ(Backend->WindowPosition(id), Point(70, 90));
    // The virtual drivers have no popups to offer, unless told otherwise.
    EnvOverride popups("PANELKIT_POPUPS");
    // The variable may be set in the environment the tests run in, so it is removed before the
    // default is checked. The same backend then answers differently after each change, so the
    // value must be read on every call and not kept from the start.
    popups.Unset();
    EXPECT_FALSE(Backend->SupportsPopups());
    popups.Set("1");
    EXPECT_TRUE(Backend->SupportsPopups());
    popups.Set("0");
    EXPECT_FALSE(Backend->SupportsPopups());
    const TRect work = Backend->WorkArea();
    EXPECT_GT(work.Width(), 0);
    EXPECT_GT(work.Height(), 0);
}

TEST_F(SdlBackendTest, PresentCopiesOnlyTheGivenRectangles) {
    const WindowId id = NewWindow(120, 80);
    SDL_Window* w = Backend->NativeWindow(id);
    Surface& s = Backend->WindowSurface(id);

    // The whole window gets a known first colour, so that any pixel the second Present should not
    // touch can be told apart from one it copied.
    Fill(s, 0xFF102030u);
    const TRect all = Rect(0, 0, 120, 80);
    Backend->Present(id, &all, 1);
    Fill(s, 0xFFC0FFEEu);
    // Right and bottom are exclusive: the first rectangle covers x 10 to 29 and y 5 to 24, the
    // second the single pixel (60, 40). The checks sit on the last pixel inside and the first one
    // outside.
    const TRect two[] = {Rect(10, 5, 30, 25), Rect(60, 40, 61, 41)};
    Backend->Present(id, two, 2);

    EXPECT_EQ(ScreenPixel(w, 10, 5), 0xC0FFEEu);
    EXPECT_EQ(ScreenPixel(w, 29, 24), 0xC0FFEEu);
    EXPECT_EQ(ScreenPixel(w, 60, 40), 0xC0FFEEu);
    EXPECT_EQ(ScreenPixel(w, 30, 24), 0x102030u);  // right edge is exclusive
    EXPECT_EQ(ScreenPixel(w, 29, 25), 0x102030u);
    EXPECT_EQ(ScreenPixel(w, 61, 40), 0x102030u);
    EXPECT_EQ(ScreenPixel(w, 0, 0), 0x102030u);
}

TEST_F(SdlBackendTest, PresentClipsRectanglesToTheWindow) {
    const WindowId id = NewWindow(40, 30);
    SDL_Window* w = Backend->NativeWindow(id);
    Fill(Backend->WindowSurface(id), 0xFF00FF00u);
    // In turn: one over the top left corner, one over the bottom right, one wholly outside and one
    // of zero width. Copying any of them unclipped would reach outside the 40 by 30 pixels.
    const TRect rects[] = {Rect(-20, -20, 5, 5), Rect(35, 25, 500, 500), Rect(50, 50, 60, 60), Rect(8, 8, 8, 20)};
    Backend->Present(id, rects, 4);
    EXPECT_EQ(ScreenPixel(w, 0, 0), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(w, 39, 29), 0x00FF00u);
    // No rectangle covers the middle. Nothing was presented there before, so the test asks only
    // that it is not the new colour.
    EXPECT_NE(ScreenPixel(w, 20, 15), 0x00FF00u);
}

TEST_F(SdlBackendTest, ResizeFollowsWithTheSurfaceAndThePresentedPixels) {
    const WindowId id = NewWindow(40, 30);
    SDL_Window* w = Backend->NativeWindow(id);
    Backend->ResizeWindow(id, 200, 150);
    int cw = 0, ch = 0;
    SDL_GetWindowSize(w, &cw, &ch);
    EXPECT_EQ(cw, 200);
    EXPECT_EQ(ch, 150);
    // Fetched after the resize, so that the size and the pixels looked at are those of the new
    // surface.
    Surface& s = Backend->WindowSurface(id);
    ASSERT_EQ(s.Width, 200);
    ASSERT_EQ(s.Height, 150);
    Fill(s, 0xFF0000FFu);
    const TRect all = Rect(0, 0, 200, 150);
    Backend->Present(id, &all, 1);
    // The last pixel of the new size exists only if SDL's surface has grown as well; otherwise
    // ScreenPixel returns its error value.
    EXPECT_EQ(ScreenPixel(w, 199, 149), 0x0000FFu);
}

TEST_F(SdlBackendTest, ResizeByTheUserResizesTheSurfaceAndTellsTheApplication) {
    const WindowId id = NewWindow(40, 30);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 40;  // the size we already have: nothing new
    e.window.data2 = 30;
    Push(e);
    e.window.data1 = 64;
    e.window.data2 = 48;
    Push(e);
    BackendEvent ev;
    // Two events went in but only the second may come out. If the one with the old size were
    // reported too, the width read here would be 40 and not 64.
    ASSERT_TRUE(Next(ev));
    EXPECT_EQ(ev.Type, BackendEvent::Resized);
    EXPECT_EQ(ev.Window, id);
    EXPECT_EQ(ev.Width, 64);
    EXPECT_EQ(ev.Height, 48);
    // The surface already has the new size when the application hears of it, so a handler can
    // paint at once.
    EXPECT_EQ(Backend->WindowSurface(id).Width, 64);
    EXPECT_EQ(Backend->WindowSurface(id).Height, 48);
    EXPECT_FALSE(Next(ev));
}

// A resize to more than memory holds (here: more than the surface limit)
// keeps the last good surface and the program goes on; one asked for by the
// program says what could not be allocated.
TEST_F(SdlBackendTest, ResizeBeyondMemoryKeepsTheLastGoodSurface) {
    const WindowId id = NewWindow(40, 30);
    // The limit counts pixels. 200 x 150 is 30000 and goes over the 10000 allowed, while 40 x 30
    // (1200) and 80 x 60 (4800) stay below it.
    Backend->SetSurfaceLimit(100 * 100);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 200;
    e.window.data2 = 150;
    Push(e);
    BackendEvent ev;
    // The failed resize is not reported at all, so the application never lays itself out for a
    // size its surface does not have.
    EXPECT_FALSE(Next(ev));
    EXPECT_EQ(Backend->WindowSurface(id).Width, 40);
    EXPECT_EQ(Backend->WindowSurface(id).Height, 30);
    // The pixel buffer has to match the old width and height as well, or painting would run past
    // its end.
    EXPECT_EQ(Backend->WindowSurface(id).Pixels.size(), 40u * 30u);

    try {
        // Here there is a caller to tell, so the same size raises EOutOfMemory, with the size in
        // the message.
        Backend->ResizeWindow(id, 200, 150);
        ADD_FAILURE() << "no error";
    } catch (const EOutOfMemory& err) {
        EXPECT_NE(std::string(err.what()).find("200 x 150 window"), std::string::npos) << err.what();
    }
    // The exception leaves the window's surface as it was before the call.
    EXPECT_EQ(Backend->WindowSurface(id).Width, 40);

    // A size that fits is taken as before.
    e.window.data1 = 80;
    e.window.data2 = 60;
    Push(e);
    ASSERT_TRUE(Next(ev));
    EXPECT_EQ(ev.Type, BackendEvent::Resized);
    EXPECT_EQ(Backend->WindowSurface(id).Width, 80);
}

TEST_F(SdlBackendTest, InputEventsTranslate) {
    const WindowId id = NewWindow();
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    auto button = [&](Uint32 type, Uint8 b, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Only the case with a Cyrillic layout gives a scancode, because there the key's symbol alone
    // does not lead to a Latin letter.
    auto key = [&](Uint32 type, SDL_Keycode k, Uint16 mod, SDL_Scancode where = SDL_SCANCODE_UNKNOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.keysym.scancode = where;
        return e;
    };
    // The window is a parameter here, unlike in the helpers above, so that one case can name a
    // window the backend does not know.
    auto window = [&](Uint8 what, WindowId target) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = target;
        e.window.event = what;
        return e;
    };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = 1;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    struct Case {
        const char* Name;
        SDL_Event In;
        std::optional<BackendEvent> Out;  // nullopt: passed over
    };
    // Quit concerns the program as a whole and so carries no window; every other kind expects the
    // test's own.
    auto ev = [&](BackendEvent::Kind k, int x = 0, int y = 0) {
        BackendEvent b;
        b.Type = k;
        b.Window = k == BackendEvent::Quit ? kNoWindow : id;
        b.X = x;
        b.Y = y;
        return b;
    };
    auto withButton = [](BackendEvent b, TMouseButton m) {
        b.Button = m;
        return b;
    };
    // A symbol of 0 means that the case makes no claim about KeySym; the loop below then leaves it
    // unchecked.
    auto withKey = [](BackendEvent b, uint16_t k, TShiftState s, uint32_t sym = 0) {
        b.Key = k;
        b.Shift = s;
        b.KeySym = sym;
        return b;
    };
    // Key is the virtual key and KeySym the symbol of what was typed: Ctrl+A gives 'A' with 'a',
    // and Ctrl+Shift+Z gives 'Z' with 'Z'. On the Cyrillic layout Key comes from the scancode, so
    // Ctrl+C still works, while KeySym is the SDL keycode 0x441 plus 0x01000000. Keypad digits act
    // as navigation keys as long as KMOD_NUM is missing; with it Key is 0, since the digit arrives
    // as text. A key with neither a virtual key nor a symbol is passed over, as are side buttons,
    // the wheel and unknown windows.
    const std::vector<Case> cases = {
        {"motion", motion(7, 9), ev(BackendEvent::MouseMove, 7, 9)},
        {"motion outside while captured", motion(-15, 300), ev(BackendEvent::MouseMove, -15, 300)},
        {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4),
         withButton(ev(BackendEvent::MouseDown, 3, 4), mbLeft)},
        {"right up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6),
         withButton(ev(BackendEvent::MouseUp, 5, 6), mbRight)},
        {"middle down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2),
         withButton(ev(BackendEvent::MouseDown, 1, 2), mbMiddle)},
        {"side button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2), std::nullopt},
        {"wheel", wheel, std::nullopt},
        {"tab", key(SDL_KEYDOWN, SDLK_TAB, KMOD_NONE), withKey(ev(BackendEvent::KeyDown), VK_TAB, 0, 0xFF09)},
        {"shift+tab", key(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT), withKey(ev(BackendEvent::KeyDown), VK_TAB, ssShift)},
        {"alt+f4", key(SDL_KEYDOWN, SDLK_F4, KMOD_RALT), withKey(ev(BackendEvent::KeyDown), VK_F4, ssAlt)},
        {"ctrl+space up", key(SDL_KEYUP, SDLK_SPACE, KMOD_LCTRL), withKey(ev(BackendEvent::KeyUp), VK_SPACE, ssCtrl)},
        {"enter", key(SDL_KEYDOWN, SDLK_RETURN, 0), withKey(ev(BackendEvent::KeyDown), VK_RETURN, 0)},
        {"keypad enter", key(SDL_KEYDOWN, SDLK_KP_ENTER, 0), withKey(ev(BackendEvent::KeyDown), VK_RETURN, 0)},
        {"escape", key(SDL_KEYDOWN, SDLK_ESCAPE, 0), withKey(ev(BackendEvent::KeyDown), VK_ESCAPE, 0)},
        {"left", key(SDL_KEYDOWN, SDLK_LEFT, 0), withKey(ev(BackendEvent::KeyDown), VK_LEFT, 0)},
        {"up", key(SDL_KEYDOWN, SDLK_UP, 0), withKey(ev(BackendEvent::KeyDown), VK_UP, 0)},
        {"right", key(SDL_KEYDOWN, SDLK_RIGHT, 0), withKey(ev(BackendEvent::KeyDown), VK_RIGHT, 0)},
        {"down", key(SDL_KEYDOWN, SDLK_DOWN, 0), withKey(ev(BackendEvent::KeyDown), VK_DOWN, 0)},
        {"home", key(SDL_KEYDOWN, SDLK_HOME, 0), withKey(ev(BackendEvent::KeyDown), VK_HOME, 0)},
        {"end", key(SDL_KEYDOWN, SDLK_END, 0), withKey(ev(BackendEvent::KeyDown), VK_END, 0)},
        {"page up", key(SDL_KEYDOWN, SDLK_PAGEUP, 0), withKey(ev(BackendEvent::KeyDown), VK_PRIOR, 0)},
        {"page down", key(SDL_KEYDOWN, SDLK_PAGEDOWN, 0), withKey(ev(BackendEvent::KeyDown), VK_NEXT, 0)},
        {"delete", key(SDL_KEYDOWN, SDLK_DELETE, 0), withKey(ev(BackendEvent::KeyDown), VK_DELETE, 0)},
        {"insert", key(SDL_KEYDOWN, SDLK_INSERT, 0), withKey(ev(BackendEvent::KeyDown), VK_INSERT, 0, 0xFF63)},
        {"alt down", key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), withKey(ev(BackendEvent::KeyDown), VK_MENU, ssAlt)},
        {"right alt up", key(SDL_KEYUP, SDLK_RALT, 0), withKey(ev(BackendEvent::KeyUp), VK_MENU, 0)},
        {"backspace", key(SDL_KEYDOWN, SDLK_BACKSPACE, 0), withKey(ev(BackendEvent::KeyDown), VK_BACK, 0)},
        {"shift+end", key(SDL_KEYDOWN, SDLK_END, KMOD_LSHIFT), withKey(ev(BackendEvent::KeyDown), VK_END, ssShift)},
        {"ctrl+a", key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL), withKey(ev(BackendEvent::KeyDown), 'A', ssCtrl, 'a')},
        {"ctrl+shift+z", key(SDL_KEYDOWN, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT),
         withKey(ev(BackendEvent::KeyDown), 'Z', ssCtrl | ssShift, 'Z')},
        {"alt+g", key(SDL_KEYDOWN, SDLK_g, KMOD_LALT), withKey(ev(BackendEvent::KeyDown), 'G', ssAlt)},
        {"ctrl+c on a Cyrillic layout", key(SDL_KEYDOWN, 0x441, KMOD_LCTRL, SDL_SCANCODE_C),
         withKey(ev(BackendEvent::KeyDown), 'C', ssCtrl, 0x01000441)},
        {"keypad home", key(SDL_KEYDOWN, SDLK_KP_7, 0), withKey(ev(BackendEvent::KeyDown), VK_HOME, 0)},
        {"keypad end", key(SDL_KEYDOWN, SDLK_KP_1, KMOD_LSHIFT), withKey(ev(BackendEvent::KeyDown), VK_END, ssShift)},
        {"keypad left", key(SDL_KEYDOWN, SDLK_KP_4, 0), withKey(ev(BackendEvent::KeyDown), VK_LEFT, 0)},
        {"keypad right", key(SDL_KEYDOWN, SDLK_KP_6, 0), withKey(ev(BackendEvent::KeyDown), VK_RIGHT, 0)},
        {"keypad up", key(SDL_KEYDOWN, SDLK_KP_8, 0), withKey(ev(BackendEvent::KeyDown), VK_UP, 0)},
        {"keypad down", key(SDL_KEYDOWN, SDLK_KP_2, 0), withKey(ev(BackendEvent::KeyDown), VK_DOWN, 0)},
        {"keypad delete", key(SDL_KEYDOWN, SDLK_KP_PERIOD, 0), withKey(ev(BackendEvent::KeyDown), VK_DELETE, 0)},
        {"keypad insert", key(SDL_KEYDOWN, SDLK_KP_0, 0), withKey(ev(BackendEvent::KeyDown), VK_INSERT, 0)},
        {"keypad insert's symbol without NumLock", key(SDL_KEYUP, SDLK_KP_0, 0),
         withKey(ev(BackendEvent::KeyUp), VK_INSERT, 0, 0xFF9E)},
        // Keys no control wants still come, by their symbol, for assistive
        // technology.
        {"keypad 7 with NumLock on types text", key(SDL_KEYDOWN, SDLK_KP_7, KMOD_NUM),
         withKey(ev(BackendEvent::KeyDown), 0, 0, 0xFFB7)},
        {"caps lock", key(SDL_KEYDOWN, SDLK_CAPSLOCK, 0), withKey(ev(BackendEvent::KeyDown), 0, 0, 0xFFE5)},
        {"shift alone", key(SDL_KEYUP, SDLK_LSHIFT, KMOD_LSHIFT), withKey(ev(BackendEvent::KeyUp), 0, ssShift, 0xFFE1)},
        {"a key without a symbol", key(SDL_KEYDOWN, SDLK_AUDIOPLAY, 0), std::nullopt},
        {"pointer left the window", window(SDL_WINDOWEVENT_LEAVE, id), ev(BackendEvent::MouseLeaveWindow)},
        {"close box", window(SDL_WINDOWEVENT_CLOSE, id), ev(BackendEvent::CloseRequest)},
        {"the keyboard came", window(SDL_WINDOWEVENT_FOCUS_GAINED, id), ev(BackendEvent::FocusGained)},
        {"exposed", window(SDL_WINDOWEVENT_EXPOSED, id), ev(BackendEvent::Exposed)},
        {"someone else's window", window(SDL_WINDOWEVENT_CLOSE, id + 1000), std::nullopt},
        {"quit", quit, ev(BackendEvent::Quit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One event in and at most one out, so each case starts with an empty queue.
        Push(c.In);
        BackendEvent got;
        const bool any = Next(got);
        // Asserted and not just expected: after a mismatch the lines below would read an optional
        // that holds nothing, or compare an event that never came.
        ASSERT_EQ(any, c.Out.has_value());
        if (!any) continue;
        EXPECT_EQ(got.Type, c.Out->Type);
        EXPECT_EQ(got.Window, c.Out->Window);
        EXPECT_EQ(got.X, c.Out->X);
        EXPECT_EQ(got.Y, c.Out->Y);
        EXPECT_EQ(got.Button, c.Out->Button);
        EXPECT_EQ(got.Key, c.Out->Key);
        EXPECT_EQ(got.Shift, c.Out->Shift);
        // The other cases leave the symbol at 0 and test only the fields above.
        if (c.Out->KeySym) {
            EXPECT_EQ(got.KeySym, c.Out->KeySym);
        }
    }
}

TEST_F(SdlBackendTest, MouseEventsCarryTheKeyboardModifiers) {
    const WindowId id = NewWindow();
    // SDL's mouse button event has no field for modifiers, so the backend has to ask SDL for the
    // keyboard's state. That state must therefore be in place while Next translates the event.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_LCTRL));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
    BackendEvent ev;
    const bool got = Next(ev);
    // Reset before the assertion, which may leave the test; otherwise the held keys would stay in
    // SDL's global state.
    SDL_SetModState(KMOD_NONE);
    ASSERT_TRUE(got);
    EXPECT_EQ(ev.Shift, ssShift | ssCtrl);
}

TEST_F(SdlBackendTest, WaitEventReturnsAPendingEventAtOnceAndOtherwiseWaitsOutTheTimeout) {
    const WindowId id = NewWindow();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
    BackendEvent ev;
    // The ten seconds are only an upper bound. With an event already queued the call has no reason
    // to use them.
    ASSERT_TRUE(Backend->WaitEvent(ev, 10000));
    EXPECT_EQ(ev.Type, BackendEvent::CloseRequest);

    // Without events it must not come back before the time is up.
    const uint64_t start = Backend->NowMs();
    EXPECT_FALSE(Backend->WaitEvent(ev, 20));
    // Only the lower bound is checked, because a busy machine may come back any amount later.
    EXPECT_GE(Backend->NowMs(), start + 20);
    // A timeout of 0 makes the call a plain poll.
    EXPECT_FALSE(Backend->WaitEvent(ev, 0));
}

TEST_F(SdlBackendTest, TimersOfTheApplicationFireInDueOrder) {
    TApplication& app = StartApplication();
    std::vector<char> ticks;
    // The timers live on the stack, so they are gone at the end of the test, before TearDown drops
    // the application.
    TTimer fast(nullptr), slow(nullptr);
    fast.SetInterval(5);
    slow.SetInterval(100);
    fast.SetOnTimer([&](TObject*) { ticks.push_back('f'); });
    int slowTicks = 0;
    slow.SetOnTimer([&](TObject*) {
        ticks.push_back('s');
        // The second slow tick ends the run. Two are needed so that there is a stretch between
        // slow ticks in which the fast timer can be watched.
        if (++slowTicks == 2) {
            // A loaded machine may find both due in one pass: stop the fast
            // one too, so nothing ticks after this.
            fast.SetEnabled(false);
            app.Terminate();
        }
    });
    // Does not return until the slow timer's handler has called Terminate.
    app.Run();

    ASSERT_EQ(slowTicks, 2);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), 'f');  // due at 5 ms, before the slow one's 100
    // Holds because the handler disables the fast timer before it ends the run.
    EXPECT_EQ(ticks.back(), 's');
    // The fast timer keeps ticking between the slow one's ticks.
    const auto first = std::find(ticks.begin(), ticks.end(), 's');
    // Counted from the first slow tick on, this shows that the slow timer does not stop the fast
    // one.
    EXPECT_GE(std::count(first, ticks.end(), 'f'), 1);
    // At least five fast ticks are asked for, where 200 ms would have room for about 40. The wide
    // margin keeps a loaded machine from failing the test.
    EXPECT_GT(std::count(ticks.begin(), ticks.end(), 'f'), 2 * slowTicks);
}

TEST_F(SdlBackendTest, FormPaintsIntoItsWindow) {
    TApplication& app = StartApplication();
    // The form is handed to the application and the panel to the form; the test deletes neither.
    auto* form = new TForm(&app);
    form->SetCaption("Painted");
    form->SetClientWidth(160);
    form->SetClientHeight(100);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(20, 10, 50, 40);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clRed);
    form->ShowForm();
    // The pixels are read only after the messages have been processed, which gives the form its
    // chance to paint and present.
    app.ProcessMessages();

    SDL_Window* w = Backend->NativeWindow(form->Window());
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Painted");
    // The panel covers x 20 to 69 and y 10 to 49, so (30, 20) lies inside it. The two points
    // checked below lie outside and must show the form's own colour.
    EXPECT_EQ(ScreenPixel(w, 30, 20), 0xFF0000u);
    // ScreenPixel returns no alpha, so the top byte is masked off before comparing.
    const uint32_t faceRgb = ColorToPixel(clBtnFace) & 0x00FFFFFFu;
    EXPECT_EQ(ScreenPixel(w, 5, 5), faceRgb);
    EXPECT_EQ(ScreenPixel(w, 159, 99), faceRgb);
}

TEST_F(SdlBackendTest, CursorNoneHidesThePointerAndAnyOtherShowsItAgain) {
    Backend->SetCursor(crNone);
    // SDL_QUERY asks for the state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    for (TCursor c : {crDefault, crArrow, crSizeNS, crSizeWE, crSizeNWSE, crSizeNESW, crSizeAll, crHandPoint, crIBeam,
                      crHourGlass}) {
        Backend->SetCursor(c);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << c;
        // Hidden again after each shape, so that every pass starts without a pointer and the next
        // shape has to bring it back by itself.
        Backend->SetCursor(crNone);
    }
}

TEST_F(SdlBackendTest, WithoutADisplayMessagesGoToStandardError) {
    testing::internal::CaptureStderr();
    Backend->MessageBox("Panel Test", "Integer overflow.");
    // Title and text go on one line with a colon between them. Fetching the text also ends the
    // capture, so standard error works normally again.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Panel Test: Integer overflow.\n");
}

// The physical DPI a driver may report is not what forms scale by: off a
// desktop that asks for another resolution, it is 96.
TEST_F(SdlBackendTest, ScreenDpiIsTheDesktopsLogicalResolution) {
    EXPECT_EQ(Backend->ScreenDpi(), 96);
}

// The message names the display it tried, so a wrong DISPLAY shows at once.
TEST_F(SdlBackendTest, NoDisplayMessageNamesTheDisplayTried) {
    // The fixture's backend has to go first. While it lives SDL stays initialised, and the check
    // at the end could not tell what the failed start left behind.
    Owned.reset();
    Backend = nullptr;
    // The fixture has already set SDL_VIDEODRIVER. This inner guard saves that value and restores
    // it at the end of the test, before the fixture restores the one from outside.
    EnvOverride display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    // With a driver named, SDL would start it without looking at DISPLAY. With the Wayland
    // variable gone as well, the X11 display is the one left to try.
    driver.Unset();
    wayland.Unset();
    display.Set(":9971");
    try {
        SdlBackend b;
        FAIL() << "expected ENoDisplay";
    } catch (const ENoDisplay& e) {
        EXPECT_NE(std::string(e.what()).find("DISPLAY=:9971"), std::string::npos) << e.what();
    }
    // Asked with 0, SDL returns the mask of all subsystems that are up. No destructor runs for an
    // object whose constructor threw, so the constructor itself must undo what it started.
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(SdlBackendTest, NoUsableDriverRaisesENoDisplayAndLeavesSdlDown) {
    // Without the fixture's backend nothing else keeps SDL up, so SDL_WasInit below reports on the
    // failed start alone.
    Owned.reset();
    Backend = nullptr;
    Driver.Set("no-such-driver");
    try {
        SdlBackend b;
        FAIL() << "expected ENoDisplay";
    } catch (const ENoDisplay& e) {
        // rfind from position 0 can match only at the very start, so this tests that the message
        // begins with the prefix; any reason may follow.
        EXPECT_EQ(std::string(e.what()).rfind("no display available: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(SDL_WasInit(0), 0u);
    // The message names what was tried.
    try {
        SdlBackend b;
    } catch (const ENoDisplay& e) {
        EXPECT_NE(std::string(e.what()).find("SDL_VIDEODRIVER=no-such-driver"), std::string::npos) << e.what();
    }
    // Nothing was left half-open: the next start works.
    Driver.Set("offscreen,dummy");
    // SDL takes a comma-separated list and tries the names in order, the same two as SetUp. The
    // temporary shuts down again at the end of the statement.
    EXPECT_NO_THROW(SdlBackend{});
}

TEST_F(SdlBackendTest, MouseDownCarriesTheClickCount) {
    const WindowId id = NewWindow();
    // Counts pass through unchanged up to 255, the largest the field holds. A press that comes
    // with 0 is reported as 1, so handlers may rely on at least one click.
    const struct {
        Uint8 Sdl;
        uint8_t Ours;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {255, 255}, {0, 1}};
    for (const auto& c : cases) {
        // Uint8 is a character type and would print as a character; the cast makes the trace show
        // the number.
        SCOPED_TRACE(static_cast<int>(c.Sdl));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = c.Sdl;
        Push(e);
        BackendEvent ev;
        ASSERT_TRUE(Next(ev));
        EXPECT_EQ(ev.Type, BackendEvent::MouseDown);
        EXPECT_EQ(ev.Clicks, c.Ours);
    }
}

// SDL turns text input on by itself; the backend keeps it off until an edit
// asks, and for that edit's window only.
TEST_F(SdlBackendTest, TextInputIsOffUntilStartedAndFollowsStartAndStop) {
    // SDL's own state and the backend's answer are both checked, since the two could drift apart.
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(Backend->TextInputActive());
    const WindowId id = NewWindow();
    // An id the backend did not create must leave text input off and not switch it on for nobody.
    Backend->StartTextInput(id + 1000, Rect(1, 2, 3, 4));  // not ours
    EXPECT_FALSE(SDL_IsTextInputActive());
    Backend->StartTextInput(id, Rect(10, 20, 11, 36));
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_TRUE(Backend->TextInputActive());
    // Moving the rectangle while text input is on must not end it, and neither may the cancelled
    // composition below.
    Backend->SetTextInputRect(id, Rect(30, 20, 31, 36));
    Backend->CancelComposition();
    EXPECT_TRUE(Backend->TextInputActive()) << "cancelling a composition leaves text input on";
    Backend->StopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(Backend->TextInputActive());
    // A window that goes takes its text input with it.
    Backend->StartTextInput(id, Rect(0, 0, 1, 16));
    // No StopTextInput comes before this: destroying the window has to do that work itself, or SDL
    // would go on composing for a window that no longer exists.
    Backend->DestroyWindow(id);
    EXPECT_FALSE(Backend->TextInputActive());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

namespace {

SDL_Event TextInputEvent(WindowId w, const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = w;
    // SDL's field has a fixed size. One byte less is copied, and as the event starts out zeroed,
    // the text is always terminated; a longer text is cut off.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Start and length count characters, as SDL reports them, while the backend's events count UTF-8
// bytes.
SDL_Event TextEditingEvent(WindowId w, const char* text, int start, int length) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = w;
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    e.edit.start = start;
    e.edit.length = length;
    return e;
}

// The long form, whose text the receiver frees.
SDL_Event TextEditingExtEvent(WindowId w, const char* text, int start, int length) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = w;
    // The receiver frees the text with SDL's allocator, so it must be a copy from SDL's heap.
    // Copies of the event share this one pointer, so an event built here may be pushed only once.
    e.editExt.text = SDL_strdup(text);
    e.editExt.start = start;
    e.editExt.length = length;
    return e;
}

}  // namespace

TEST_F(SdlBackendTest, TextEventsReachTheTextInputWindowWithByteOffsets) {
    const WindowId id = NewWindow();
    // A real window of the same backend, but one that text input is never started for; its text
    // must be dropped as well.
    const WindowId other = NewWindow();
    // Each of these characters takes three bytes, which goes beyond the fixed field of the short
    // event and so calls for the long form.
    const std::string longPreedit = "これは三十二バイトより長い変換中の文字列です";
    struct Case {
        const char* Name;
        SDL_Event In;
        std::optional<BackendEvent::Kind> Type;  // nullopt: dropped
        std::string Text;
        int Cursor;
        int Length;
    };
    // Offsets turn from characters into bytes: in "日本語" a start of 1 and a length of 1 become 3
    // and 3. In "aé日" the widths are 1, 2 and 3, so start 1 and length 2 become 1 and 5. A start
    // past the end, or of -1, lands at the end of the text (6 for two characters) with nothing
    // selected, and a length of -1 counts as 0. Empty text is still reported, for it tells the
    // edit that the composition is over.
    const std::vector<Case> cases = {
        {"typed text", TextInputEvent(id, "é"), BackendEvent::TextInput, "é", 0, 0},
        {"text for another window", TextInputEvent(other, "x"), std::nullopt, "", 0, 0},
        {"text for no window", TextInputEvent(0, "x"), std::nullopt, "", 0, 0},
        {"pre-edit, one character selected", TextEditingEvent(id, "日本語", 1, 1), BackendEvent::TextEditing, "日本語", 3,
         3},
        {"pre-edit, caret at the end", TextEditingEvent(id, "日本語", 3, 0), BackendEvent::TextEditing, "日本語", 9, 0},
        {"pre-edit, mixed widths", TextEditingEvent(id, "aé日", 1, 2), BackendEvent::TextEditing, "aé日", 1, 5},
        {"pre-edit past its end", TextEditingEvent(id, "日本", 5, 4), BackendEvent::TextEditing, "日本", 6, 0},
        {"pre-edit without a caret", TextEditingEvent(id, "日本", -1, -1), BackendEvent::TextEditing, "日本", 6, 0},
        {"pre-edit without a selection", TextEditingEvent(id, "日本", 1, -1), BackendEvent::TextEditing, "日本", 3, 0},
        {"composition ended", TextEditingEvent(id, "", 0, 0), BackendEvent::TextEditing, "", 0, 0},
        {"pre-edit for another window", TextEditingEvent(other, "日本", 0, 0), std::nullopt, "", 0, 0},
        {"long pre-edit", TextEditingExtEvent(id, longPreedit.c_str(), 2, 3), BackendEvent::TextEditing, longPreedit, 6,
         9},
        {"long pre-edit for another window", TextEditingExtEvent(other, longPreedit.c_str(), 0, 0), std::nullopt, "", 0,
         0},
    };
    BackendEvent ev;
    // Before text input is on, nothing comes through.
    Push(TextInputEvent(id, "a"));
    Push(TextEditingEvent(id, "日本語", 1, 1));
    Push(TextEditingExtEvent(id, longPreedit.c_str(), 0, 0));
    EXPECT_FALSE(Next(ev));
    // From here on only text for this window comes through.
    Backend->StartTextInput(id, Rect(5, 5, 6, 21));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Push(c.In);
        const bool any = Next(ev);
        ASSERT_EQ(any, c.Type.has_value());
        if (!any) continue;
        EXPECT_EQ(ev.Type, *c.Type);
        EXPECT_EQ(ev.Window, id);
        EXPECT_EQ(ev.Text, c.Text);
        EXPECT_EQ(ev.EditCursor, c.Cursor);
        EXPECT_EQ(ev.EditLength, c.Length);
    }
    Backend->StopTextInput();
    // Stopping must close the way again, even for the window that had the text input.
    Push(TextInputEvent(id, "a"));
    EXPECT_FALSE(Next(ev));
}

// X11 types the key's character for Alt+G and for Ctrl with a digit: such
// text is a shortcut's and must not reach the edit as well. AltGr's
// characters, which SDL reports with Right Alt, still do, and their key is
// no Alt shortcut.
TEST_F(SdlBackendTest, TextForShortcutKeysIsDropped) {
    const WindowId id = NewWindow();
    Backend->StartTextInput(id, Rect(0, 0, 1, 16));
    struct Case {
        const char* Name;
        SDL_Keycode Sym;
        Uint16 Mods;
        const char* Text;
        bool Typed;
        TShiftState KeyShift;  // AltGr's characters are no Alt shortcut
    };
    // Right Alt is judged by the text that comes with it. With G it types "g" or "G", the key's
    // own letter, so it is plain Alt and the text is dropped. With Q it types "@", so it is AltGr:
    // the text stays and ssAlt is missing from the key's Shift. Ctrl on top makes it a shortcut
    // again, whatever the text. Shift alone never drops text.
    const Case cases[] = {
        {"plain letter", SDLK_x, KMOD_NONE, "x", true, 0},
        {"shifted letter", SDLK_a, KMOD_LSHIFT, "A", true, ssShift},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, "c", false, ssCtrl},
        {"Ctrl+V", SDLK_v, KMOD_RCTRL, "v", false, ssCtrl},
        {"Ctrl+1", SDLK_1, KMOD_LCTRL, "1", false, ssCtrl},
        {"Alt+G", SDLK_g, KMOD_LALT, "g", false, ssAlt},
        {"Alt+Shift+G", SDLK_g, KMOD_LALT | KMOD_LSHIFT, "G", false, ssAlt | ssShift},
        {"Right Alt+G where it is plain Alt", SDLK_g, KMOD_RALT, "g", false, ssAlt},
        {"Right Alt+Shift+G where it is plain Alt", SDLK_g, KMOD_RALT | KMOD_LSHIFT, "G", false, ssAlt | ssShift},
        {"AltGr+Q typing @", SDLK_q, KMOD_RALT, "@", true, 0},
        {"AltGr+A typing a with ogonek", SDLK_a, KMOD_RALT, "ą", true, 0},
        {"AltGr+Shift+E typing the euro sign", SDLK_e, KMOD_RALT | KMOD_LSHIFT, "€", true, ssShift},
        {"Ctrl+AltGr+Q", SDLK_q, KMOD_RALT | KMOD_LCTRL, "@", false, ssCtrl | ssAlt},
        {"Mode_switch+Q", SDLK_q, KMOD_MODE, "@", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.windowID = id;
        down.key.keysym.sym = c.Sym;
        down.key.keysym.mod = c.Mods;
        Push(down);
        // Queued before the key is read, as the Shift expected of the key-down may depend on the
        // text behind it.
        Push(TextInputEvent(id, c.Text));
        BackendEvent ev;
        ASSERT_TRUE(Next(ev));
        EXPECT_EQ(ev.Type, BackendEvent::KeyDown);
        EXPECT_EQ(ev.Shift, c.KeyShift);
        // If the text was dropped the queue is empty now, so this call finds nothing.
        const bool typed = Next(ev);
        EXPECT_EQ(typed, c.Typed);
        if (typed) {
            EXPECT_EQ(ev.Type, BackendEvent::TextInput);
            EXPECT_EQ(ev.Text, c.Text);
        }
        // The release keeps the same modifiers and ends the case, so that no key is left pressed
        // for the next one.
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        Push(up);
        ASSERT_TRUE(Next(ev));
        EXPECT_EQ(ev.Type, BackendEvent::KeyUp);
    }
    // Once the shortcut's key is up, an input method's commit is typing,
    // whatever the last key was.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.windowID = id;
    down.key.keysym.sym = SDLK_c;
    down.key.keysym.mod = KMOD_LCTRL;
    Push(down);
    // The release still carries Ctrl, so the backend cannot go by the last modifiers it saw; the
    // key being up is what lets the text through.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    Push(up);
    Push(TextInputEvent(id, "漢"));
    BackendEvent ev;
    // Three events are due in order: key down, key up and the text. Only the last one stays in ev
    // for the checks.
    ASSERT_TRUE(Next(ev));
    ASSERT_TRUE(Next(ev));
    ASSERT_TRUE(Next(ev));
    EXPECT_EQ(ev.Type, BackendEvent::TextInput);
    EXPECT_EQ(ev.Text, "漢");
}

TEST_F(SdlBackendTest, ClipboardAndPrimarySelectionRoundTrip) {
    // Both stores run through the same steps by way of member pointers. They name the interface's
    // methods, so a call through them still reaches the SDL backend's own if these are virtual.
    struct Case {
        const char* Name;
        void (IBackend::*Set)(const std::string&);
        std::string (IBackend::*Get)();
    };
    const Case cases[] = {
        {"clipboard", &IBackend::SetClipboardText, &IBackend::ClipboardText},
        {"primary selection", &IBackend::SetPrimarySelectionText, &IBackend::PrimarySelectionText},
    };
    IBackend& b = *Backend;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        (b.*c.Set)("Grüße, 日本語\nzwei Zeilen");
        const std::string back = (b.*c.Get)();
        // Not every driver stores a selection. Nothing coming back counts as that and skips the
        // whole test, including the part below the loop.
        if (back.empty()) GTEST_SKIP() << "the " << Backend->DriverName() << " driver keeps no " << c.Name;
        EXPECT_EQ(back, "Grüße, 日本語\nzwei Zeilen");
        // Other programs get valid UTF-8 only.
        (b.*c.Set)("a\xFF" "b");
        // The byte FF can never occur in UTF-8 and comes back as EF BF BD, the replacement
        // character U+FFFD. The literals are split because "b" is a hex digit and would otherwise
        // be read as part of the escape.
        EXPECT_EQ((b.*c.Get)(), "a\xEF\xBF\xBD" "b");
    }
    // The two are apart.
    b.SetClipboardText("copied");
    b.SetPrimarySelectionText("selected");
    // Read only after both were set, so a shared store would show "selected" here.
    EXPECT_EQ(b.ClipboardText(), "copied");
    EXPECT_EQ(b.PrimarySelectionText(), "selected");
}

// The timing comes from GTK's settings file where no settings daemon speaks
// (the virtual drivers have none); DesktopSettingsTest covers the parsing.
TEST_F(SdlBackendTest, DesktopTimingComesFromTheGtkSettingsFile) {
    // The settings have to be in place before a backend starts, so the fixture's is replaced by
    // one made further down.
    Owned.reset();
    Backend = nullptr;
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/panelkit-gtk-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string gtkDir = std::string(dir) + "/gtk-3.0";
    const std::string file = gtkDir + "/settings.ini";
    ASSERT_EQ(mkdir(gtkDir.c_str(), 0700), 0);
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("[Settings]\ngtk-cursor-blink=true\ngtk-cursor-blink-time=800\ngtk-cursor-blink-timeout=4\n"
                   "gtk-double-click-time=250\ngtk-auto-mnemonics=true\ngtk-enable-mnemonics=true\n",
                   f);
        // Closing flushes the text to disk; before that the backend might find an empty file.
        std::fclose(f);
    }
    // Points the lookup of the settings at the temporary directory, so the user's own file cannot
    // influence the results.
    EnvOverride config("XDG_CONFIG_HOME");
    config.Set(dir);
    // Held by the fixture again, so TearDown ends this backend like any other.
    Owned = std::make_unique<SdlBackend>();
    Backend = Owned.get();
    // SDL counts the clicks by the desktop's time from the first window on.
    NewWindow();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME), "250");
    // GTK's blink time is that of a whole cycle, on and off; the caret changes after half of it,
    // so 800 gives 400.
    EXPECT_EQ(Backend->CaretBlinkTime(), 400);
    // GTK states this timeout in seconds and the backend in milliseconds, so 4 becomes 4000.
    EXPECT_EQ(Backend->CaretBlinkTimeout(), 4000);
    EXPECT_EQ(Backend->DoubleClickTime(), 250);
    // Mnemonics are enabled in the file but also automatic, which means they are not shown all the
    // time.
    EXPECT_FALSE(Backend->AlwaysShowMnemonics());
    // The order matters: rmdir removes only empty directories, so the file goes first and the
    // outer directory last.
    std::remove(file.c_str());
    rmdir(gtkDir.c_str());
    rmdir(dir);
}
