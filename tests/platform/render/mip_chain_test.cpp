// The smaller levels of a picture made on the CPU (for textures sent to GL without GL's own
// mipmap pass): sizes down to 1x1, means of the light for colour data, plain means otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/texture2d.h"

namespace ew {
namespace {

std::vector<uint8_t> Fill(int w, int h, uint8_t v) {
    return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, v);
}

TEST(MipChain, LevelsHalveDownToOneTexel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    for (const Case& c : {Case{512, 512, {}}, Case{4, 1, {{2, 1}, {1, 1}}}, Case{3, 3, {{1, 1}}},
                          Case{1, 1, {}}, Case{2, 8, {{1, 4}, {1, 2}, {1, 1}}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        auto chain = Texture2D::MakeMipChain(Fill(c.w, c.h, 90), c.w, c.h, true);
        std::vector<std::pair<int, int>> want = c.sizes;
        if (c.w == 512)
            for (int s = 256; s >= 1; s /= 2) want.emplace_back(s, s);
        ASSERT_EQ(chain.size(), want.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].size(), static_cast<size_t>(want[i].first) * want[i].second * 4)
                << "level " << i + 1;
            for (uint8_t v : chain[i]) ASSERT_EQ(v, 90) << "an even picture stays even";
        }
    }
}

TEST(MipChain, ColourIsAveragedAsLightAlphaAndLinearDataAsNumbers) {
    // Two black and two white texels, alpha 0 and 255 in the same pattern.
    std::vector<uint8_t> px = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0};
    auto srgb = Texture2D::MakeMipChain(px, 2, 2, false);
    auto linear = Texture2D::MakeMipChain(px, 2, 2, true);
    ASSERT_EQ(srgb.size(), 1u);
    ASSERT_EQ(linear.size(), 1u);
    // Half the light of white is code 188 in sRGB, not 128.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(srgb[0][static_cast<size_t>(c)], 188, 1);
        EXPECT_EQ(linear[0][static_cast<size_t>(c)], 128);
    }
    EXPECT_EQ(srgb[0][3], 128);
    EXPECT_EQ(linear[0][3], 128);
    // Each texel of the next level sees only its own 2x2.
    std::vector<uint8_t> stripes(4 * 2 * 4, 0);
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y) stripes[(static_cast<size_t>(y) * 4 + x) * 4] = 200;
    auto level = Texture2D::MakeMipChain(stripes, 4, 2, true);
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[0][0], 0);
    EXPECT_EQ(level[0][4], 200);
    EXPECT_EQ(level[1][0], 100);
}

TEST(MipChain, WrongSizesGiveNoLevelsAndLeaveTheTextureAlone) {
    EXPECT_TRUE(Texture2D::MakeMipChain(Fill(4, 4, 1), 4, 3, true).empty());
    EXPECT_TRUE(Texture2D::MakeMipChain({}, 0, 0, true).empty());
    Texture2D t(2, 2, true, true);
    t.SetPixelsAndMips(4, 4, Fill(2, 2, 7), {});
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.GetPixel(0, 0).r, 1.0f) << "still the white it was made with";
    t.SetPixelsAndMips(1, 2, Fill(1, 2, 51), {Fill(1, 1, 51)});
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.height(), 2);
    EXPECT_NEAR(t.GetPixel(0, 1).g, 0.2f, 1e-6);
}

}  // namespace
}  // namespace ew
