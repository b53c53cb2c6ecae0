// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/change_point_sentence.h"
#include "language/user_language.h"
#include "support/expected_texts.h"
#include "support/past_run_document.h"

#include <QChar>

#include <gtest/gtest.h>

namespace tolvarin::frontend {
namespace {

// Portions of 10 000 files: ten at a second each, then eight at five seconds.
std::vector<double> cacheThatFills() {
    std::vector<double> seconds(10, 1.0);
    // The first 100 000 files go at 10 000 / 1 = 10 000 files a second, the rest at 10 000 / 5 = 2
    // 000: the three numbers the sentences below must give.
    seconds.insert(seconds.end(), 8, 5.0);
    return seconds;
}

// Each inner vector is one pass, holding the seconds of its portions; the 10000 is the files in a
// portion.
QJsonObject runOf(const std::vector<std::vector<double>>& passes) {
    return testing::completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"),
                                         QDateTime(QDate(2025, 3, 1), QTime(12, 0)), passes, 10000);
}

// Goes back to Russian, not to the language found before it, so that a test that ends early still
// leaves the language the other tests expect.
class LanguageGuard {
public:
    explicit LanguageGuard(Language language) { useLanguage(language); }
    ~LanguageGuard() { useLanguage(Language::Russian); }
};

TEST(ChangePointSentence, SaysWhereTheRateFellInTheLanguageInUse) {
    // Russian groups thousands with a no-break space; an ordinary blank would not compare equal.
    const QString space(QChar(0x00a0));
    const QJsonObject run = runOf({cacheThatFills()});
    EXPECT_EQ(changePointSentence(run),
              expected::speedFell(QStringLiteral("10") + space + QStringLiteral("000"),
                                  QStringLiteral("2") + space + QStringLiteral("000"),
                                  QStringLiteral("100") + space + QStringLiteral("000")));
    const LanguageGuard english(Language::English);
    EXPECT_EQ(changePointSentence(run),
              QStringLiteral("Speed fell from 10,000 to 2,000 files/s after 100,000 files"));
}

TEST(ChangePointSentence, NamesThePassAndHowManyFellWhenThereWereSeveral) {
    // As many portions as in `cacheThatFills()`, 18, so the passes differ in their rates alone.
    const std::vector<double> flat(18, 1.0);
    const std::optional<QString> sentence =
        changePointSentence(runOf({flat, cacheThatFills(), cacheThatFills()}));
    ASSERT_TRUE(sentence);
    // Passes 2 and 3 are the same and both fall, pass 1 is flat: the sentence names the earlier
    // one and counts 2 of 3.
    EXPECT_TRUE(sentence->endsWith(QStringLiteral("(проход 2; спад в 2 из 3 проходов)")))
        << sentence->toStdString();
}

TEST(ChangePointSentence, IsNoneWhenNoPassFell) {
    EXPECT_FALSE(changePointSentence(runOf({std::vector<double>(18, 1.0)})));
    // A document with no passes at all gives no sentence either, rather than an error.
    EXPECT_FALSE(changePointSentence(QJsonObject{}));
}

}  // namespace
}  // namespace tolvarin::frontend
