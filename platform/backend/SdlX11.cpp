// Apart from SdlBackend.cpp: the X11 headers behind SDL_syswm.h define
// macros (None, Bool, Status, ...) that clash with names used there.
#include <SDL.h>
#include <SDL_syswm.h>

int SdlX11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}
