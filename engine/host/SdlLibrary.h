#pragma once
// SDL is mapped only when a window is to be opened: a headless run (tests, scripts, benchmarks,
// the phone's own start) never loads it or the display, sound and input libraries it pulls in
// (some thirty), which cost every start their linking and their resident pages. The window code
// calls SDL through these pointers, resolved by Load().
#include <SDL.h>

#include <string>

namespace tailor::sdl {

#define TAILOR_SDL_FUNCTIONS(X)                                                                            \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetCurrentDisplayMode) X(SDL_GetCurrentVideoDriver)       \
  X(SDL_GetDisplayDPI) X(SDL_GetError) X(SDL_GetPixelFormatName) X(SDL_GetWindowDisplayMode)               \
  X(SDL_GetWindowSize) X(SDL_GetWindowSurface) X(SDL_Init) X(SDL_LockSurface) X(SDL_PollEvent) X(SDL_Quit) \
  X(SDL_SetError) X(SDL_SetHint) X(SDL_StartTextInput) X(SDL_UnlockSurface) X(SDL_UpdateWindowSurface)     \
  X(SDL_UpdateWindowSurfaceRects) X(SDL_WaitEventTimeout) X(SDL_free)

#define TAILOR_SDL_POINTER(f) extern decltype(&::f) f;
TAILOR_SDL_FUNCTIONS(TAILOR_SDL_POINTER)
#undef TAILOR_SDL_POINTER

// Maps the SDL library and resolves every function above, once; false (with the reason) when
// the library or one of them cannot be had.
bool Load(std::string& error);
// Whether the library is mapped in this process (by Load, or by anything else).
bool Mapped();

}  // namespace tailor::sdl
