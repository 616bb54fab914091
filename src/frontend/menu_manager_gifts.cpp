// The gift counter with its countdown, free money and the menu's rewarded advertisement.
//
// The countdown's end is kept as "TargetTime" (seconds since local midnight, as before) plus
// "TargetDay" (its local date as yyyymmdd), so it lasts 30 real minutes across midnight and
// across days. An end stored without a day is read as the nearest one: no more than 30
// minutes ahead, else it lies in the past.
#include <cmath>
#include <ctime>

#include "common/snd_player.h"
#include "frontend/gdpr.h"
#include "frontend/menu_manager.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/data/player_prefs.h"
#include "platform/services/ads/ad_types.h"
#include "platform/ui/text.h"
#include "scene/keuangan.h"

namespace ew {

namespace {

constexpr int kDay = 24 * 3600;

std::tm Local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

int SecondsOfDay(const std::tm& tm) {
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}
int DayKey(const std::tm& tm) {
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// The moment `seconds` after local midnight of the day `day` (yyyymmdd); false when `day` is
// no date.
bool MomentOf(int day, int seconds, std::time_t& out) {
    const int y = day / 10000, m = day / 100 % 100, d = day % 100;
    if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = seconds / 3600;
    tm.tm_min = seconds / 60 % 60;
    tm.tm_sec = seconds % 60;
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}

}  // namespace

void MenuManager::TombolGift() {
    if (giftPanel) giftPanel->SetActive(true);
    SndPlayer::playBeep();
}

void MenuManager::TombolCancelGift() {
    if (giftPanel) giftPanel->SetActive(false);
    SndPlayer::playBeep();
}

void MenuManager::FreeMoney() {
    // With no gift left the offer is closed; spending one would take the counter below 0.
    if (counter <= 0) {
        SndPlayer::playBeep();
        return;
    }
    if (rewardedAd) {
        rewardedAd->Show();
        RewardedMoney = true;
    } else if (WarningConnection) {
        WarningConnection->SetActive(true);
    }
    --counter;
    PlayerPrefs::SetInt("counter", counter);
    if (giftNumber) giftNumber->text = std::to_string(counter);
    SndPlayer::playClick();
}

void MenuManager::HandleUserEarnedReward(const Reward& args) {
    Debug::Log("HandleUserEarnedReward " + TextFormat::ToText(args.amount) + " " + args.type);
    if (Shop) Shop->SetActive(false);
    if (RewardedMoney) {
        Keuangan::AddCurrency(kRewardMoney);
        RewardedMoney = false;
    } else if (RewardedLivery) {
        GrantRewardedLivery();
        RewardedLivery = false;
    }
}

void MenuManager::HandleRewardedAdClosed() {
    // The reward, if earned, came before the close: a flag still set is for a view that
    // earned nothing, and must not turn a later livery view into money.
    RewardedMoney = false;
    RewardedLivery = false;
    RequestRewarded();
}

void MenuManager::HandleRewardedAdFailedToPresent() {
    // Nothing came on screen (not loaded yet, or no connection): say so, and let a later
    // reward not be taken for this one.
    if (WarningConnection) WarningConnection->SetActive(true);
    RewardedMoney = false;
    RewardedLivery = false;
    if (rewardedAd && !rewardedAd->IsLoaded()) RequestRewarded();
}

void MenuManager::getSecondsLeft() {
    if (counter != 0) return;
    const std::time_t now =
        std::chrono::system_clock::to_time_t(clock ? clock() : std::chrono::system_clock::now());
    const std::tm local = Local(now);
    nowSec = static_cast<float>(SecondsOfDay(local));

    bool running = false;
    if (PlayerPrefs::HasKey("TargetTime")) {
        const float stored = PlayerPrefs::GetFloat("TargetTime");
        if (!(stored >= 0 && stored < kDay)) {
            Debug::LogWarning(
                "Gift timer: stored \"TargetTime\" {} is no time of day; the countdown starts again", stored);
        } else {
            targetSec = stored;
            std::time_t end = 0;
            if (PlayerPrefs::HasKey("TargetDay") &&
                MomentOf(PlayerPrefs::GetInt("TargetDay"), static_cast<int>(targetSec), end)) {
                diff = static_cast<float>(std::difftime(end, now)) - 1;
            } else {
                diff = targetSec - nowSec - 1;
                if (diff > kGiftCountdown - 1)
                    diff -= kDay;  // an earlier day's: over
                else if (diff <= kGiftCountdown - 1 - kDay)
                    diff += kDay;  // ends after midnight
            }
            // Further away than a whole countdown: the device clock was set back; start anew.
            running = diff <= kGiftCountdown - 1;
        }
    }
    if (!running) {
        const std::tm end = Local(now + kGiftCountdown);
        targetSec = static_cast<float>(SecondsOfDay(end));
        PlayerPrefs::SetFloat("TargetTime", targetSec);
        PlayerPrefs::SetInt("TargetDay", DayKey(end));
        diff = kGiftCountdown - 1;
    }
    if (diff <= 0) {
        PlayerPrefs::DeleteKey("TargetTime");
        PlayerPrefs::DeleteKey("TargetDay");
        PlayerPrefs::DeleteKey("counter");
        counter = kGifts;
    }
    if (jamLabel) {
        const int minutes = static_cast<int>(std::floor(diff / 60));
        const int seconds = static_cast<int>(std::fmod(diff, 60.0f));
        jamLabel->text = TextFormat::Composite("{0:00}:{1:00}", {minutes, seconds});
    }
}

void MenuManager::ReflectLaunchAndGifts(TypeBuilder<MenuManager>& t) {
    t.Field("gDPR", &MenuManager::gDPR)
        .Method("FreeMoney", &MenuManager::FreeMoney)
        .Method("TombolGift", &MenuManager::TombolGift)
        .Method("TombolCancelGift", &MenuManager::TombolCancelGift);
}

}  // namespace ew
