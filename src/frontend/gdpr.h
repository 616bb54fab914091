#pragma once
// The privacy-consent check the menu runs before its first frame: players in the consent area
// (or whose answer could not be had) see `PanelPrivacy` until they accept, which is stored in
// "Policy" = 1. The area question is asked once per run, blocking, at the address and with the
// time-out of the settings; a failed or malformed answer counts as inside the area.
//
// Scene wiring: `PanelPrivacy` is the full-screen consent panel; its accept button calls
// AcceptPrivacyPolicy and its policy button TombolPrivacyPolicy; the menu's `gDPR` points here.
#include <optional>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class GDPR : public Behaviour {
public:
    Ref<GameObject> PanelPrivacy;

    // Asks on the first use in a run, then answers from the cache.
    static bool IsEEA();
    // The test of the answer text: false only when the field says false.
    static bool AnswerIsEEA(std::string_view answer);
    static void ForgetAnswer() { cached_.reset(); }  // a new run (tests)

    void PrivacyPolicy();
    void AcceptPrivacyPolicy();
    void TombolPrivacyPolicy();

    static void Reflect(TypeBuilder<GDPR>& t);

private:
    static inline std::optional<bool> cached_;
};

}  // namespace ew
