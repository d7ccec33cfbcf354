/*
 * Packs text into Base64 over a small frame and reads it back. The frame is a 4-byte little-endian
 * byte count followed by a bzip2 stream. Packing writes the count, compresses behind it and trims
 * the buffer, while unpacking checks each layer in turn and reports a failure in the result's
 * error text. The count is input too, so it only bounds the output and never reserves memory.
 */
#include "tools/content/Zipper.h"

#include <bzlib.h>

#include <cstdint>
#include <vector>

#include "platform/crypto/Aes256Gcm.h"

namespace drift {

std::string Zipper::ZipString(std::string_view text) {
    const auto n = static_cast<std::int32_t>(text.size());
    // bzip2 needs room for the input plus 1% plus 600 bytes in the worst case; 1000 bytes of text
    // get 4 + 1000 + 10 + 600 = 1614.
    std::vector<std::uint8_t> out(4 + text.size() + text.size() / 100 + 600);
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    unsigned int packed = static_cast<unsigned int>(out.size() - 4);
    std::string source(text);
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data() + 4), &packed, source.data(),
                             static_cast<unsigned int>(source.size()), 9, 0, 0);
    out.resize(4 + packed);
    return Aes256Gcm::Base64(out);
}

Zipper::Result Zipper::UnzipString(std::string_view base64) {
    Result result;
    auto bytes = Aes256Gcm::FromBase64(base64);
    if (!bytes) {
        result.error = "the text is not Base64";
        return result;
    }
    if (bytes->size() < 4) {
        result.error = "the data is shorter than its length prefix";
        return result;
    }
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>((*bytes)[static_cast<size_t>(i)]) << (8 * i);
    const auto n = static_cast<std::int32_t>(raw);
    if (n < 0) {
        result.error = "negative text length " + std::to_string(n);
        return result;
    }

    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
        result.error = "bzip2: the decoder does not start";
        return result;
    }
    stream.next_in = reinterpret_cast<char*>(bytes->data() + 4);
    stream.avail_in = static_cast<unsigned int>(bytes->size() - 4);
    std::string text;
    char chunk[16384];
    int status = BZ_OK;
    // A count of 0 skips the loop and yields the empty text.
    while (text.size() < static_cast<size_t>(n)) {
        // The last chunk is cut to what the count still allows, so the text cannot outgrow it.
        size_t want = std::min(sizeof chunk, static_cast<size_t>(n) - text.size());
        stream.next_out = chunk;
        stream.avail_out = static_cast<unsigned int>(want);
        status = BZ2_bzDecompress(&stream);
        text.append(chunk, want - stream.avail_out);
        if (status != BZ_OK) break;
        // With input used up and output space left, another call could make no progress and the
        // loop would never end.
        if (stream.avail_in == 0 && stream.avail_out != 0) break; // the stream is cut short
    }
    BZ2_bzDecompressEnd(&stream);
    if (status != BZ_OK && status != BZ_STREAM_END) {
        result.error = status == BZ_DATA_ERROR_MAGIC ? "bzip2: not a bzip2 stream" : "bzip2: corrupt stream (" + std::to_string(status) + ")";
        return result;
    }
    if (text.size() < static_cast<size_t>(n)) {
        result.error = "the stream yields " + std::to_string(text.size()) + " of " + std::to_string(n) + " bytes";
        return result;
    }
    result.ok = true;
    result.text = std::move(text);
    return result;
}

} // namespace drift
