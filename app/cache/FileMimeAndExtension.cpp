/*
 * Compares the start of a byte buffer with a fixed list of signatures and reports an extension and
 * a MIME type. The file name matters only after a signature has matched, to choose between types
 * that share it. Both outputs are set on every path, including for an empty buffer, which matches
 * nothing and gets the fallback. The content past the signature is not examined.
 */
#include "app/cache/FileMimeAndExtension.h"

#include <cctype>
#include <filesystem>
#include <initializer_list>

namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> signature) {
    // Guards the indexing below: a buffer shorter than the signature is simply no match.
    if (bytes.size() < signature.size()) return false;
    size_t i = 0;
    for (std::uint8_t b : signature)
        if (bytes[i++] != b) return false;
    return true;
}

std::string UpperExtension(const std::string& fileName) {
    // The result keeps its dot, so "clip.avi" gives ".AVI". A name without an extension gives
    // empty text, which selects the default of each shared signature.
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

void FileMimeAndExtension::GetFileMimeAndExtension(const std::vector<std::uint8_t>& bytes, std::string& mime,
                                                   std::string& extension, const std::string& fileName) {
    const std::string ext = UpperExtension(fileName);
    auto set = [&](const char* e, const char* m) {
        extension = e;
        mime = m;
    };
    // Checked in this order; the first match wins.
    if (StartsWith(bytes, {'B', 'M'})) return set("bmp", "image/bmp");
    if (StartsWith(bytes, {'{', '\\', 'r', 't', 'f', '1', '\\'})) return set("rtf", "application/rtf");
    if (StartsWith(bytes, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1})) return set("doc", "application/msword");
    if (StartsWith(bytes, {'M', 'Z'})) return set("exe", "application/x-msdownload");
    if (StartsWith(bytes, {'G', 'I', 'F', '8'})) return set("gif", "image/gif");
    if (StartsWith(bytes, {0x00, 0x00, 0x01, 0x00})) return set("ico", "image/x-icon");
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return set("jpg", "image/jpeg");
    if (StartsWith(bytes, {'I', 'D', '3'})) return set("mpg", "audio/mpeg");
    // All 14 bytes must match, including the eight zeros, so "OggS" alone is not enough.
    if (StartsWith(bytes, {'O', 'g', 'g', 'S', 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0})) {
        if (ext == ".OGX") return set("ogx", "application/ogg");
        if (ext == ".OGA") return set("oga", "audio/ogg");
        return set("ogg", "video/ogg");
    }
    // The version's major digit is part of the match: "%PDF-1.7" is recognised, while "%PDF-2.0"
    // goes on to the fallback.
    if (StartsWith(bytes, {'%', 'P', 'D', 'F', '-', '1', '.'})) return set("pdf", "application/pdf");
    // Covers the eight-byte PNG signature and the start of the IHDR chunk, its length 13 and its
    // name, so a buffer of fewer than 16 bytes is not reported as PNG.
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'}))
        return set("png", "image/png");
    if (StartsWith(bytes, {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00})) return set("rar", "application/x-rar-compressed");
    if (StartsWith(bytes, {'F', 'W', 'S'})) return set("swf", "application/x-shockwave-flash");
    if (StartsWith(bytes, {'I', 'I', '*', 0x00})) return set("tiff", "image/tiff");
    if (StartsWith(bytes, {'d', '8', ':', 'a', 'n', 'n', 'o', 'u', 'n', 'c', 'e'}))
        return set("torrent", "application/x-bittorrent");
    if (StartsWith(bytes, {0x00, 0x01, 0x00, 0x00, 0x00})) return set("ttf", "application/x-font-ttf");
    // RIFF is a container for several formats. Only the name is consulted here, so without ".AVI"
    // the answer is "wav".
    if (StartsWith(bytes, {'R', 'I', 'F', 'F'})) {
        if (ext == ".AVI") return set("avi", "video/x-msvideo");
        return set("wav", "audio/x-wav");
    }
    if (StartsWith(bytes, {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE,
                           0x6C})) {
        if (ext == ".WMA") return set("wma", "audio/x-ms-wma");
        return set("wmv", "video/x-ms-wmv");
    }
    // Other packages built on ZIP, such as ".xlsx", are reported as plain "zip".
    if (StartsWith(bytes, {'P', 'K', 0x03, 0x04})) {
        if (ext == ".DOCX")
            return set("docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
        return set("zip", "application/x-zip-compressed");
    }
    set(".unknown", "application/octet-stream");
}
