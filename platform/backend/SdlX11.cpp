// Apart from SdlBackend.cpp: the X11 headers behind SDL_syswm.h define
// macros (None, Bool, Status, ...) that clash with names used there.
#include <SDL.h>
#include <SDL_syswm.h>

void* SdlX11Display(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.display;
#else
    (void)window;
#endif
    return nullptr;
}

int SdlX11ConnectionFd(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return ConnectionNumber(static_cast<Display*>(display));
#else
    (void)display;
    return -1;
#endif
}

int SdlX11QueuedEvents(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Only what Xlib already holds: no system call.
    return XEventsQueued(static_cast<Display*>(display), QueuedAlready);
#else
    (void)display;
    return 0;
#endif
}
