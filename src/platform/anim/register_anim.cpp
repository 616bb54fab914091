/*
 * Adds the animator component type and the two animation asset loaders to process-wide registries,
 * once per process however often it is called.
 */
#include "platform/anim/register_anim.h"

#include "platform/anim/animator.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterAnimTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<Animator>("Animator");
    Assets::RegisterLoader(
        ".anim", [](const std::string& fullPath, const std::string& assetPath) -> std::unique_ptr<Asset> {
            auto clip = AnimationClip::LoadFromFile(fullPath);
            // A failed load returns null to the caller untouched; a loaded clip is labelled with
            // its asset path, not the opened one.
            if (clip) clip->path = assetPath;
            return clip;
        });
    Assets::RegisterLoader(
        ".controller",
        [](const std::string& fullPath, const std::string& assetPath) -> std::unique_ptr<Asset> {
            auto c = AnimatorController::LoadFromFile(fullPath);
            if (c) c->path = assetPath;
            return c;
        });
}

}  // namespace ew
