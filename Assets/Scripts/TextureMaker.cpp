/*
 * Looks up its two companion components on waking and, in dumps, reports only whether each
 * reference is set, not its contents.
 */
#include "Scripts/TextureMaker.h"

#include "Scripts/Content_Loader.h"
#include "Scripts/Manager.h"
#include "engine/core/DumpWriter.h"

namespace tailor {

void TextureMaker::Awake() {
  manager = GetComponent<Manager>();
  cLoader = GetComponent<Content_Loader>();
}

void TextureMaker::DumpFields(DumpWriter& w) const {
  w.Field("hasManager", static_cast<bool>(manager));
  w.Field("hasContentLoader", static_cast<bool>(cLoader));
}

}  // namespace tailor
