#pragma once
namespace ew {
// Registers the render component types (idempotent).
void RegisterRenderTypes();
// Registers the asset loaders: ".png"/".jpg" (Texture2D), ".glb"/".gltf" (Model),
// ".mat.json" through ".json" (Material). Shaders are built in: Shader::Find(name).
void RegisterRenderAssetLoaders();
}  // namespace ew
