#pragma once
// The app's two main scenes with the screens they are built for, for tests that run each layout.
#include <ostream>

namespace tailor::apptest {

struct Layout {
  const char* scene;
  int width, height, dpi;
};
inline void PrintTo(const Layout& l, std::ostream* os) { *os << l.scene; }

inline constexpr Layout kPhone{"Scene_iPhone", 1080, 1920, 400};
inline constexpr Layout kTablet{"Scene_IPad", 1536, 2048, 320};

}  // namespace tailor::apptest
