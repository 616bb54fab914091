// The preference store: type rules, persistence, the damaged-file and unwritable paths, and
// durability under SIGKILL.
#include "platform/data/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "data_test_support.h"
#include "platform/core/log.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// Parent and child processes build the same names from the same number: Key(7) is k7.
std::string Key(int i) {
    std::string k = "k";
    k += std::to_string(i);
    return k;
}

// The store lies in a subfolder that does not exist yet, so Open has to create it. file is built
// from dir and must stay declared after it.
class Prefs : public ::testing::Test {
public:
    test::TempDir dir;
    LogCapture log{true};
    std::string file = dir / "eightway/prefs.sqlite3";
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(file)); }
    void TearDown() override { PlayerPrefs::Close(); }
    // Closing first makes later reads come from the file and not from values still in memory. A
    // failed ASSERT leaves this helper, not the calling test.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    // Lists the files in the store's folder that were renamed as damaged. SQLite's -wal and -shm
    // companions are left out, so one damaged store counts as one entry.
    std::vector<std::string> Aside() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                e.path().extension() != ".sqlite3-wal" &&
                e.path().string().find("-wal") == std::string::npos &&
                e.path().string().find("-shm") == std::string::npos)
                out.push_back(e.path().string());
        return out;
    }
};

TEST_F(Prefs, AbsentKeysReadAsZeroEmptyOrTheGivenDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("none"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("none"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("none", 2), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("none", "Medium"), "Medium");
    // The reads above, with and without a default, must not have created the key.
    EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

TEST_F(Prefs, AKeyHoldsOneValueOfOneType) {
    // The expected columns hold either the stored value or the default the loop passes in. 11, 9.5
    // and dflt mean that the type does not match and the default came back.
    struct Case {
        const char* label;
        std::function<void()> set;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        {"int", [] { PlayerPrefs::SetInt("k", -7); }, -7, 9.5f, "dflt"},
        {"float", [] { PlayerPrefs::SetFloat("k", 2.25f); }, 11, 2.25f, "dflt"},
        {"string", [] { PlayerPrefs::SetString("k", "Satu"); }, 11, 9.5f, "Satu"},
        {"int after string", [] { PlayerPrefs::SetString("k", "x"), PlayerPrefs::SetInt("k", 3); }, 3, 9.5f,
         "dflt"},
        {"float 0 is still a float", [] { PlayerPrefs::SetFloat("k", 0.0f); }, 11, 0.0f, "dflt"},
    };
    // The first pass reads back in the same session, the second after a reopen, which shows that
    // the type is stored along with the value.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (pass ? " after reopening" : ""));
            // Starts each case without the key, so a value or type left by the case before cannot
            // satisfy the checks.
            PlayerPrefs::DeleteAll();
            c.set();
            if (pass) Reopen();
            EXPECT_TRUE(PlayerPrefs::HasKey("k"));
            EXPECT_EQ(PlayerPrefs::GetInt("k", 11), c.asInt);
            EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.5f), c.asFloat);
            EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), c.asString);
        }
    }
}

