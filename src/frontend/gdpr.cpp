/*
 * Decides whether the consent panel has to be shown. PrivacyPolicy asks IsEEA, which sends the
 * query at most once, keeps the verdict in the static cached_ and leaves the reading of the body
 * to AnswerIsEEA. Inside the area, the stored "Policy" value then picks between hiding and showing
 * the panel. AcceptPrivacyPolicy writes that value, so the next check finds 1.
 */
#include "frontend/gdpr.h"

#include <cctype>

#include "common/snd_player.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "platform/services/http/web_request.h"
#include "platform/services/settings/settings.h"

namespace ew {

bool GDPR::AnswerIsEEA(std::string_view answer) {
    constexpr std::string_view field = "is_request_in_eea_or_unknown\":";
    const size_t at = answer.find(field);
    if (at == std::string_view::npos) return true;
    std::string_view rest = answer.substr(at + field.size());
    if (rest.empty()) return true;
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The field text ends with the colon: for `": false}` the rest is " false}", the space is
    // skipped and the result is false, while "true" or "null" gives true.
    return rest.substr(i).rfind("false", 0) != 0;
}

bool GDPR::IsEEA() {
    if (cached_) return *cached_;
    const std::string& url = Settings::Get().urls.consentQuery;
    WebResponse r = WebRequest::Get(url);
    if (!r.ok) {
        Debug::LogWarning("Consent query to {} failed: {}", url,
                          r.error.empty() ? "status " + std::to_string(r.status) : r.error);
        // A failure is cached as well, so later calls do not block on the network again.
        cached_ = true;
    } else {
        cached_ = AnswerIsEEA(r.body);
    }
    return *cached_;
}

void GDPR::PrivacyPolicy() {
    const bool eea = IsEEA();
    if (eea) {
        if (PlayerPrefs::GetInt("Policy") == 1) {
            if (PanelPrivacy) PanelPrivacy->SetActive(false);
            Debug::Log("Privacy Policy  Accepted");
        } else if (PanelPrivacy) {
            PanelPrivacy->SetActive(true);
        }
    }
    Debug::Log(std::string("from EEA: ") + (eea ? "True" : "False"));
}

void GDPR::AcceptPrivacyPolicy() {
    PlayerPrefs::SetInt("Policy", 1);
    if (PanelPrivacy) PanelPrivacy->SetActive(false);
    Debug::Log("Privacy Policy  Accepted");
}

void GDPR::TombolPrivacyPolicy() {
    Application::OpenURL(Settings::Get().urls.privacyPolicy);
    SndPlayer::playClick();
}

void GDPR::Reflect(TypeBuilder<GDPR>& t) {
    t.Field("PanelPrivacy", &GDPR::PanelPrivacy)
        .Method("PrivacyPolicy", &GDPR::PrivacyPolicy)
        .Method("AcceptPrivacyPolicy", &GDPR::AcceptPrivacyPolicy)
        .Method("TombolPrivacyPolicy", &GDPR::TombolPrivacyPolicy);
}

}  // namespace ew
