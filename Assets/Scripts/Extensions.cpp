#include "Scripts/Extensions.h"

namespace tailor {

// ---- Image operations ----------------------------------------------------------------------



// ---- Template composition ------------------------------------------------------------------



// ---- Window step routines ------------------------------------------------------------------



}  // namespace tailor
