// Liveries: built-in previews and purchases, the rewarded grant, the player's own picture on
// the shared body material (kept per vehicle, and a picture that is gone), the reset, rims colour.
#include <gtest/gtest.h>

#include "garage_fixture.h"
#include "platform/ui/color_picker.h"

namespace ew {
namespace {

// Adds to the garage world a way to read the texture on a vehicle's shared body material and a way
// to write a real PNG. The tests judge a look by that material, and read PlayerPrefs separately
// for what was stored. The number a key such as "Livery0" or "Gambar0" ends in is the vehicle's
// index, the same one that picks from bodies and defaults.
class Livery : public test::GarageWorld {
public:
    Texture* BodyTexture(int car) { return bodies[static_cast<size_t>(car)]->mainTexture(); }
    std::string BodyName(int car) {
        Texture* t = BodyTexture(car);
        // A body without a texture gives an empty name, so a comparison fails normally instead of
        // reading through null.
        return t ? std::string(t->Name()) : "";
    }
    // The drawn body of the showroom copy: the template's own renderer with the shared material.
    std::string Picture(const std::string& name) {
        // The file name without its extension becomes the texture's name once laid: "mine.png" is
        // later seen as "mine".
        std::string p = (assets / name).string();
        EXPECT_TRUE(test::WritePng(p, 16, 8, 200, 30, 30));
        return p;
    }
};

TEST_F(Livery, PreviewLaysThePictureAndOffersItUnlessItIsTheStoredOne) {
    PlayerPrefs::SetInt("Currency", 3000);  // else the first wallet load wipes the store
    PlayerPrefs::SetInt("Livery0", 7);
    Open();
    // Livery 3 differs from the stored 7, so it is offered for sale; laying 7 further down matches
    // the store and closes the offer again.
    menu->PasangLivery(3);
    EXPECT_EQ(BodyName(0), "Livery-3");
    EXPECT_EQ(menu->LiveryNumber, 3);
    EXPECT_TRUE(menu->LiveryShop->activeSelf());
    menu->PasangLivery(7);
    EXPECT_FALSE(menu->LiveryShop->activeSelf());
    EXPECT_TRUE(log.Contains("Benar"));
    // Without a purchase, livery 0 counts as the owned one (absent reads 0).
    menu->NextCar();
    menu->PasangLivery(0);
    EXPECT_FALSE(menu->LiveryShop->activeSelf());
}

TEST_F(Livery, BuyingNeedsMoreThanTheTwoThousandItCosts) {
    struct Case {
        int money;
        bool bought;
    };
    // The comparison is strict: exactly 2000 is refused although it would cover the price, 2001
    // goes through and leaves 1, and 9000 leaves 7000.
    const Case cases[] = {{2000, false}, {2001, true}, {1999, false}, {9000, true}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        // One menu serves all four rows, so each row restores what an earlier one may have
        // changed. Without this, the purchase at 2001 would leave livery 3 stored and the picture
        // forgotten when the 1999 row is checked.
        PlayerPrefs::SetInt("Livery0", 0);
        PlayerPrefs::SetString("Gambar0", "/somewhere/picture.png");
        PlayerPrefs::SetInt("Currency", c.money);
        // A refused purchase opens Shop, so it is closed here to let the check below see this
        // row's result alone.
        menu->Shop->SetActive(false);
        menu->PasangLivery(3);
        menu->BeliLivery();
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), c.bought ? c.money - 2000 : c.money);
        EXPECT_EQ(PlayerPrefs::GetInt("Livery0"), c.bought ? 3 : 0);
        // A purchase also forgets the vehicle's own picture, while a refusal must leave it stored.
        EXPECT_EQ(PlayerPrefs::HasKey("Gambar0"), !c.bought);
        EXPECT_EQ(menu->Shop->activeSelf(), !c.bought);
    }
}

