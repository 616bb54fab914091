#pragma once
namespace ew {
// AudioSource and AudioListener in the type registry, and the ".wav", ".ogg" (decoded) and
// ".mp3" (streamed) asset loaders. Safe to call more than once.
void RegisterAudioTypes();
}  // namespace ew
