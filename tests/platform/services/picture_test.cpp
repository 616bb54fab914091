// PNG loading for the gallery: signature, size cap with scaling, damaged files refused.
#include <gtest/gtest.h>
#include <png.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/log.h"
#include "platform/render/texture2d.h"
#include "platform/services/gallery/gallery_picker.h"
#include "platform/services/gallery/picture_loader.h"
#include "platform/services/gallery/picture_scaler.h"
#include "platform/services/gallery/png_decoder.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// Left half red, right half blue, the top 16 rows green.
Picture Pattern(int w, int h) {
    // The buffer starts as zeros, so setting one colour channel and alpha gives a pure opaque
    // colour.
    Picture img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row after row from the top.
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Tested first, so the green band runs across both halves. It marks the top, which
            // makes a flipped picture show up, while red and blue reveal a mirrored one.
            if (y < 16)
                p[1] = 255;
            else if (x < w / 2)
                p[0] = 255;
            else
                p[2] = 255;
            p[3] = 255;
        }
    return img;
}

// Test files go into a folder named after the process and removed afterwards. The helpers write a
// picture as a PNG or put down raw bytes, so that a good file can be read back, damaged and
// written again.
class Pictures : public test::TestWorld {
public:
    fs::path dir = fs::temp_directory_path() / ("ew_pictures_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string WritePng(const std::string& name, const Picture& img) {
        std::string p = (dir / name).string();
        // The last argument is the length of a row in bytes, four per pixel with no padding.
        stbi_write_png(p.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
        return p;
    }
    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        std::string p = (dir / name).string();
        // Binary mode keeps the bytes as given, and a std::string can carry the zero bytes these
        // files contain.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string ReadBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The larger side is brought down to the cap and the other follows in proportion: 1024x3000
// shrinks by 1024/3000, so the width becomes 349.5, rounded to 350. 500x300 lies under the cap and
// is not enlarged.
TEST_F(Pictures, LargestSideIsScaledToTheCapKeepingTheLook) {
    struct Case {
        int w, h, cap, expectW, expectH;
    };
    for (Case c : {Case{2048, 1024, 1024, 1024, 512}, Case{1024, 3000, 1024, 350, 1024},
                   Case{500, 300, 1024, 500, 300}, Case{1024, 1024, 1024, 1024, 1024}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto img = PictureLoader::Load(WritePng("p.png", Pattern(c.w, c.h)), c.cap);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, c.expectW);
        EXPECT_EQ(img->height, c.expectH);
        auto px = [&](int x, int y) { return &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4]; };
        // The samples sit a few pixels inside the edges, away from the borders where scaling mixes
        // colours. In the 3000-row case the 16 green rows shrink to about 5, so row 1 is still
        // pure green.
        EXPECT_EQ(px(2, img->height - 3)[0], 255);               // lower left red
        EXPECT_EQ(px(img->width - 3, img->height - 3)[2], 255);  // lower right blue
        EXPECT_EQ(px(img->width / 2, 1)[1], 255);                // top green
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
    // The 20 bytes of "header only" are the 8-byte signature, 8 bytes of chunk length and type,
    // and the 4-byte width, so the file ends before the height. Half a file, by contrast, has a
    // complete header and fails later, in decoding.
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
        // The log is emptied before each load, so the count of one line belongs to this file
        // alone.
        log.Clear();
        EXPECT_FALSE(PictureLoader::Load(c.path, 1024));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expect))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

// A PNG as its chunks, to be damaged one at a time.
struct Chunk {
    std::string type, data;
    // Kept apart from the data instead of being computed on writing, so a test can store a wrong
    // value and have it reach the file.
    uint32_t crc = 0;  // as written in the file
};
// A PNG chunk's checksum covers the type and the data but not the length field. The second call
// carries on from the first one's result, as if both were one block.
uint32_t Crc(const Chunk& c) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.type.data()), 4);
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(c.data.data()), static_cast<uInt>(c.data.size())));
}
// Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
// otherwise widen to a negative number and spoil the upper bits.
uint32_t Be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}
std::string PutBe32(uint32_t v) {
    // Most significant byte first; each conversion keeps the low 8 bits of the shifted value.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::vector<Chunk> SplitChunks(const std::string& png) {
    std::vector<Chunk> out;
    // Starts behind the 8-byte signature. A chunk takes at least 12 bytes, 4 each for length, type
    // and checksum, so a shorter rest ends the loop.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = Be32(png, at);
        Chunk c{png.substr(at + 4, 4), png.substr(at + 8, len), Be32(png, at + 8 + len)};
        out.push_back(c);
        // 12 + len steps over the whole chunk; one without data, such as the end chunk, still
        // moves on by 12.
        at += 12 + len;
    }
    return out;
}
std::string JoinChunks(const std::vector<Chunk>& chunks) {
    // The length is written from the current data but the checksum as stored. Chunks can therefore
    // be added or changed without breaking the layout, and a damaged checksum survives.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk& c : chunks)
        out += PutBe32(static_cast<uint32_t>(c.data.size())) + c.type + c.data + PutBe32(c.crc);
    return out;
}
Chunk Text(const std::string& text) {
    // The length 8 keeps the zero byte after "Comment", which separates the keyword from the text
    // in this chunk type.
    Chunk c{"tEXt", std::string("Comment\0", 8) + text};
    c.crc = Crc(c);
    return c;
}

