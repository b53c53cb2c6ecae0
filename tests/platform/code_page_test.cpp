// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// Checks the conversion of text to Windows-1251 bytes and back. Each character in the page becomes
// one byte, so the byte count equals the text's length and single positions can be compared with
// known codes. Characters the page lacks turn into question marks, and bytes it defines must come
// back unchanged.
TEST(CodePage, RussianTextRoundTripsThroughWindows1251) {
    const QString text = QStringLiteral("Ёлка, ёж и Щука: Лог.txt №5");
    const std::string bytes = toSingleByteCodePage(text);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(text.size()));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xA8);  // Ё
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xEB);  // л
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), '5');
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 2]), 0xB9);  // №
    EXPECT_EQ(fromSingleByteCodePage(bytes), text);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // A Greek letter, a CJK character and a character outside the BMP (one '?' for its pair).
    const QString text = QStringLiteral("a") + QChar(0x03B1) + QChar(0x4E2D) +
                         QString::fromUcs4(U"\U0001F600") + QStringLiteral("я");
    // Three unsupported characters give three marks, although the last takes two UTF-16 units;
    // 0xFF is я.
    EXPECT_EQ(toSingleByteCodePage(text), std::string("a???\xFF"));
}

TEST(CodePage, EveryDefinedByteRoundTrips) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const QString text = fromSingleByteCodePage(all);
    // Even the undefined byte must yield one character, or the index byte - 1 would slip for all
    // bytes after it.
    ASSERT_EQ(text.size(), 255);
    const std::string back = toSingleByteCodePage(text);
    for (int byte = 1; byte < 256; ++byte) {
        if (text[byte - 1] == QChar(QChar::ReplacementCharacter)) continue;  // 0x98 is undefined
        EXPECT_EQ(static_cast<unsigned char>(back[byte - 1]), byte) << byte;
    }
}

}  // namespace
}  // namespace tolvarin
