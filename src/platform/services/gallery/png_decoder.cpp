/*
 * Decodes a PNG held in memory to RGBA8. Decode first parses the header by hand and applies the
 * size limits, then hands a PngJob to ReadRgba, which drives libpng. The job carries the input
 * cursor, the output pixels and the error text between the callbacks and their caller. Errors
 * inside libpng leave through a longjmp to ReadRgba, which frees the libpng structures and returns
 * false, and Decode then logs the single failure line.
 */
#include "platform/services/gallery/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace ew {

namespace {

// PNG stores integers with the high byte first; shifting gives the same value on any host: 00 00
// 01 00 is 256.
uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// What the libpng callbacks share. It lives in the caller's frame, so nothing in it is lost
// when an error jumps back out of libpng.
struct PngJob {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    char message[200] = {};
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    uint32_t width = 0, height = 0;
};

void ReadBytes(png_structp png, png_bytep out, size_t n) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // `pos` never passes `size`, so the subtraction cannot wrap, whereas pos + n could. png_error
    // does not return, so the copy below runs only when enough bytes remain.
    if (n > job->size - job->pos) png_error(png, "the file ends early");
    std::memcpy(out, job->data + job->pos, n);
    job->pos += n;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    // Copied into the job because the text may sit in a libpng stack frame that the jump discards;
    // longer messages are cut to fit.
    std::snprintf(job->message, sizeof job->message, "%s", message);
    // libpng requires that an error handler never returns. This lands at the setjmp in ReadRgba.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // what matters is refused as an error

// No object with a destructor lives in this frame: libpng leaves it with longjmp on error.
bool ReadRgba(PngJob& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // The first pass returns 0 and goes on; an error comes back here with 1. `png` and `info` are
    // set before this point and not changed between it and a jump, so both are still valid for the
    // clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, ReadBytes);
    // A bad checksum in any chunk refuses the file (by default one in an ancillary chunk
    // only drops that chunk).
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_user_limits(png, PngDecoder::kMaxDimension, PngDecoder::kMaxDimension);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
    // The limits were applied to the hand-read size, so libpng must agree with it before the
    // buffers are sized.
    if (w != job.width || h != job.height) png_error(png, "the header changed while reading");
    // These conversions bring each colour type to 8-bit RGB or RGBA, and must be requested before
    // png_read_update_info.
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte to pixels without alpha; those that already have one keep it.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are spaced w * 4 bytes apart, 400 for a width of 100, so a longer row would overrun the
    // buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");
    job.rgba.resize(static_cast<size_t>(w) * h * 4);
    job.rows.resize(h);
    // The row pointers point into `rgba`, which must not be resized until libpng has finished.
    for (png_uint_32 y = 0; y < h; ++y) job.rows[y] = job.rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);  // the chunks after the pixels are checked too
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool PngDecoder::HasPngSignature(const uint8_t* data, size_t size) {
    static constexpr uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= 8 && std::memcmp(data, kSig, 8) == 0;
}

bool PngDecoder::ReadHeaderSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (!HasPngSignature(data, size) || size < 24 || BigEndian32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    // Byte offsets: 8 chunk length, 12 type, 16 width, 20 height, hence the 24-byte minimum. On a
    // false return neither output has been written.
    width = BigEndian32(data + 16);
    height = BigEndian32(data + 20);
    return true;
}

std::optional<Picture> PngDecoder::Decode(const uint8_t* data, size_t size, std::string_view what) {
    if (!HasPngSignature(data, size)) {
        Debug::LogError("Picture {} is not a PNG file", what);
        return std::nullopt;
    }
    uint32_t w = 0, h = 0;
    if (!ReadHeaderSize(data, size, w, h) || w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        Debug::LogError("Picture {} has a damaged PNG header", what);
        return std::nullopt;
    }
    if (w > static_cast<uint32_t>(kMaxDimension) || h > static_cast<uint32_t>(kMaxDimension)) {
        Debug::LogError("Picture {} is {}x{} pixels; at most {} per side can be loaded", what, w, h,
                        kMaxDimension);
        return std::nullopt;
    }
    // The side limit alone is not enough: 16384x16384 passes it with about 268 million pixels.
    // 5000x5000 is exactly at this limit and is accepted.
    if (static_cast<int64_t>(w) * h > kMaxPixels) {
        Debug::LogError("Picture {} is {}x{} pixels; at most {} million pixels can be loaded", what, w, h,
                        kMaxPixels / 1'000'000);
        return std::nullopt;
    }
    PngJob job{data, size};
    job.width = w;
    job.height = h;
    if (!ReadRgba(job)) {
        Debug::LogError("Picture {} could not be decoded ({})", what,
                        job.message[0] ? job.message : "out of memory");
        return std::nullopt;
    }
    Picture img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.rgba = std::move(job.rgba);
    return img;
}

}  // namespace ew
