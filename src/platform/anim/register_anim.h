#pragma once
namespace ew {
// Animator in the type registry, and the ".anim" (AnimationClip) and ".controller"
// (AnimatorController) asset loaders; both files are JSON. Safe to call more than once.
void RegisterAnimTypes();
}  // namespace ew
