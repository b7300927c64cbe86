#include "Scripts/Editor/TextureMaker.h"

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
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
