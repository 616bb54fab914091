#pragma once
// The house advertisement on screen: a full-screen canvas above everything else while the ad
// network has a show, with the advertisement (a tip, or a vehicle with its picture), the
// countdown and the close button. It reads the network's show every frame in LateUpdate, so it
// appears in the frame the show starts, and it runs on real time: game time is stopped.
//
// One per World, made by InstallServices in the DontDestroyOnLoad scene. Object names (for
// tests and scripts): "Ad Overlay", "Ad Panel", "Ad Title", "Ad Text", "Ad Kicker", "Ad Picture",
// "Ad Countdown", "Ad Countdown Text", "Ad Close", "Ad Close Early", "Ad Reward Status".
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/services/view_kit.h"

namespace ew {

class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class World;
template <class T>
class TypeBuilder;

class AdOverlay : public Behaviour {
public:
    static constexpr int kSortingOrder = 30000;  // above every game canvas and the file browser

    // Builds the overlay for `world` (its DontDestroyOnLoad scene); the same one when it exists.
    static AdOverlay* Install(World& world);

    void LateUpdate() override;
    static void Reflect(TypeBuilder<AdOverlay>& t);

    bool Visible() const;

private:
    void Build();
    void Bind(const struct HouseAd& ad, bool rewarded);

    ViewKit kit_;
    Ref<GameObject> panel_, hero_, art_, closeEarly_, rewardRow_;
    Ref<Image> picture_, ring_, progress_;
    Ref<Text> kicker_, title_, body_, countdownText_, rewardStatus_;
    Ref<Button> close_;
    Ref<GameObject> countdown_;
    std::string boundTitle_, boundText_, boundPicture_;
    int boundKind_ = -1;
};

}  // namespace ew
