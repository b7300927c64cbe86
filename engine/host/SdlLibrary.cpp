/*
 * Expands the header's function list twice, first to define null pointers and then to look each
 * name up in the mapped library, so a function added there needs no edit here. Load must succeed
 * before a pointer is called.
 */
#include "engine/host/SdlLibrary.h"

#include <dlfcn.h>

namespace tailor::sdl {

#define TAILOR_SDL_POINTER(f) decltype(&::f) f = nullptr;
TAILOR_SDL_FUNCTIONS(TAILOR_SDL_POINTER)
#undef TAILOR_SDL_POINTER

namespace {
const char* const kLibrary = "libSDL2-2.0.so.0";
}  // namespace

bool Load(std::string& error) {
  static void* handle = nullptr;
  static std::string failed;
  if (handle) return true;
  // A first failure is final: later calls repeat its message without trying again.
  if (!failed.empty()) {
    error = failed;
    return false;
  }
  void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    failed = std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown error");
    error = failed;
    return false;
  }
// #f turns the name into the lookup string, so SDL_Init is sought as "SDL_Init".
#define TAILOR_SDL_RESOLVE(f)                                                    \
  f = reinterpret_cast<decltype(&::f)>(dlsym(h, #f));                            \
  if (!f) {                                                                      \
    failed = std::string(kLibrary) + " has no " #f;                              \
    error = failed;                                                              \
    dlclose(h);                                                                  \
    return false;                                                                \
  }
  TAILOR_SDL_FUNCTIONS(TAILOR_SDL_RESOLVE)
#undef TAILOR_SDL_RESOLVE
  handle = h;
  return true;
}

bool Mapped() {
  // RTLD_NOLOAD maps nothing, but a hit adds a reference, which dlclose gives back.
  void* h = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
}

}  // namespace tailor::sdl