TEST_F(Prefs, WritesDeletesAndOddKeysPersist) {
    // Quotes and SQL text in a key must be taken as data. If they became part of a statement, the
    // table could be dropped and the later reads would fail.
    const std::string odd = "Car'); DROP TABLE prefs;--\"é";
    PlayerPrefs::SetInt("Currency", 3000);
    PlayerPrefs::SetInt(odd, 3);
    // The length of 3 keeps the NUL and the b after it, and the read below must return all three
    // bytes.
    PlayerPrefs::SetString("Gambar0", std::string("a\0b", 3));
    PlayerPrefs::SetFloat("CamberFL0", -1.25f);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    // Deleting a key that was never set is no error; the count at the end of the test confirms it.
    PlayerPrefs::DeleteKey("never");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
    EXPECT_EQ(PlayerPrefs::GetInt(odd), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Gambar0"), std::string("a\0b", 3));
    EXPECT_EQ(PlayerPrefs::GetFloat("CamberFL0"), -1.25f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
    EXPECT_FALSE(PlayerPrefs::HasKey(odd));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A value changed behind the game's back to another type, or beyond its range, leaves the key
// present: typed reads give the default, the rest of the store is untouched, one warning
// names the key, and the next write repairs it.
TEST_F(Prefs, StoredValueOfAnotherTypeIsPresentReadsAsTheDefaultAndIsReported) {
    // The two range cases sit just outside what an int can hold: 4294967296 is 2 to the power 32,
    // and -2147483649 is one below the smallest 32-bit value.
    struct Case {
        const char* label;
        const char* sql;  // changes key 'bad'
    } cases[] = {
        {"int stored as text", "UPDATE prefs SET value = 'text' WHERE key = 'bad'"},
        {"int stored as real", "UPDATE prefs SET value = 2.5 WHERE key = 'bad'"},
        {"int stored as NULL", "UPDATE prefs SET value = NULL WHERE key = 'bad'"},
        {"int stored as blob", "UPDATE prefs SET value = x'00ff' WHERE key = 'bad'"},
        {"int beyond 32 bits", "UPDATE prefs SET value = 4294967296 WHERE key = 'bad'"},
        {"int below 32 bits", "UPDATE prefs SET value = -2147483649 WHERE key = 'bad'"},
        {"float stored as text", "UPDATE prefs SET type = 1, value = 'x' WHERE key = 'bad'"},
        {"string stored as int", "UPDATE prefs SET type = 2, value = 7 WHERE key = 'bad'"},
        {"an unknown type", "UPDATE prefs SET type = 9 WHERE key = 'bad'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("good", 5);
        PlayerPrefs::SetString("name", "Tiga");
        PlayerPrefs::SetInt("bad", 1);
        // The store is closed while SQLite edits the row directly, so the next Open has to read
        // the changed value from the file.
        PlayerPrefs::Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Cleared right before Open, so the counts below cover this one load.
        log.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "'bad'"));
        EXPECT_TRUE(PlayerPrefs::HasKey("bad"));
        // The key was written as 1, so getting -1 back proves that the default was used and not
        // the old value.
        EXPECT_EQ(PlayerPrefs::GetInt("bad", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("bad", -1.5f), -1.5f);
        EXPECT_EQ(PlayerPrefs::GetString("bad", "dflt"), "dflt");
        EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
        EXPECT_EQ(PlayerPrefs::GetString("name"), "Tiga");
        PlayerPrefs::SetInt("bad", 2);  // a new write repairs it
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("bad"), 2);
        // The log was not cleared before the reopen. A count that is still 1 means the repaired
        // row gave no second warning.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}

TEST_F(Prefs, DamagedOrForeignFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* label;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"not a database", [](const std::string& f) { test::WriteText(f, std::string(5000, 'x')); }},
        {"foreign database",
         [](const std::string& f) {
             fs::remove(f);  // another program's database under our name
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores(a); INSERT INTO scores VALUES(1)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"pages overwritten",
         [](const std::string& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             // Leaves write-ahead logging, so the rows go into the main file, where the overwrite
             // below hits them, and not into a separate log file.
             sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
             // 300 rows of about 100 bytes need far more than one page of 4096 bytes, so the table
             // spreads over several pages below its root.
             for (int i = 0; i < 300; ++i) {
                 std::string sql = fmt::format("INSERT OR REPLACE INTO prefs VALUES('key{}', 2, '{}')", i,
                                               std::string(100, 'v'));
                 sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
             }
             sqlite3_close(db);
             std::FILE* fp = std::fopen(f.c_str(), "r+b");
             std::fseek(fp, 4096, SEEK_SET);  // all of page 2, the table's root
             std::string junk(4096, '\x5a');
             std::fwrite(junk.data(), 1, junk.size(), fp);
             std::fclose(fp);
         }},
        // Ours by its mark, but the table is not the one this game reads: it could hold nothing,
        // and running in memory instead would lose every later write, run after run.
        {"our store without the value column",
         [](const std::string& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "ALTER TABLE prefs DROP COLUMN value", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a schema format number no version knows",
         [](const std::string& f) {
             std::FILE* fp = std::fopen(f.c_str(), "r+b");
             std::fseek(fp, 44, SEEK_SET);  // the header's schema format, 1..4
             std::fwrite("\xff\xff\xff\xff", 1, 4, fp);
             std::fclose(fp);
         }},
        {"a write version no library knows",
         [](const std::string& f) {
             std::FILE* fp = std::fopen(f.c_str(), "r+b");
             std::fseek(fp, 18, SEEK_SET);  // the header's write version, 1 or 2
             std::fwrite("\x0a", 1, 1, fp);
             std::fclose(fp);
         }},
        {"our store without its table",
         [](const std::string& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             // The file stays a valid database and the rows survive under another name; what is
             // missing is a table called prefs.
             sqlite3_exec(db, "ALTER TABLE prefs RENAME TO old", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives the store a value to lose: the key's absence after Open shows that a fresh store
        // has started. Each case after the first damages the store that the one before it left
        // behind.
        PlayerPrefs::SetInt("Currency", 1234);
        PlayerPrefs::Close();
        c.damage(file);
        // Read after the damage and before Open, since Open moves the file away. The copy set
        // aside must match these bytes exactly.
        std::string damagedBytes = test::ReadText(file);
        log.Clear();
        EXPECT_TRUE(PlayerPrefs::Open(file));
        // Open could also succeed in appearance by keeping values in memory; this and the reopen
        // below make sure the new store is on disk.
        EXPECT_TRUE(PlayerPrefs::IsPersistent());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged or foreign"))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
        auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(test::ReadText(aside[0]) == damagedBytes);  // kept as it was, for a look later
        EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
        PlayerPrefs::SetInt("Fresh", 1);
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("Fresh"), 1);
        // Removes the file set aside, so the next case again finds exactly one.
        for (auto& a : aside) fs::remove(a);
        PlayerPrefs::DeleteAll();
    }
}

TEST(PrefsLocation, UnwritableLocationIsReportedOnceAndTheGameRunsInMemory) {
    test::TempDir dir;
    LogCapture log{true};
    // A plain file stands where a folder is needed, so creating the path fails whatever the user's
    // permissions are, even for root.
    test::WriteText(dir / "plainfile", "x");
    // Open returns false, yet the store stays usable: the writes and reads below work without a
    // file.
    EXPECT_FALSE(PlayerPrefs::Open(dir / "plainfile/eightway/prefs.sqlite3"));
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("preferences are kept in memory"));
    PlayerPrefs::SetInt("Currency", 10);
    PlayerPrefs::SetString("Origin", "Dua");
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 10);
    EXPECT_EQ(PlayerPrefs::GetString("Origin"), "Dua");
    // Still 1 after two writes and two reads: the failure is reported at Open and not repeated
    // with each access.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    PlayerPrefs::Close();
}

TEST(PrefsLocation, DefaultPathFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(PlayerPrefs::DefaultPath(), "/data/home/eightway/prefs.sqlite3");
    // A relative path does not count, so the default falls back to the folder under HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(PlayerPrefs::DefaultPath(), home + "/.local/share/eightway/prefs.sqlite3");
    }
    // Tells a variable that was unset from one that was empty, so the environment is left as it
    // was found.
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// A child writes keys and reports each write after the call returned; it is killed at a random
// moment. The store must pass the integrity check and hold every reported write.
// A batch is read back at once, reaches the file in one piece when its outermost scope ends,
// and a process killed inside it leaves the store as it was before the batch.
TEST_F(Prefs, ABatchIsReadBackAtOnceAndReachesTheFileWhole) {
    PlayerPrefs::SetInt("before", 1);
    // Looks through a second connection, which sees committed rows only. That is how the test
    // tells what has reached the file from what PlayerPrefs merely answers.
    auto onDisk = [&](const char* key) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        // Starts at -1, so a query that fails counts as not on disk.
        int n = -1;
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n == 1;
    };
    {
        PlayerPrefs::Batch outer;
        for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt(Key(i), i);
        {
            PlayerPrefs::Batch inner;
            PlayerPrefs::SetString("name", "Satu");
        }
        EXPECT_EQ(PlayerPrefs::GetInt(Key(49)), 49);
        EXPECT_EQ(PlayerPrefs::GetString("name"), "Satu");
        EXPECT_FALSE(onDisk("k0")) << "the inner batch's end must not commit the outer one";
        // Shows that the second connection can read the store at this moment, so the missing k0 is
        // not just a failed query.
        EXPECT_TRUE(onDisk("before"));
    }
    EXPECT_TRUE(onDisk("k0"));
    EXPECT_TRUE(onDisk("name"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt(Key(49)), 49);

    PlayerPrefs::Close();  // no connection is carried across the fork
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child opens its own connection and leaves its batch open when it dies.
        PlayerPrefs::Open(file);
        PlayerPrefs::Batch batch;
        for (int i = 100; i < 150; ++i) PlayerPrefs::SetInt(Key(i), i);
        // SIGKILL runs no destructors, so the batch never ends normally and the child never
        // returns into the test runner.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(PlayerPrefs::Open(file));
    // The batch finished earlier must survive, while none of the 50 keys from the killed one may
    // appear.
    EXPECT_EQ(PlayerPrefs::GetInt(Key(49), -1), 49);
    for (int i = 100; i < 150; ++i) EXPECT_FALSE(PlayerPrefs::HasKey(Key(i))) << Key(i);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(PrefsDurability, SigkillNeverTearsTheStoreNorLosesAReturnedWrite) {
    test::TempDir dir;
    std::string file = dir / "prefs.sqlite3";
    // The fixed seed repeats the same delays on each run; the exact point of the kill still
    // depends on scheduling.
    std::mt19937 rng(12345);
    int written = 0;
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PlayerPrefs::Open(file);
            // Has no end of its own: the parent's kill stops it. It goes on from the first number
            // not yet acknowledged in earlier runs.
            for (int i = written;; ++i) {
                PlayerPrefs::SetInt(Key(i), i);
                PlayerPrefs::SetString("last", std::to_string(i));
                // Sent after both writes have returned, so each number the parent reads stands for
                // a write the store has promised to keep. _exit leaves without running the test
                // runner's cleanup.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must close its write end, or the read loop below would wait forever instead
        // of seeing end of file after the child's death.
        close(fds[1]);
        // Let it get going, then kill it in the middle of whatever it is doing.
        int first = 0;
        // Waits for the first acknowledged write, so the kill cannot come before the store is
        // open.
        ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The pipe still holds numbers sent before the kill. Reading to the end leaves the last
        // one in acked.
        int acked = first, v;
        while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) acked = v;
        close(fds[0]);

        // Checked with SQLite directly before PlayerPrefs opens the file, because Open would move
        // a damaged store aside and start afresh.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(db);

        LogCapture log{true};
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Starts from 0 in each run, so writes acknowledged before earlier kills are checked
        // again.
        for (int i = 0; i <= acked; ++i) ASSERT_EQ(PlayerPrefs::GetInt(Key(i), -1), i) << "key " << i;
        // The child may have stored a later number without getting to report it, so last can be
        // ahead of acked but not behind.
        EXPECT_GE(std::stoi(PlayerPrefs::GetString("last", "-1")), acked);
        written = acked + 1;
        PlayerPrefs::Close();
    }
    // Each run acknowledges at least one write, which alone gives 25. Going above that shows that
    // some run was killed after further writes.
    EXPECT_GT(written, 25);
}

}  // namespace
}  // namespace ew