TEST_F(Livery, TheRewardGrantsThePreviewedLiveryOnceAndOnlyWhenAskedFor) {
    Open();
    menu->PasangLivery(7);
    EXPECT_FALSE(menu->GrantRewardedLivery());  // no advertisement was asked for a livery
    EXPECT_FALSE(PlayerPrefs::HasKey("Livery0"));
    PlayerPrefs::SetString("Gambar0", "/somewhere/picture.png");
    // This raises RewardedLivery, which GrantRewardedLivery needs. A successful grant lowers it
    // again, so the second call at the end returns false.
    menu->AdsLivery();
    EXPECT_TRUE(menu->RewardedLivery);
    EXPECT_TRUE(menu->GrantRewardedLivery());
    EXPECT_EQ(PlayerPrefs::GetInt("Livery0"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gambar0"));
    EXPECT_FALSE(menu->RewardedLivery);
    EXPECT_FALSE(menu->GrantRewardedLivery());
}

TEST_F(Livery, ARewardReportGrantsMoneyFirstAndTheLiveryOnTheNextOne) {
    PlayerPrefs::SetInt("Currency", 3000);
    Open();
    menu->PasangLivery(3);
    // Both requests are raised by hand, so that a single report finds two rewards waiting and has
    // to choose.
    menu->RewardedLivery = true;
    menu->RewardedMoney = true;
    menu->HandleUserEarnedReward(Reward{"coins", 1});
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000 + MenuManager::kRewardMoney);
    EXPECT_FALSE(PlayerPrefs::HasKey("Livery0"));
    EXPECT_TRUE(menu->RewardedLivery);  // still pending
    menu->HandleUserEarnedReward(Reward{"coins", 1});
    EXPECT_EQ(PlayerPrefs::GetInt("Livery0"), 3);
    // The second report adds no money, which shows that the first one used up the money request.
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000 + MenuManager::kRewardMoney);
    EXPECT_FALSE(menu->RewardedLivery);
}

TEST_F(Livery, AGalleryPictureIsKeptForItsVehicleAndLaidAgainAfterSteppingAway) {
    PlayerPrefs::SetInt("Currency", 3000);
    Open();
    menu->NextCar();
    menu->NextCar();
    const std::string path = Picture("mine.png");
    menu->PasangLivery(3);
    // The panel has to be open before the pick; otherwise finding it closed afterwards would prove
    // nothing.
    ASSERT_TRUE(menu->LiveryShop->activeSelf());
    menu->OnGalleryPicked(path);
    EXPECT_FALSE(menu->LiveryShop->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("Gambar2"), path);
    EXPECT_EQ(BodyName(2), "mine");
    EXPECT_TRUE(log.Contains("Image path: " + path));
    // Something else on the shared material (a preview), then away and back.
    menu->PasangLivery(3);
    // Stepping away leaves the preview on vehicle 2's material. Its stored picture is laid again
    // when the vehicle comes back on show.
    menu->NextCar();
    EXPECT_EQ(BodyName(2), "Livery-3");
    menu->PrevCar();
    EXPECT_EQ(BodyName(2), "mine");
    EXPECT_EQ(PlayerPrefs::GetInt("Livery2"), 0);  // a picture does not touch the bought livery
}

TEST_F(Livery, ACancelledOrUnusablePickChangesNothing) {
    Open();
    // An empty optional stands for a cancelled pick: it is still logged, with no path after the
    // label.
    menu->OnGalleryPicked(std::nullopt);
    EXPECT_TRUE(log.Contains("Image path: "));
    // This file exists but cannot be decoded, a different failure from a missing file. The path
    // must not be stored, and the body must keep the very same default texture object.
    const std::string bad = (assets / "broken.png").string();
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    menu->OnGalleryPicked(bad);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gambar0"));
    EXPECT_EQ(BodyTexture(0), defaults[0]);
}

TEST_F(Livery, AStoredPictureThatIsGoneLeavesTheDefaultLookAndTheMenuRuns) {
    PlayerPrefs::SetInt("Currency", 3000);
    PlayerPrefs::SetString("Gambar0", (assets / "moved-away.png").string());
    // The texture is cleared first, so the default seen after Open must have been laid by the menu
    // and not left from the setup.
    bodies[0]->SetMainTexture(nullptr);
    Open();
    EXPECT_EQ(BodyTexture(0), defaults[0]);
    EXPECT_EQ(PlayerPrefs::GetString("Gambar0"),
              (assets / "moved-away.png").string());  // stored data is kept
    EXPECT_EQ(log.Count("moved-away.png"), 1);        // one line says which picture failed
    Frames(3);
    EXPECT_NE(Shown(), nullptr);
}

