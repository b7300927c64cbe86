#pragma once
// A material names a shader from the registry and carries its named inputs ("_MainTex",
// "_ShadowTex", "_ShadowTex_ST", "_Color", ...). Shaders are C++ functions run by the rasterizer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Texture.h"

namespace tailor {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

class Material {
 public:
  explicit Material(std::string shaderName = "UI/Default");
  const std::string& shaderName() const { return shaderName_; }
  void SetShader(const std::string& name);

  void SetTexture(const std::string& name, TexturePtr t);
  TexturePtr GetTexture(const std::string& name) const;  // null when unset
  void SetColor(const std::string& name, Color c);
  Color GetColor(const std::string& name) const;  // white when unset
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;  // 0 when unset
  void SetVector(const std::string& name, float x, float y, float z, float w);
  Vector4 GetVector(const std::string& name) const;  // zero when unset
  bool HasProperty(const std::string& name) const;

  // Bumps on every change (for the redraw check).
  uint64_t Version() const { return version_; }
  // Mixes the identities and versions of every input texture, so a texture changed in place
  // (Apply) also counts as a change of the material.
  uint64_t ContentSignature() const;

  std::shared_ptr<Material> Clone() const;

 private:
  std::string shaderName_;
  std::map<std::string, TexturePtr> textures_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;
  uint64_t version_ = 1;
};
using MaterialPtr = std::shared_ptr<Material>;

class RenderTarget;
struct QuadCmd;

// What a shader gets for one quad. `clipBox` is the pixel box (bottom-left origin, half-open)
// the shader may write; anything outside it must stay untouched.
struct ShaderContext {
  RenderTarget& target;
  const QuadCmd& quad;
  const Material& material;
  RectInt clipBox;

  // The built-in compositing of the quad with `source` (null: the quad's own source) and `tint`.
  void DrawDefault(const TexturePtr& source, const Color& tint) const;
  // Runs `fragment` for every covered pixel: uv is the position in the quad's source rect as
  // 0..1 (bottom-left), the result is a straight colour blended over the target.
  void Shade(const std::function<Color(Vector2 uv)>& fragment) const;

  // The quad's own source (texture or render target) at uv (0..1 over the quad's source rect),
  // straight colour, filtered as the quad says; clear when the quad has none.
  Color SampleSource(Vector2 uv) const;
  // `texture` at uv (0..1 over the whole image) after tiling and offset st = (tile x, tile y,
  // offset x, offset y): the image repeats, and filtering clamps within one repetition.
  static Color Sample(const Texture& texture, Vector2 uv, FilterMode filter, Vector4 st = {1, 1, 0, 0});
};

using ShaderFn = std::function<void(const ShaderContext&)>;

class ShaderRegistry {
 public:
  static void Register(const std::string& name, ShaderFn fn);
  // Null when unknown (the rasterizer then uses "UI/Default" and logs once).
  static const ShaderFn* Find(const std::string& name);
};

}  // namespace tailor
