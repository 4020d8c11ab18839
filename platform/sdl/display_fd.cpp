// The descriptor of the window's display connection, so that a wait of the windowed backend can
// end as soon as the display has something for it (a key, the window closed). Apart from the
// window's code because the X11 headers it needs take names (Window, Display) that file uses.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/sdl/backend.h"

namespace sdlwin {

int display_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    (void)window;
    return -1;  // another display system: its events are looked at when the wait ends
}

}  // namespace sdlwin
