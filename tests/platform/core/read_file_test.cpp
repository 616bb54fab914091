// Whole-file reads: every byte as it is on disk (NULs, CR LF, high bytes), an empty file as
// empty, and nothing for what is not a readable file.
#include "platform/core/read_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ew {
namespace {

namespace fs = std::filesystem;

class ReadFile : public ::testing::Test {
public:
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("ew_read_file_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string p = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned. Binary mode keeps CR LF untouched.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

TEST_F(ReadFile, GivesEveryByteAsWritten) {
    // Strings with a NUL inside need an explicit length, since building them from a bare literal
    // would stop at the first NUL.
    const std::string cases[] = {
        "",
        "one line",
        std::string("nul\0inside\r\nand CR LF\n", 22),
        std::string("\xff\xfe\x80\x00\x01", 5),
        std::string(300000, 'x'),
    };
    int i = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(i);
        std::string p = Write(std::to_string(i++) + ".bin", bytes);
        auto text = ReadFileText(p);
        // For the empty file this tells a result holding nothing but an empty string from no
        // result. It must also pass before text is dereferenced.
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, bytes);
        auto raw = ReadFileBytes(p);
        ASSERT_TRUE(raw);
        EXPECT_EQ(std::string(raw->begin(), raw->end()), bytes);
    }
}

TEST_F(ReadFile, GivesNothingForWhatIsNotAReadableFile) {
    fs::create_directories(dir / "folder");
    std::string locked = Write("locked", "secret");
    fs::permissions(locked, fs::perms::none);
    const bool root = ::geteuid() == 0;  // root reads a file without permissions
    struct Case {
        std::string name, path;
    } cases[] = {
        {"missing", (dir / "none").string()},
        {"a folder", (dir / "folder").string()},
        {"in a missing folder", (dir / "no" / "file").string()},
        {"empty path", ""},
        {"not allowed", locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root can open the locked file in spite of its permissions, so this case would fail there
        // for the wrong reason.
        if (c.name == "not allowed" && root) continue;
        EXPECT_FALSE(ReadFileText(c.path));
        EXPECT_FALSE(ReadFileBytes(c.path));
    }
}

}  // namespace
}  // namespace ew
