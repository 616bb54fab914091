#include "world/random_image.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/texture2d.h"
#include "platform/ui/image.h"
#include "world/scenery_random.h"

namespace ew {

void RandomImage::Start() {
    auto* image = gameObject()->GetComponent<Image>();
    if (sprites.empty() || !image) {
        // Scene data must give both; without them the image keeps what it shows.
        Debug::LogWarning("RandomImage on '{}': {}", gameObject()->Name(),
                          sprites.empty() ? "no pictures" : "no Image");
        return;
    }
    image->sprite = sprites[static_cast<size_t>(SceneryRandom::Range(0, static_cast<int>(sprites.size())))];
}

}  // namespace ew
