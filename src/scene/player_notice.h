#pragma once
// A short message to the player in a banner near the top of the screen, for when the game had
// to do something on its own (put a fallen vehicle back on the road, go back to the menu). The
// banner lives in the DontDestroyOnLoad scene, so a message given just before a scene change is
// still read after it. It counts game time, so an advertisement on show (game time stopped)
// does not use up the time the message is shown for.
//
// Object names (for tests and scripts): "Player Notice", "Player Notice Text".
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;

class PlayerNotice : public Behaviour {
public:
    static constexpr float kSeconds = 6;
    static constexpr int kSortingOrder = 25000;  // over the game's canvases, under the ads

    // Shows `text` for `seconds`, replacing any message on show; logs it too.
    static void Show(const std::string& text, float seconds = kSeconds);
    // The message on show, empty when none.
    static std::string Current();

    void Update() override;
    static void Reflect(TypeBuilder<PlayerNotice>& t);

private:
    static PlayerNotice* Get();
    void Build();
    Ref<GameObject> banner_;
    Ref<Text> label_;
    double until_ = 0;
};

}  // namespace ew
