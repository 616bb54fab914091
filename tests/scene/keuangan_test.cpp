// The wallet and the key table.
#include "scene/keuangan.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "scene/player_prefs_keys.h"

namespace ew {
namespace {

// Each test works on a real SQLite file, because several of them close and reopen the store to see
// what was truly written. The amount in memory is static and outlives a test, so SetUp puts it
// back to 0.
class Wallet : public ::testing::Test {
public:
    LogCapture log{true};
    std::string file;
    void SetUp() override {
        file =
            (std::filesystem::temp_directory_path() / ("ew-wallet-" + std::to_string(getpid()) + ".sqlite3"))
                .string();
        std::filesystem::remove(file);
        ASSERT_TRUE(PlayerPrefs::Open(file));
        Keuangan::currency = 0;
    }
    void TearDown() override {
        PlayerPrefs::Close();
        // The store is closed before its files are deleted. The two suffixes are those of SQLite's
        // side files; removing a file that does not exist is no error.
        for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(file + s);
    }
};

TEST_F(Wallet, AStoreWithoutCurrencyIsClearedAndHoldsTheStartingAmount) {
    PlayerPrefs::SetInt("Car5", 3);
    PlayerPrefs::SetString("Origin", "Tiga");
    // A leftover amount in memory must not survive the load: 77 gives way to the starting 3000.
    Keuangan::currency = 77;
    Keuangan::LoadCurrency();
    EXPECT_EQ(Keuangan::currency, 3000);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
    EXPECT_FALSE(PlayerPrefs::HasKey("Car5"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Origin"));
    EXPECT_EQ(log.Count("Uang Di reset"), 1);
    // With the key present, a load only reads it.
    PlayerPrefs::SetInt("Car5", 3);
    // The log is not cleared in between, so a count that is still 1 at the end shows that this
    // load reset nothing.
    PlayerPrefs::SetInt("Currency", 4200);
    Keuangan::LoadCurrency();
    EXPECT_EQ(Keuangan::currency, 4200);
    EXPECT_TRUE(PlayerPrefs::HasKey("Car5"));
    EXPECT_EQ(log.Count("Uang Di reset"), 1);
}

// "Currency" changed behind the game's back (another type, or beyond 32 bits) is still there:
// the wallet must not take the store for a fresh install and wipe it, with the bought bus.
TEST_F(Wallet, AnUnreadableCurrencyKeepsEveryOtherKey) {
    // Text, a real number, NULL, a blob, and 2^33, which does not fit 32 bits. Each statement
    // changes the value and leaves the row in place, so the key still exists.
    const char* changes[] = {
        "UPDATE prefs SET value = 'lots' WHERE key = 'Currency'",
        "UPDATE prefs SET value = 12.5 WHERE key = 'Currency'",
        "UPDATE prefs SET value = NULL WHERE key = 'Currency'",
        "UPDATE prefs SET value = x'0102' WHERE key = 'Currency'",
        "UPDATE prefs SET value = 8589934592 WHERE key = 'Currency'",
    };
    for (const char* sql : changes) {
        SCOPED_TRACE(sql);
        // The rounds share one file; without this, keys from the round before could satisfy the
        // checks below.
        PlayerPrefs::DeleteAll();
        for (int i = 0; i < 70; ++i) PlayerPrefs::SetInt("Key" + std::to_string(i), i);
        PlayerPrefs::SetInt("Car5", 1);  // a bought bus
        PlayerPrefs::SetInt("Currency", 12345);
        // Closed while the second connection writes, then reopened, so that the load meets the
        // changed row.
        PlayerPrefs::Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Cleared before the reopening, so the single warning expected below covers opening and
        // loading together.
        log.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        Keuangan::currency = 0;
        Keuangan::LoadCurrency();
        EXPECT_EQ(log.Count("Uang Di reset"), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Currency'"));
        EXPECT_EQ(Keuangan::currency, 0) << "the typed read gives its default";
        EXPECT_EQ(PlayerPrefs::GetInt("Car5"), 1);
        // The default of -1 matters: with a default of 0, a lost Key0 would pass as its own value.
        for (int i = 0; i < 70; ++i) EXPECT_EQ(PlayerPrefs::GetInt("Key" + std::to_string(i), -1), i);
        Keuangan::AddCurrency(500);  // the next write repairs the value
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
    }
}

TEST_F(Wallet, AddReloadsWhatAnotherWriterStoredButDeductDoesNot) {
    Keuangan::currency = 1500;
    Keuangan::SaveCurrency();
    PlayerPrefs::SetInt("Currency", 1200);  // the body-kit shop paid directly
    // The sum starts from the stored 1200 and gives 1700; starting from the 1500 in memory would
    // give 2000 and undo the other writer's payment.
    Keuangan::AddCurrency(500);
    EXPECT_EQ(Keuangan::currency, 1700);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1700);

    PlayerPrefs::SetInt("Currency", 9999);
    Keuangan::currency = 150;
    // The subtraction starts from memory: 150 - 200 = -50 overwrites the stored 9999. A balance
    // below zero is kept as it is.
    Keuangan::DeductCurrency(200);
    EXPECT_EQ(Keuangan::currency, -50);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), -50);
}

TEST_F(Wallet, ClearDataDeletesEveryKeyAndSurvivesARestart) {
    PlayerPrefs::SetInt("FirstRun", 3);
    PlayerPrefs::SetFloat("TargetTime", 100.5f);
    Keuangan::currency = 12;
    Keuangan::ClearData();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstRun"));
    EXPECT_FALSE(PlayerPrefs::HasKey("TargetTime"));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
}

TEST_F(Wallet, SumsStopAtTheIntLimits) {
    // The plain sum would overflow a signed int, which C++ leaves undefined. Adding 500 with only
    // 10 left must stop at INT_MAX, and taking 100 with only 5 left at INT_MIN.
    PlayerPrefs::SetInt("Currency", INT_MAX - 10);
    Keuangan::AddCurrency(500);
    EXPECT_EQ(Keuangan::currency, INT_MAX);
    Keuangan::currency = INT_MIN + 5;
    Keuangan::DeductCurrency(100);
    EXPECT_EQ(Keuangan::currency, INT_MIN);
}

TEST(PrefsKeys, KeysAreIndicesAndWordsWithNoSeparator) {
    using K = PlayerPrefsKeys;
    // The built key is held as a std::string, so the comparison below is of text and not of
    // pointers.
    struct Case {
        std::string built;
        const char* expected;
    } cases[] = {
        {K::Car(0), "Car0"},
        {K::Car(12), "Car12"},
        {K::FrontBumper(3, 2), "3FrontBumper2"},
        {K::RearBumper(10, 0), "10RearBumper0"},
        {K::SideSkirt(1, 4), "1SideSkirt4"},
        {K::Rims(0, 5), "0Rims5"},
        {K::Spoiler(9, 1), "9Spoiler1"},
        {K::FrontBumperID(3), "3FrontBumperID"},
        {K::RimsID(11), "11RimsID"},
        {K::SpoilerID(0), "0SpoilerID"},
        {K::Livery(4), "Livery4"},
        {K::Gambar(4), "Gambar4"},
        {K::Kota(8), "Kota8"},
        {K::CamberFL(2), "CamberFL2"},
        {K::CamberRR(2), "CamberRR2"},
        {K::AirSus(7), "AirSus7"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
    EXPECT_EQ(K::CityWord(1), "Satu");
    EXPECT_EQ(K::CityWord(8), "Delapan");
    // Outside 1 to 8 there is no word, and an unknown word gives 0. The match is case-sensitive,
    // so "satu" is unknown although "Satu" is city 1.
    EXPECT_EQ(K::CityWord(9), "");
    EXPECT_EQ(K::CityNumber("Empat"), 4);
    EXPECT_EQ(K::CityNumber("satu"), 0);
    for (int city = 1; city <= 8; ++city) EXPECT_EQ(K::CityNumber(K::CityWord(city)), city);
}

}  // namespace
}  // namespace ew