TEST_F(Livery, ResetGoesBackToTheDefaultTextureAndForgetsBoth) {
    PlayerPrefs::SetInt("Currency", 3000);
    PlayerPrefs::SetInt("Livery0", 7);
    Open();
    // A bought livery and a picture are now both stored, so the reset has two things to forget.
    menu->OnGalleryPicked(Picture("mine.png"));
    menu->ResetLivery();
    EXPECT_EQ(BodyTexture(0), defaults[0]);
    // The fallback of -1 tells a stored 0 from a missing key: the livery is written back as 0,
    // whereas the picture's key is removed.
    EXPECT_EQ(PlayerPrefs::GetInt("Livery0", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gambar0"));
    EXPECT_EQ(menu->LiveryText->text, "0");
}

TEST_F(Livery, RimsColourFollowsThePickerForTheVehicleOnShow) {
    auto* pickerObj = new GameObject("Picker", scene);
    menu->picker = pickerObj->AddComponent<ColorPicker>();
    Open();
    menu->StartPaint();
    menu->StartPaint();  // a second listener sets the same colour
    EXPECT_EQ(menu->picker->onValueChanged.ListenerCount(), 2u);
    menu->picker->onValueChanged.Invoke(Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_FLOAT_EQ(rimMats[0]->color().g, 0.4f);
    menu->NextCar();
    // No new StartPaint is needed after the step: the listeners added earlier colour the vehicle
    // on show when the picker changes. Vehicle 0 keeps its red of 0.2 while vehicle 1 gets 0.9.
    menu->picker->onValueChanged.Invoke(Color(0.9f, 0.1f, 0.1f, 1));
    EXPECT_FLOAT_EQ(rimMats[1]->color().r, 0.9f);
    EXPECT_FLOAT_EQ(rimMats[0]->color().r, 0.2f);
}

TEST_F(Livery, TheVehicleCopyWearsTheSharedMaterialsInsteadOfItsModelsOwn) {
    // A body renderer with the model's own "Livery" material and a rim renderer with "Chrome".
    auto own = std::make_unique<Material>();
    own->SetName("Livery");
    // Assets takes over the material, so the raw pointer is kept for the identity checks below.
    Material* modelBody = static_cast<Material*>(Assets::Add("test/model_livery", std::move(own)));
    auto chrome = std::make_unique<Material>();
    chrome->SetName("Chrome");
    Material* modelChrome = static_cast<Material*>(Assets::Add("test/model_chrome", std::move(chrome)));
    GameObject* tmpl = templates[1];
    auto* body = test::GarageWorld::Child(tmpl, "Body Mesh")->AddComponent<MeshRenderer>();
    body->sharedMaterials = {modelChrome, modelBody};  // chrome trim on the body stays chrome
    auto* rim = tmpl->GetComponent<T_Rings>()->Ring_2[0]->AddComponent<MeshRenderer>();
    rim->sharedMaterials = {modelChrome};
    GameObject* copy = world->Instantiate(tmpl, Vector3(0, 0, 0), Quat::identity);
    world->ActivateScene(copy->scene());
    Frame();
    auto* drawn = copy->transform()->Find("Body Mesh")->GetComponent<MeshRenderer>();
    // The same chrome material is kept on the body but replaced on the rim, so the swap depends on
    // the part as well as on the material's name.
    EXPECT_EQ(drawn->sharedMaterials[0].get(), modelChrome);
    EXPECT_EQ(drawn->sharedMaterials[1].get(), bodies[1]);
    auto* rimCopy = copy->GetComponent<T_Rings>()->Ring_2[0]->GetComponent<MeshRenderer>();
    EXPECT_EQ(rimCopy->sharedMaterials[0].get(), rimMats[1]);
}

}  // namespace
}  // namespace ew
