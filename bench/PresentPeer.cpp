// The floor of showing an animation in a window: a minimal SDL program that changes and presents
// the same area at the same rate as the app did (bench/idle-cpu.sh passes what the app's window
// reported), and nothing else. It prints its own CPU use as a percentage of one core.
//
//   PresentPeer --window WxH --rate FPS --pixels N [--rects K] [--seconds S]
//
// Each frame writes N pixels in K rects of the window surface (the rects walk across the window
// so that the frames differ), hands them to SDL_UpdateWindowSurfaceRects, polls events and sleeps
// until the next frame, as the app's frame loop does.
#include <SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

int Usage() {
  std::fprintf(stderr, "usage: PresentPeer --window WxH --rate FPS --pixels N [--rects K] [--seconds S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int winW = 518, winH = 921, rects = 1;
  double rate = 60, seconds = 10;
  long long pixels = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const char* v = argv[i + 1];
    if (k == "--window") {
      if (std::sscanf(v, "%dx%d", &winW, &winH) != 2) return Usage();
    } else if (k == "--rate") {
      rate = std::atof(v);
    } else if (k == "--pixels") {
      pixels = std::atoll(v);
    } else if (k == "--rects") {
      rects = std::max(1, std::atoi(v));
    } else if (k == "--seconds") {
      seconds = std::atof(v);
    } else {
      return Usage();
    }
  }
  if (winW <= 0 || winH <= 0 || rate <= 0 || seconds <= 0) return Usage();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "PresentPeer: %s\n", SDL_GetError());
    return 1;
  }
  // As the app's window: the display's shared-memory image, not a texture through a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || surface->format->BytesPerPixel != 4) {
    std::fprintf(stderr, "PresentPeer: no 32-bit window surface: %s\n", SDL_GetError());
    return 1;
  }
  std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
  SDL_UpdateWindowSurface(window);

  // K squares-ish rects of N / K pixels each, clamped to the window.
  const long long each = pixels / rects;
  const int rw = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(std::max(0LL, each)))), 0, surface->w);
  const int rh = rw > 0 ? std::clamp(static_cast<int>(each / rw), 0, surface->h) : 0;
  std::vector<SDL_Rect> list(static_cast<size_t>(rects));

  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::duration<double>(1.0 / rate);
  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  auto next = start;
  long long frame = 0;
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    if (rw > 0 && rh > 0) {
      for (int k = 0; k < rects; ++k) {
        SDL_Rect& r = list[static_cast<size_t>(k)];
        r.w = rw;
        r.h = rh;
        r.x = static_cast<int>((frame * 7 + k * 131) % std::max(1, surface->w - rw + 1));
        r.y = static_cast<int>((frame * 3 + k * 257) % std::max(1, surface->h - rh + 1));
        const uint32_t word = 0xff000000u | static_cast<uint32_t>((frame * 2654435761u + k) & 0xffffff);
        for (int y = r.y; y < r.y + r.h; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
          std::fill(row + r.x, row + r.x + r.w, word);
        }
      }
      SDL_UpdateWindowSurfaceRects(window, list.data(), rects);
    }
    ++frame;
    next += std::chrono::duration_cast<Clock::duration>(interval);
    std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("peer: %.2f %% of a core over %.1f s (%lld frames of %lld pixels in %d rects)\n",
              100 * (CpuSeconds() - cpu0) / wall, wall, frame, static_cast<long long>(rw) * rh * rects, rects);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
