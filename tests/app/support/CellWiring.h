#pragma once
// The cell table of a scene a test assembles by hand, filled as the scene builder fills it for
// the pieces the test has; every cell (and cell template) of the scene gets it.
#include "Scripts/Ads/AdsCells.h"
#include "Scripts/Catalog/CatalogCells.h"
#include "Scripts/Colour/ColourCells.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Editor/EditorCells.h"
#include "Scripts/Main/MainCells.h"
#include "Scripts/Online/OnlineCells.h"
#include "Scripts/Viewer/ViewerCells.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace tailor::test {

struct CellPieces {
  class Manager* manager = nullptr;
  class Content_Loader* loader = nullptr;
  class TextureMaker* maker = nullptr;
  class Ads_Runner* ads = nullptr;
};

inline CellActions* WireCells(GameObject* host, const CellPieces& p) {
  auto* cells = host->GetComponent<CellActions>();
  if (!cells) cells = host->AddComponent<CellActions>();
  if (p.ads) AdsCells::Fill(*cells, *p.ads);
  if (p.loader) CatalogCells::Fill(*cells, *p.loader);
  ColourCells::Fill(*cells);
  if (p.maker && p.loader) EditorCells::Fill(*cells, *p.maker, *p.loader);
  OnlineCells::Fill(*cells);
  ViewerCells::Fill(*cells);
  if (p.manager) MainCells::Fill(*cells, *p.manager);
  if (Scene* s = Scene::Current())
    for (CaseObj* c : s->FindObjectsOfType<CaseObj>(true)) c->actions = cells;
  return cells;
}

}  // namespace tailor::test
