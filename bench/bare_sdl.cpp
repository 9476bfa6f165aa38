// The least a desktop program can do to show itself: start SDL2, open one window of the
// program's default size, paint it once through the window surface and end. Start-up of
// the real program is compared with this.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
  // The same set-up as the program's desktop back-end, so that only the program differs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        560, 320, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  SDL_ShowWindow(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xC0, 0xC0, 0xC0));
  SDL_UpdateWindowSurface(window);
  // Ends the way the program does once its first frame is shown.
  std::fflush(nullptr);
  std::_Exit(0);
}
