/* The yardstick for the demo's start-up: a minimal SDL2 program that opens a
 * window of the demo's client size on the plain framebuffer surface, fills
 * and presents one frame, then waits to be closed. Like the demo, it reports
 * its first frame through PANEL_FIRST_FRAME_FD. */
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("Panel Test Form", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 315, 224, 0);
    SDL_Surface* s = win ? SDL_GetWindowSurface(win) : NULL;
    if (!s) {
        SDL_Log("window: %s", SDL_GetError());
        return 1;
    }
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0xC0, 0xC0, 0xC0));
    SDL_UpdateWindowSurface(win);
    const char* fd = getenv("PANEL_FIRST_FRAME_FD");
    if (fd && *fd) {
        const int n = atoi(fd);
        if (n >= 3 && write(n, "1", 1) == 1) close(n);
    }
    SDL_Event e;
    while (SDL_WaitEvent(&e))
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) break;
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
