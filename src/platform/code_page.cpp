// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tolvarin {

namespace {

// The single-byte code page of the log file and the fill-byte pattern.
constexpr const char* kCodePage = "CP1251";
// Stands in for a code point that has no byte. It is a single byte, so the output still gets one
// byte for each code point.
constexpr char kReplacement = '?';

// Both directions of the code page, taken once from the C library's converter so that the
// table is the system's own and not a private copy of it.
class CodePageTable {
public:
    // Bytes below 0x80 are their own code points and need no converter. If iconv_open() fails, the
    // upper half stays 0 and fromUnicode_ stays empty, so ASCII still converts both ways and
    // everything else becomes a replacement.
    CodePageTable() {
        for (int byte = 0; byte < 0x80; ++byte) toUnicode_[byte] = static_cast<char32_t>(byte);
        // The byte order is spelled out so that no byte order mark is written ahead of the
        // character and decode() knows which byte comes first.
        iconv_t converter = iconv_open("UTF-32LE", kCodePage);
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            for (int byte = 0x80; byte < 0x100; ++byte) toUnicode_[byte] = decode(converter, byte);
            iconv_close(converter);
        }
        for (int byte = 0x80; byte < 0x100; ++byte) {
            if (toUnicode_[byte] != 0) {
                fromUnicode_.emplace_back(toUnicode_[byte], static_cast<char>(byte));
            }
        }
        // fromUnicode() searches by halving, which needs the pairs in order of code point.
        std::sort(fromUnicode_.begin(), fromUnicode_.end());
    }

    // The code point of a byte; 0 for a byte the code page leaves undefined.
    char32_t toUnicode(unsigned char byte) const { return toUnicode_[byte]; }

    char fromUnicode(char32_t codePoint) const {
        if (codePoint < 0x80) return static_cast<char>(codePoint);
        // -128 becomes the byte 0x80, the lowest the table holds whether char is signed or not, so
        // the search lands on the first pair of this code point. U+0416 finds the pair holding
        // 0xC6.
        auto found = std::lower_bound(fromUnicode_.begin(), fromUnicode_.end(),
                                      std::make_pair(codePoint, static_cast<char>(-128)));
        if (found != fromUnicode_.end() && found->first == codePoint) return found->second;
        return kReplacement;
    }

private:
    static char32_t decode(iconv_t converter, int byte) {
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        // Puts the converter back in its initial state, so a byte that failed leaves nothing
        // behind for the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            outLeft != 0) {
            return 0;
        }
        // Lowest byte first: 0xC6 comes out as 16 04 00 00, which gives 0x0416.
        return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
               static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
    }

    std::array<char32_t, 256> toUnicode_{};
    std::vector<std::pair<char32_t, char>> fromUnicode_;
};

// Built at the first call and shared, unchanged, by both conversions from then on.
const CodePageTable& table() {
    static const CodePageTable instance;
    return instance;
}

}  // namespace

std::string toSingleByteCodePage(const QString& text) {
    const CodePageTable& codePage = table();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype count = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        char32_t codePoint = units[i];
        // A pair is joined into one code point and so costs one '?', not two. A lone surrogate
        // goes on as it is and finds no byte.
        if (QChar::isHighSurrogate(codePoint) && i + 1 < count &&
            QChar::isLowSurrogate(units[i + 1])) {
            codePoint = QChar::surrogateToUcs4(units[i], units[i + 1]);
            ++i;
        }
        bytes.push_back(codePage.fromUnicode(codePoint));
    }
    return bytes;
}

QString fromSingleByteCodePage(std::string_view bytes) {
    const CodePageTable& codePage = table();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char byte : bytes) {
        char32_t codePoint = codePage.toUnicode(static_cast<unsigned char>(byte));
        // 0 marks an undefined byte, yet byte 0 is itself a character, so only a nonzero byte with
        // code point 0 becomes U+FFFD.
        text.append(codePoint == 0 && byte != 0 ? QChar(QChar::ReplacementCharacter)
                                                : QChar(static_cast<char16_t>(codePoint)));
    }
    return text;
}

}  // namespace tolvarin
