/*
 * Keeps one message banner that is built in code the first time Show needs it. Show finds or
 * creates the component, sets the text and a deadline in game time, and Update hides the banner
 * once that deadline is reached. Current only looks, so asking for the message never creates the
 * banner.
 */
#include "scene/player_notice.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace ew {

PlayerNotice* PlayerNotice::Get() {
    World& world = World::Get();
    // Searching the roots first keeps a second Show from building a second banner.
    for (GameObject* g : world.dontDestroyScene()->GetRootGameObjects())
        if (auto* n = g->GetComponent<PlayerNotice>()) return n;
    auto* root = new GameObject("Player Notice", world.dontDestroyScene());
    auto* n = root->AddComponent<PlayerNotice>();
    // Build creates the label and the banner that Show fills in, so it has to run before the
    // pointer is handed out.
    n->Build();
    return n;
}

void PlayerNotice::Build() {
    auto* canvas = gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    gameObject()->AddComponent<RectTransform>();
    // Between the top bar and the indicator row, clear of the camera buttons on the right.
    RectTransform* panel =
        UiElement("Player Notice Banner", this, {0.5f, 1}, {0, -140}, {760, 110}, {0.5f, 1});
    panel->gameObject()->AddComponent<Image>()->color = Color(0.06f, 0.09f, 0.16f, 0.88f);
    label_ = UiLabel("Player Notice Text", panel, {0.5f, 0.5f}, {0, 0}, {720, 100}, "", 32,
                     TextAnchor::MiddleCenter, Color::white(), true);
    banner_ = panel->gameObject();
    // Starts hidden, so Current gives an empty text until the first Show.
    banner_->SetActive(false);
}

void PlayerNotice::Show(const std::string& text, float seconds) {
    Debug::Log("Notice to the player: " + text);
    PlayerNotice* n = Get();
    if (n->label_) n->label_->text = text;
    if (n->banner_) n->banner_->SetActive(true);
    // A new message restarts the time: shown at 10 s for 6 s, it goes at the first Update at or
    // after 16 s.
    n->until_ = Time::timeAsDouble + seconds;
}

std::string PlayerNotice::Current() {
    for (GameObject* g : World::Get().dontDestroyScene()->GetRootGameObjects())
        if (auto* n = g->GetComponent<PlayerNotice>())
            if (n->banner_ && n->banner_->activeSelf() && n->label_) return n->label_->text;
    return {};
}

void PlayerNotice::Update() {
    // Only the banner is switched off; the object with this component stays active for the next
    // message.
    if (banner_ && banner_->activeSelf() && Time::timeAsDouble >= until_) banner_->SetActive(false);
}

void PlayerNotice::Reflect(TypeBuilder<PlayerNotice>&) {}

}  // namespace ew