// Every checksum counts: a file whose chunk CRC or compressed-data checksum is wrong is refused,
// whichever chunk it is in, with one line.
TEST_F(Pictures, FilesWithABadChecksumAreRefused) {
    // The cases below address chunks by position, so the checks that follow pin the order first:
    // header at 0, pixel data at 1, end chunk last.
    const std::vector<Chunk> good = SplitChunks(ReadBytes(WritePng("good.png", Pattern(40, 30))));
    ASSERT_GE(good.size(), 3u);
    ASSERT_EQ(good[0].type, "IHDR");
    ASSERT_EQ(good[1].type, "IDAT");
    ASSERT_EQ(good.back().type, "IEND");
    // Also tests the helpers: if splitting or Crc were wrong, the damaged cases could be refused
    // for the wrong reason.
    for (const Chunk& c : good) ASSERT_EQ(Crc(c), c.crc) << "the split is right";
    // Each change works on a fresh copy, so a case carries its own damage and nothing from the
    // others.
    auto damaged = [&](const std::function<void(std::vector<Chunk>&)>& change) {
        std::vector<Chunk> c = good;
        change(c);
        return JoinChunks(c);
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"untouched", JoinChunks(good), true},
        {"a good text chunk after the pixels",
         damaged([](auto& c) { c.insert(c.end() - 1, Text("livery")); }), true},
        {"header CRC", damaged([](auto& c) { c[0].crc ^= 1; }), false},
        {"pixel data CRC", damaged([](auto& c) { c[1].crc ^= 0x80000000u; }), false},
        {"end CRC", damaged([](auto& c) { c.back().crc ^= 4; }), false},
        {"text chunk CRC before the pixels", damaged([](auto& c) {
             // Inserted behind the header, the text chunk becomes index 1 and the pixel data moves
             // to 2, so the next line damages the text.
             c.insert(c.begin() + 1, Text("livery"));
             c[1].crc ^= 1;
         }),
         false},
        {"text chunk CRC after the pixels", damaged([](auto& c) {
             c.insert(c.end() - 1, Text("livery"));
             // The text chunk was put in front of the end chunk, which makes it the last but one.
             c[c.size() - 2].crc ^= 1;
         }),
         false},
        // The chunk's CRC matches, the zlib stream's own checksum (its last 4 bytes) does not.
        {"compressed data checksum", damaged([](auto& c) {
             c[1].data.back() ^= 1;
             // The chunk checksum is computed again after the change, so the chunk itself passes
             // and the error is left for the decompression step to find.
             c[1].crc = Crc(c[1]);
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        auto img = PictureLoader::Load(WriteBytes("case.png", c.bytes), 1024);
        EXPECT_EQ(img.has_value(), c.loads);
        if (c.loads) {
            ASSERT_TRUE(img);
            EXPECT_EQ(img->width, 40);
            // A good file must load silently; a warning about the extra text chunk would fail
            // here.
            EXPECT_EQ(log.Lines().size(), 0u);
        } else {
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be decoded"));
        }
    }
}

// A header giving more pixels than the limit is refused before any decoding: this one has no
// pixel data at all, so a decoder that tried would report damage instead.
TEST_F(Pictures, TooManyPixelsAreRefusedFromTheHeader) {
    // 6000 x 5000 is 30 million pixels with both sides allowed. 16384 x 16384 sits exactly on the
    // side limit and still has too many pixels, while 16385 x 2 has few pixels but one side too
    // long by one. 0x80000000 is one more than the largest size PNG permits, and a zero side is no
    // picture, so both count as a damaged header.
    struct Case {
        uint32_t w, h;
        const char* expect;
    } cases[] = {
        {6000, 5000, "at most 25 million pixels"},
        {16384, 16384, "at most 25 million pixels"},
        {16385, 2, "at most 16384 per side"},
        {2, 0x80000000u, "damaged PNG header"},
        {0, 10, "damaged PNG header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The 13 header bytes: width, height, then bit depth 8, colour type 6 (RGB with alpha) and
        // three zeros for the default compression, filter and no interlacing.
        Chunk ihdr{"IHDR", PutBe32(c.w) + PutBe32(c.h) + std::string("\x08\x06\0\0\0", 5)};
        // With a correct checksum the size is the thing left to object to in this header.
        ihdr.crc = Crc(ihdr);
        Chunk end{"IEND", ""};
        end.crc = Crc(end);
        const std::string bytes = JoinChunks({ihdr, end});
        uint32_t w = 0, h = 0;
        // ReadHeaderSize reports the numbers as they stand, even 0 or 0x80000000; judging them is
        // left to the load below.
        ASSERT_TRUE(
            PngDecoder::ReadHeaderSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        log.Clear();
        EXPECT_FALSE(PictureLoader::Load(WriteBytes("big.png", bytes), 1024));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expect))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

// Writes a PNG of any colour type and depth from 16-bit samples (channels per pixel as the
// colour type has them), into memory.
std::string EncodePng(int w, int h, int color, int depth, bool interlaced,
                      const std::vector<uint16_t>& samples, const std::vector<png_color>& palette = {},
                      const std::vector<uint8_t>& paletteAlpha = {},
                      const png_color_16* transparent = nullptr) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The empty result is then the sign of
    // failure, which the caller asserts against.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // `out` is handed over as libpng's user pointer, and the callback appends each block to it, so
    // no file is involved.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, color,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes them out ahead of
    // the pixels.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Transparency has two forms: one alpha value per palette entry here, or a single colour or
    // grey level that counts as transparent in the next call.
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    if (transparent) png_set_tRNS(png, info, nullptr, 0, transparent);
    png_write_info(png, info);
    // The channel count follows from the number of samples: a 7x5 picture with 140 samples has 140
    // / 35 = 4.
    const int channels = static_cast<int>(samples.size() / (static_cast<size_t>(w) * h));
    // All rows are built before writing, because an interlaced picture is written in several
    // passes over the same rows.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        // Row length in bytes, rounded up: 7 pixels of 2 bits are 14 bits, (14 + 7) / 8 = 2 bytes.
        // The zero fill matters because smaller samples are OR-ed in below.
        row.assign((static_cast<size_t>(w) * channels * depth + 7) / 8, 0);
        for (int i = 0; i < w * channels; ++i) {
            const uint16_t v = samples[static_cast<size_t>(y) * w * channels + i];
            const size_t bit = static_cast<size_t>(i) * depth;
            // 16-bit samples go high byte first. Smaller ones fill a byte from its top bits: at
            // depth 2, sample 1 starts at bit 2 and is shifted by 8 - 2 - 2 = 4. At depth 8 the
            // shift is 0.
            if (depth == 16)
                row[bit / 8] = uint8_t(v >> 8), row[bit / 8 + 1] = uint8_t(v);
            else
                row[bit / 8] |= uint8_t(v << (8 - depth - bit % 8));
        }
    }
    // The pointers are taken once the rows are complete, since they must stay valid until the
    // image is written.
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Every colour type and depth arrives as RGBA8, top row first, interlaced or not.
TEST_F(Pictures, EveryColourTypeAndDepthDecodesToRgba) {
    // With an odd width, rows of 1, 2 or 4 bits end in the middle of a byte. The size is also just
    // large enough for each of the seven Adam7 passes to hold at least one pixel.
    const int w = 7, h = 5;
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 200, 100}};
    // The last field is the grey level, so samples of value 3 become transparent.
    const png_color_16 gray3{0, 0, 0, 0, 3};
    struct Case {
        const char* name;
        int color, depth, channels;
        bool interlaced;
        // `sample` gives the raw value at the file's own depth, `expect` the four 8-bit values the
        // decoder should make of it.
        std::function<uint16_t(int x, int y, int c)> sample;
        std::function<std::array<int, 4>(int x, int y)> expect;
        const std::vector<png_color>* palette = nullptr;
        std::vector<uint8_t> paletteAlpha;
        const png_color_16* transparent = nullptr;
    };
    // The largest value is 6 * 7 + 4 * 3 = 54, so it fits in a byte and 255 - v stays positive.
    auto v = [](int x, int y) { return x * 7 + y * 3; };
    std::vector<Case> cases = {
        {"gray 1 bit", PNG_COLOR_TYPE_GRAY, 1, 1, false,
         [&](int x, int y, int) { return uint16_t(v(x, y) % 2); },
         [&](int x, int y) {
             int g = v(x, y) % 2 * 255;
             return std::array{g, g, g, 255};
         }},
        {"gray 4 bit, one level transparent",
         PNG_COLOR_TYPE_GRAY,
         4,
         1,
         false,
         [&](int x, int y, int) { return uint16_t(v(x, y) % 16); },
         [&](int x, int y) {
             int g = v(x, y) % 16;
             // Four bits stretch to eight by a factor of 17, since 15 * 17 = 255. Level 3 keeps
             // its grey of 51 and loses its alpha.
             return std::array{g * 17, g * 17, g * 17, g == 3 ? 0 : 255};
         },
         nullptr,
         {},
         &gray3},
        {"gray and alpha 16 bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2, false,
         [&](int x, int y, int c) { return uint16_t((c ? 255 - v(x, y) : v(x, y)) * 257); },
         [&](int x, int y) {
             // The samples were multiplied by 257, which repeats the byte in both halves: 54
             // becomes 0x3636 and comes back as 54.
             int g = v(x, y);
             return std::array{g, g, g, 255 - g};
         }},
        {"palette 2 bit with alpha",
         PNG_COLOR_TYPE_PALETTE,
         2,
         1,
         false,
         [&](int x, int y, int) { return uint16_t(v(x, y) % 4); },
         [&](int x, int y) {
             const png_color& p = palette[static_cast<size_t>(v(x, y) % 4)];
             // The file gives alpha for the first two palette entries only; PNG treats entries
             // beyond that list as opaque, hence 255 for entries 2 and 3.
             return std::array{int(p.red), int(p.green), int(p.blue),
                               v(x, y) % 4 == 0   ? 0
                               : v(x, y) % 4 == 1 ? 128
                                                  : 255};
         },
         &palette,
         {0, 128}},
        {"rgb 16 bit", PNG_COLOR_TYPE_RGB, 16, 3, false,
         [&](int x, int y, int c) { return uint16_t(((v(x, y) + 40 * c) % 256) * 257 + 7); },
         [&](int x, int y) {
             // The 7 added to each sample stays in its low byte, so it must vanish on the way down
             // to 8 bits: 10 * 257 + 7 = 2577 still gives 10.
             return std::array{v(x, y) % 256, (v(x, y) + 40) % 256, (v(x, y) + 80) % 256, 255};
         }},
        {"rgba 8 bit interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, true,
         [&](int x, int y, int c) { return uint16_t((v(x, y) * (c + 1)) % 256); },
         [&](int x, int y) {
             return std::array{v(x, y), v(x, y) * 2 % 256, v(x, y) * 3 % 256, v(x, y) * 4 % 256};
         }},
        {"gray 8 bit interlaced", PNG_COLOR_TYPE_GRAY, 8, 1, true,
         [&](int x, int y, int) { return uint16_t(v(x, y)); },
         [&](int x, int y) {
             return std::array{v(x, y), v(x, y), v(x, y), 255};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> samples;
        // Rows, then pixels, then channels: the order in which EncodePng reads the samples.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < c.channels; ++k) samples.push_back(c.sample(x, y, k));
        const std::string bytes =
            EncodePng(w, h, c.color, c.depth, c.interlaced, samples,
                      c.palette ? *c.palette : std::vector<png_color>{}, c.paletteAlpha, c.transparent);
        ASSERT_FALSE(bytes.empty());
        log.Clear();
        // Decodes directly, without PictureLoader, so no scaling can blur the exact values
        // compared below.
        auto img = PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "case");
        ASSERT_TRUE(img) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        ASSERT_EQ(img->width, w);
        ASSERT_EQ(img->height, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img->rgba[(static_cast<size_t>(y) * w + x) * 4];
                const auto e = c.expect(x, y);
                // Counts wrong channels rather than pixels, so one pixel can add up to 4.
                for (int k = 0; k < 4; ++k) wrong += p[k] != e[static_cast<size_t>(k)];
                if (wrong == 1) {
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << int(p[0]) << " "
                                  << int(p[1]) << " " << int(p[2]) << " " << int(p[3]) << " instead of "
                                  << e[0] << " " << e[1] << " " << e[2] << " " << e[3];
                    ++wrong;
                }
            }
        EXPECT_EQ(wrong, 0);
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
    // Judging by the checks below, the fourth argument turns mipmaps on and the fifth asks for a
    // linear texture.
    Texture2D* t = GalleryPicker::LoadImageAtPath(p, 1024, true, true, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 1024);
    EXPECT_EQ(t->height(), 512);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_FALSE(t->linear());
    // A Picture starts with its top row, the texture with its bottom one, so the rows are turned
    // over in between; without that, green would be found here.
    EXPECT_EQ(t->GetPixel(0, 0), Color::red());  // bottom-left
    EXPECT_EQ(t->GetPixel(t->width() - 1, 0), Color::blue());
    // At half size the green band is 8 rows high, so the topmost row holds nothing but green.
    EXPECT_EQ(t->GetPixel(10, t->height() - 1), Color::green());  // top
    // the same unchanged file again is the same texture; other options make another
    EXPECT_EQ(GalleryPicker::LoadImageAtPath(p, 1024, true, true, false), t);
    Texture2D* lin = GalleryPicker::LoadImageAtPath(p, 1024, true, false, true);
    ASSERT_NE(lin, nullptr);
    EXPECT_NE(lin, t);
    EXPECT_TRUE(lin->linear());
    EXPECT_FALSE(lin->mipmaps());
    log.Clear();
    // These bytes lack the PNG signature, so the result is null and the failure is logged once,
    // not again by the picker on top of the loader.
    EXPECT_EQ(GalleryPicker::LoadImageAtPath(WriteBytes("bad.png", "nope"), 1024), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace ew
