/*
 * Builds two music players in the scene: a full panel for the menu, opened from the top bar, and a
 * compact strip for the HUD. Both start with MakePlayer, which puts the sound source, the
 * MP3Manager and the browser component on one object. They then hand the player the text labels it
 * holds and bind buttons to its methods by name. The menu's panel is shown and hidden by two
 * PanelSwitch components that share it as their target.
 */
#include <string>

#include "frontend/panel_switch.h"
#include "launch_screens.h"
#include "media/browser_mp3.h"
#include "media/browser_video.h"
#include "media/mp3_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene_kit.h"

namespace ew::content {

namespace {

const Color kNavy{0.06f, 0.10f, 0.18f, 1};
const Color kNavyLight{0.12f, 0.19f, 0.32f, 0.95f};
const Color kAmber{1.0f, 0.67f, 0.10f, 1};
const Color kGreen{0.12f, 0.68f, 0.36f, 1};
const Color kSoft{0.8f, 0.85f, 0.92f, 1};
const Color kGlass{0.05f, 0.08f, 0.14f, 0.72f};

constexpr const char* kPhoneMusic = "/storage/emulated/0/Music";

// The player and its sound source: 2-D, not looping, and not held by an advertisement.
MP3Manager* MakePlayer(SceneKit& k, const std::string& name) {
    // The video settings first, so the music settings (applied after) are what the browser offers.
    k.Obj("BrowserVideo")->AddComponent<BrowserVideo>();
    GameObject* go = k.Obj(name);
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->loop = false;
    src->spatialBlend = 0;
    src->ignoreListenerPause = true;
    auto* mp3 = go->AddComponent<MP3Manager>();
    mp3->audioSource = src;
    go->AddComponent<BrowserMP3>();
    return mp3;
}

}  // namespace

void BuildMenuMusic(SceneKit& k, GameObject* topBar) {
    MP3Manager* mp3 = MakePlayer(k, "Music Player");
    GameObject* canvas = k.Obj("Music Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortingOrder = 100;

    // The dimmed, full-size backdrop is the panel itself: the card and everything on it are its
    // children, so switching this one object shows or hides them together.
    RectTransform* dim = k.UiStretch("Music Panel", canvas);
    k.Panel(dim, {0, 0, 0, 0.55f});
    RectTransform* card = k.UiCentered("Card", dim->gameObject(), {0.5f, 0.5f}, {0, 0}, {1240, 660});
    k.Panel(card, kNavy);
    GameObject* c = card->gameObject();
    k.Label(k.Ui("Title", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-80, 90}), "MUSIC", 60, kAmber,
            TextAnchor::MiddleCenter, true);
    // Closes the panel from inside. It sits on the object it hides, so opening needs a second
    // switch outside the panel, which is added to the top bar at the end.
    auto* panel = dim->gameObject()->AddComponent<PanelSwitch>();
    panel->panel = dim->gameObject();
    k.MakeButton(k.Ui("Music Close", c, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {90, 90}), kNavyLight, "X", 44,
                 panel, "Hide");

    RectTransform* now = k.Ui("Now Playing", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, -140}, {-100, 180});
    k.Panel(now, kNavyLight);
    // The label is stored in the player, so its text can be changed after the build; this caption
    // is only the starting text.
    mp3->FileName =
        k.Label(k.Ui("FileName", now->gameObject(), {0, 0.45f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0}),
                "No music chosen", 50, Color::white(), TextAnchor::MiddleCenter, true);
    mp3->FilePath =
        k.Label(k.Ui("FilePath", now->gameObject(), {0, 0}, {1, 0.45f}, {0.5f, 0.5f}, {0, 6}, {-60, 0}), "",
                26, kSoft, TextAnchor::MiddleCenter);
    RectTransform* dirRow = k.Ui("Folder Row", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, -340}, {-100, 80});
    k.Label(k.Ui("Folder Caption", dirRow->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {170, 0}),
            "FOLDER", 30, kAmber, TextAnchor::MiddleLeft, true);
    mp3->FileDir =
        k.Label(k.Ui("FileDir", dirRow->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {180, 0}, {-420, 0}),
                kPhoneMusic, 30, kSoft, TextAnchor::MiddleLeft);
    // The last argument names the method to call on the player. It is a plain string, so a renamed
    // method has to be renamed here too; the compiler does not notice.
    k.MakeButton(
        k.Ui("Music Folder", dirRow->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {220, 80}),
        kNavyLight, "CHOOSE", 32, mp3, "TombolFolder");

    const char* buttons[][3] = {{"Music Prev", "PREV", "PreSong"},
                                {"Music Play", "PLAY", "Play"},
                                {"Music Pause", "PAUSE", "Pause"},
                                {"Music Stop", "STOP", "Stop"},
                                {"Music Next", "NEXT", "NextSong"}};
    // Offsets are counted from the middle button: -450, -225, 0, 225, 450. With a width of 205
    // this leaves 20 between neighbours.
    for (int i = 0; i < 5; ++i)
        k.MakeButton(
            k.Ui(buttons[i][0], c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {(i - 2) * 225.0f, 50}, {205, 120}),
            i == 1 ? kGreen : kNavyLight, buttons[i][1], 36, mp3, buttons[i][2]);
    // Starts closed; the Toggle button below is what opens it.
    dim->gameObject()->SetActive(false);

    // the button that opens it, in the top bar left of the gift corner
    auto* open = topBar->AddComponent<PanelSwitch>();
    open->panel = dim->gameObject();
    k.MakeButton(k.Ui("Button Music", topBar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-780, 0}, {200, 80}),
                 kNavyLight, "MUSIC", 34, open, "Toggle");
}

void BuildHudMusic(SceneKit& k, GameObject* topBar) {
    MP3Manager* mp3 = MakePlayer(k, "HUD Music Player");
    RectTransform* box = k.Ui("HUD Music", topBar, {0, 1}, {0, 1}, {0, 1}, {390, 0}, {420, 108});
    k.Panel(box, kGlass);
    GameObject* b = box->gameObject();
    mp3->FileName = k.Label(k.Ui("FileName", b, {0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-20, 38}), "No music",
                            26, Color::white(), TextAnchor::MiddleCenter, true);
    // The path and folder are the player's state; the HUD has no room to show them.
    mp3->FilePath = k.Label(k.Ui("FilePath", b, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}), "", 10);
    mp3->FileDir = k.Label(k.Ui("FileDir", b, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}), kPhoneMusic, 10);
    // Both labels still have to exist, since the player keeps its path and folder in them; they
    // are only switched off.
    mp3->FilePath->gameObject()->SetActive(false);
    mp3->FileDir->gameObject()->SetActive(false);
    const char* buttons[][3] = {{"HUD Music Prev", "<<", "PreSong"},
                                {"HUD Music Play", "PLAY", "Play"},
                                {"HUD Music Pause", "II", "Pause"},
                                {"HUD Music Next", ">>", "NextSong"}};
    // The buttons start at 10, 112, 214 and 316, so the last ends at 410 and leaves the same
    // margin of 10 on the right of the 420 wide box.
    for (int i = 0; i < 4; ++i)
        k.MakeButton(k.Ui(buttons[i][0], b, {0, 0}, {0, 0}, {0, 0}, {10 + i * 102.0f, 6}, {94, 58}),
                     i == 1 ? kGreen : kNavyLight, buttons[i][1], 26, mp3, buttons[i][2]);
}

}  // namespace ew::content
