/*
 * Keeps a material's named inputs in typed maps, and maps shader names to the functions that draw
 * with them. A write that changes an input raises a version number, and ContentSignature mixes
 * that number with the identity and version of each texture, so a different result means the look
 * may have changed. The shader table is shared and separate from materials, which hold just a name
 * to look up in it.
 */
#include "engine/graphics/Material.h"

#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/DrawList.h"

#include <mutex>
#include <unordered_map>

namespace tailor {

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

void Material::SetShader(const std::string& name) {
  shaderName_ = name;
  ++version_;
}

// A write of the value already held is no change: a material set every frame to the same
// inputs must not make its quads redraw every frame.
void Material::SetTexture(const std::string& name, TexturePtr t) {
  auto it = textures_.find(name);
  if (it != textures_.end() && it->second == t) return;  // the texture's own version is signed apart
  textures_[name] = std::move(t);
  ++version_;
}
TexturePtr Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}
void Material::SetColor(const std::string& name, Color c) {
  auto it = colors_.find(name);
  if (it != colors_.end() && it->second.r == c.r && it->second.g == c.g && it->second.b == c.b && it->second.a == c.a)
    return;
  colors_[name] = c;
  ++version_;
}
Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::White() : it->second;
}
void Material::SetFloat(const std::string& name, float v) {
  auto it = floats_.find(name);
  if (it != floats_.end() && it->second == v) return;
  floats_[name] = v;
  ++version_;
}
float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetVector(const std::string& name, float x, float y, float z, float w) {
  auto it = vectors_.find(name);
  if (it != vectors_.end() && it->second.x == x && it->second.y == y && it->second.z == z && it->second.w == w) return;
  vectors_[name] = {x, y, z, w};
  ++version_;
}
Vector4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second;
}
// A texture set to null still counts as present, though GetTexture returns null for it as for an
// unset name.
bool Material::HasProperty(const std::string& name) const {
  return textures_.count(name) || colors_.count(name) || floats_.count(name) || vectors_.count(name);
}

uint64_t Material::ContentSignature() const {
  uint64_t h = 1469598103934665603ull ^ version_;
  // The map is ordered by name, so the mixing order is stable. Names need no mixing, because
  // adding one raises version_.
  for (const auto& [name, tex] : textures_) {
    const uint64_t v = tex ? (tex->Id() * 0x9E3779B97F4A7C15ull) ^ tex->Version() : 0;
    h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

// The version is copied too, so the clone starts with the same signature. Later writes affect one
// material alone, while the textures stay shared.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

namespace {
// Built on first use, so the built-in entries are in place before Register adds or replaces one.
std::unordered_map<std::string, ShaderFn>& Shaders() {
  // "UI/Default" is texture times tint: the rasterizer's own compositing.
  static std::unordered_map<std::string, ShaderFn> shaders{
      {"UI/Default", [](const ShaderContext& ctx) { ctx.DrawDefault(nullptr, ctx.quad.tint); }},
      {kShadowBlendOverlayShader, ShadowBlendOverlayShader()},
      {kShadowButtonShader, ShadowButtonShader()}};
  return shaders;
}
}  // namespace

void ShaderRegistry::Register(const std::string& name, ShaderFn fn) { Shaders()[name] = std::move(fn); }

// The pointer survives later registrations, since unordered_map does not move its elements;
// registering the same name again replaces the function behind it.
const ShaderFn* ShaderRegistry::Find(const std::string& name) {
  auto& s = Shaders();
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

}  // namespace tailor
