#include "platform/audio/mpg123_decoder.h"

#include <mpg123.h>

#include <mutex>
#include <vector>

namespace ew {

Mpg123Decoder::~Mpg123Decoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

std::unique_ptr<Mpg123Decoder> Mpg123Decoder::Open(const std::string& path, std::string& error) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) {
        error = mpg123_plain_strerror(err);
        return nullptr;
    }
    std::unique_ptr<Mpg123Decoder> d(new Mpg123Decoder);
    d->handle_ = h;
    // Quiet: a damaged file is reported once by the caller, not by the library on stderr.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        error = mpg123_strerror(h);
        return nullptr;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
        error = std::string("not MPEG audio (") + mpg123_strerror(h) + ")";
        return nullptr;
    }
    if (mpg123_scan(h) != MPG123_OK) {
        error = std::string("unreadable MPEG stream (") + mpg123_strerror(h) + ")";
        return nullptr;
    }
    off_t length = mpg123_length(h);
    if (length <= 0 || rate <= 0 || channels < 1 || channels > 2) {
        error = "no decodable audio frames";
        return nullptr;
    }
    d->channels_ = channels;
    d->rate_ = static_cast<int>(rate);
    d->frames_ = static_cast<int64_t>(length);
    // A file can carry a valid-looking header and garbage after it: insist on real samples.
    std::vector<int16_t> probe(4096 * static_cast<size_t>(channels));
    if (d->Read(probe.data(), 4096) <= 0 || !d->Seek(0)) {
        error = "no decodable audio frames";
        return nullptr;
    }
    return d;
}

int64_t Mpg123Decoder::Read(int16_t* out, int64_t frames) {
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
    size_t want = static_cast<size_t>(frames) * frameBytes;
    size_t got = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    while (got < want) {
        size_t done = 0;
        int r = mpg123_read(handle_, bytes + got, want - got, &done);
        got += done;
        if (r == MPG123_NEW_FORMAT) continue;  // the format is fixed to ours; nothing to adapt
        if (r != MPG123_OK) break;             // end of stream or a damaged frame further in
        if (done == 0) break;
    }
    return static_cast<int64_t>(got / frameBytes);
}

bool Mpg123Decoder::Seek(int64_t frame) {
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace ew
