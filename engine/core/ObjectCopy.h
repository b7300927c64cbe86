#pragma once
// Internal to Instantiate: the list of references copied into a new tree.
#include <vector>

#include "engine/core/Object.h"

namespace tailor::detail {

struct RefBaseFixups {
  std::vector<RefBase*> refs;
};
void SetCurrentFixups(RefBaseFixups* f);

}  // namespace tailor::detail
