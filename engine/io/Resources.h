#pragma once
// Built-in resources: files shipped with the app in one folder, addressed by path without
// extension ("Loader", "Stickers/Belts/temp_0"). Text assets are .json, .txt or .bytes files;
// sprites are .png, .jpg or .jpeg files, named by their file name without extension.
//
// The folder is, unless set: "Resources" or "Assets/Resources" next to the binary, else
// Assets/Resources in the source tree (development builds).
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

class Resources {
 public:
  static void SetRoot(const std::string& dir);  // empty: back to the default
  static std::string Root();

  // Each returns nothing (no log) when the path names no such resource; a path that climbs
  // out of the folder ("..", absolute) names none.
  static std::optional<std::string> LoadText(const std::string& path);
  // Pictures are decoded within `budget`; one over it is logged and not loaded.
  static TexturePtr LoadTexture(const std::string& path, const ImageBudget& budget = {});
  static SpritePtr LoadSprite(const std::string& path, const ImageBudget& budget = {});
  // Starts decoding a picture on a worker thread; the next LoadTexture/LoadSprite of the same
  // path takes the result (the loader passes the same budget to both).
  static void PrefetchTexture(const std::string& path, const ImageBudget& budget = {});
  // A block of a picture at a smaller size (ImageCodec::DecodeReduced), and its prefetch; no
  // texture and no log when the path names no picture.
  // The whole picture must be within `budget`.
  static DecodeResult LoadTextureReduced(const std::string& path, const ImageReduction& reduction,
                                         const ImageBudget& budget = {});
  static void PrefetchTextureReduced(const std::string& path, const ImageReduction& reduction,
                                     const ImageBudget& budget = {});
  // What a picture's header says (its size), read without decoding it; an error when the path
  // names no picture.
  static ImageHeader ProbeTexture(const std::string& path);
  // Every sprite directly inside `folder`, in natural name order (tex2 before tex10).
  static std::vector<SpritePtr> LoadAllSprites(const std::string& folder, const ImageBudget& budget = {});

  // Natural order of names: digit runs compare as numbers.
  static bool NaturalLess(const std::string& a, const std::string& b);
};

}  // namespace tailor
