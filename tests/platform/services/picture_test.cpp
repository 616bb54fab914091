// PNG loading for the gallery: signature, size cap with scaling, damaged files refused.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/texture2d.h"
#include "platform/services/gallery/gallery_picker.h"
#include "platform/services/gallery/picture_scaler.h"
#include "platform/services/gallery/picture_loader.h"
#include "platform/services/gallery/png_decoder.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// Left half red, right half blue, the top 16 rows green.
Picture Pattern(int w, int h) {
    Picture img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (y < 16) p[1] = 255;
            else if (x < w / 2) p[0] = 255;
            else p[2] = 255;
            p[3] = 255;
        }
    return img;
}

class Pictures : public test::TestWorld {
public:
    fs::path dir = fs::temp_directory_path() / ("ew_pictures_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string WritePng(const std::string& name, const Picture& img) {
        std::string p = (dir / name).string();
        stbi_write_png(p.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
        return p;
    }
    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string ReadBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(Pictures, LargestSideIsScaledToTheCapKeepingTheLook) {
    struct Case {
        int w, h, cap, expectW, expectH;
    };
    for (Case c : {Case{2048, 1024, 1024, 1024, 512}, Case{1024, 3000, 1024, 350, 1024}, Case{500, 300, 1024, 500, 300},
                   Case{1024, 1024, 1024, 1024, 1024}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto img = PictureLoader::Load(WritePng("p.png", Pattern(c.w, c.h)), c.cap);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, c.expectW);
        EXPECT_EQ(img->height, c.expectH);
        auto px = [&](int x, int y) { return &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4]; };
        EXPECT_EQ(px(2, img->height - 3)[0], 255);                 // lower left red
        EXPECT_EQ(px(img->width - 3, img->height - 3)[2], 255);    // lower right blue
        EXPECT_EQ(px(img->width / 2, 1)[1], 255);                  // top green
    }
}

TEST_F(Pictures, BadFilesYieldNoneAndOneLogLine) {
    std::string good = ReadBytes(WritePng("good.png", Pattern(64, 64)));
    // A PNG header claiming 20000 x 10 pixels (the chunk checksum is not needed to read the size).
    std::string huge = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                       std::string("\0\0\x4e\x20\0\0\0\x0a\x08\x06\0\0\0", 13) + std::string(4, '\0');
    struct Case {
        std::string name;
        std::string path;
        std::string expect;
    };
    std::vector<Case> cases = {
        {"missing", (dir / "none.png").string(), "cannot be read"},
        {"not a png", WriteBytes("fake.png", "\xff\xd8\xff\xe0 a JPEG, or so it says"), "is not a PNG"},
        {"empty", WriteBytes("empty.png", ""), "is not a PNG"},
        {"truncated", WriteBytes("cut.png", good.substr(0, good.size() / 2)), "could not be decoded"},
        {"header only", WriteBytes("head.png", good.substr(0, 20)), "damaged PNG header"},
        {"oversized", WriteBytes("huge.png", huge), "at most 16384"},
        {"a folder", dir.string(), "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_FALSE(PictureLoader::Load(c.path, 1024));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expect)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

TEST_F(Pictures, ScalerAveragesAreaAndIgnoresTransparentColour) {
    // 2x2 checker of black and white → one mid grey
    Picture checker{2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}};
    Picture one = PictureScaler::Resize(checker, 1, 1);
    EXPECT_NEAR(one.rgba[0], 128, 1);
    EXPECT_EQ(one.rgba[3], 255);
    // transparent red beside opaque blue → blue at half cover, no red fringe
    Picture edge{2, 1, {255, 0, 0, 0, 0, 0, 255, 255}};
    Picture e = PictureScaler::Resize(edge, 1, 1);
    EXPECT_EQ(e.rgba[0], 0);
    EXPECT_EQ(e.rgba[2], 255);
    EXPECT_NEAR(e.rgba[3], 128, 1);
    // a 3 → 2 reduction keeps a uniform colour exact
    Picture flat{3, 3, {}};
    for (int i = 0; i < 9; ++i) flat.rgba.insert(flat.rgba.end(), {10, 200, 30, 255});
    Picture f = PictureScaler::Resize(flat, 2, 2);
    for (size_t i = 0; i < f.rgba.size(); i += 4) EXPECT_EQ(f.rgba[i + 1], 200);
}

TEST_F(Pictures, LoadImageAtPathMakesATextureBottomRowFirst) {
    std::string p = WritePng("livery.png", Pattern(2048, 1024));
    Texture2D* t = GalleryPicker::LoadImageAtPath(p, 1024, true, true, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 1024);
    EXPECT_EQ(t->height(), 512);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_FALSE(t->linear());
    EXPECT_EQ(t->GetPixel(0, 0), Color::red());                 // bottom-left
    EXPECT_EQ(t->GetPixel(t->width() - 1, 0), Color::blue());
    EXPECT_EQ(t->GetPixel(10, t->height() - 1), Color::green());  // top
    // the same unchanged file again is the same texture; other options make another
    EXPECT_EQ(GalleryPicker::LoadImageAtPath(p, 1024, true, true, false), t);
    Texture2D* lin = GalleryPicker::LoadImageAtPath(p, 1024, true, false, true);
    ASSERT_NE(lin, nullptr);
    EXPECT_NE(lin, t);
    EXPECT_TRUE(lin->linear());
    EXPECT_FALSE(lin->mipmaps());
    log.Clear();
    EXPECT_EQ(GalleryPicker::LoadImageAtPath(WriteBytes("bad.png", "nope"), 1024), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace ew
