#include "engine/graphics/CameraPass.h"

#include <algorithm>
#include <utility>

namespace tailor {

namespace {
// Never destroyed: a camera held by a static may go during exit.
std::vector<CameraPass*>& Live() {
  static auto* v = new std::vector<CameraPass*>;
  return *v;
}
}  // namespace

CameraPass::CameraPass() { Live().push_back(this); }
CameraPass::CameraPass(const CameraPass&) { Live().push_back(this); }
CameraPass::~CameraPass() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
const std::vector<CameraPass*>& CameraPass::All() { return Live(); }

void CameraPass::ReadyPasses(const Scene& scene, std::vector<CameraPass*>& out) {
  out.clear();
  for (CameraPass* p : Live())
    if (p->PassScene() == &scene && p->PassReady()) out.push_back(p);
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->PassDepth() < out[j - 1]->PassDepth(); --j) std::swap(out[j], out[j - 1]);
}

}  // namespace tailor
