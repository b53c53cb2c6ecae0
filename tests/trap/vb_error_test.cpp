// SPDX-License-Identifier: GPL-3.0-or-later
#include "trap/vb_error.h"
#include "trap/error_trap.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cerrno>

namespace tolvarin {
namespace {

// Checks the path an error takes from errno to the user: first the mapping onto classic numbers,
// then the VbError that carries number, description and failed call, and last the trap that turns
// it into a message. The mapping runs as a table of cases, the rest as single tests. The expected
// Russian texts are compared in full, so a change of wording fails here.
struct ErrnoCase {
    int errnoValue;
    MissingMeans missing;
    int number;
};

// GoogleTest finds this by its name and argument types and uses it to describe a failing case;
// otherwise it would print the struct's raw bytes.
void PrintTo(const ErrnoCase& c, std::ostream* out) {
    *out << "errno " << c.errnoValue << (c.missing == MissingMeans::File ? " (file)" : " (path)");
}

class ErrnoMappingTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMappingTest, MapsOntoTheClassicNumber) {
    EXPECT_EQ(vbErrorNumberFromErrno(GetParam().errnoValue, GetParam().missing), GetParam().number);
}

// ENOENT is listed twice because its number depends on what was missing: 53 for a file, 76 for a
// path. ENOTDIR gives 76 even when a file was asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrnoMappingTest,
    ::testing::Values(
        ErrnoCase{ENOENT, MissingMeans::File, 53}, ErrnoCase{ENOENT, MissingMeans::Path, 76},
        ErrnoCase{ENOTDIR, MissingMeans::File, 76}, ErrnoCase{EACCES, MissingMeans::File, 70},
        ErrnoCase{EPERM, MissingMeans::File, 70}, ErrnoCase{EROFS, MissingMeans::Path, 70},
        ErrnoCase{ENOSPC, MissingMeans::File, 61}, ErrnoCase{EDQUOT, MissingMeans::File, 61},
        ErrnoCase{ENOMEM, MissingMeans::File, 7}, ErrnoCase{ENODEV, MissingMeans::File, 68},
        ErrnoCase{ENXIO, MissingMeans::File, 68}, ErrnoCase{EEXIST, MissingMeans::File, 58},
        ErrnoCase{EMFILE, MissingMeans::File, 67}, ErrnoCase{ENFILE, MissingMeans::File, 67},
        ErrnoCase{EIO, MissingMeans::File, 57}, ErrnoCase{ENAMETOOLONG, MissingMeans::File, 52},
        ErrnoCase{EINVAL, MissingMeans::File, 5}, ErrnoCase{EBUSY, MissingMeans::File, 75},
        ErrnoCase{EISDIR, MissingMeans::Path, 75}));

TEST(VbError, CarriesItsNumberAndRussianDescription) {
    const VbError diskFull(kErrDiskFull);
    EXPECT_EQ(diskFull.number(), 61);
    EXPECT_EQ(diskFull.description(), QStringLiteral("Диск заполнен"));

    EXPECT_EQ(vbErrorDescription(5),
              QStringLiteral("Неверный вызов процедуры или неверный аргумент"));
    EXPECT_EQ(vbErrorDescription(75), QStringLiteral("Ошибка доступа к пути/файлу"));
    EXPECT_EQ(vbErrorDescription(76), QStringLiteral("Путь не найден"));
    // A number without a text of its own gets the general description.
    EXPECT_EQ(vbErrorDescription(1234),
              QStringLiteral("Ошибка, определяемая приложением или объектом"));

    // A description given by the caller replaces the one that belongs to the number.
    const VbError own(9, QStringLiteral("своё описание"));
    EXPECT_EQ(own.number(), 9);
    EXPECT_EQ(own.description(), QStringLiteral("своё описание"));
}

TEST(VbError, ThrowFromErrnoThrowsTheMappedNumber) {
    try {
        throwFromErrno(ENOENT, MissingMeans::Path);
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPathNotFound);
        EXPECT_EQ(error.description(), QStringLiteral("Путь не найден"));
        return;
    }
    // Reached only when the call returns normally, as the handler leaves the test; without it a
    // missing throw would pass unnoticed.
    ADD_FAILURE() << "nothing thrown";
}

TEST(VbError, KeepsErrnoAndTheFailedCallBesideTheReport) {
    try {
        throwFromErrno(ENOSPC, "write");
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrDiskFull);
        EXPECT_EQ(error.description(), QStringLiteral("Диск заполнен"));
        EXPECT_EQ(error.osError(), ENOSPC);
        EXPECT_STREQ(error.call(), "write");
        // The detail joins the call's name and the system's text for errno, so this expects
        // English system messages.
        EXPECT_EQ(error.detail(), QStringLiteral("write: No space left on device"));
        return;
    }
    ADD_FAILURE() << "nothing thrown";
}

// Keeps the message for the user apart from the detail for diagnostics, so a test can check that
// each went to the right place.
class ReportCollector final : public Prompt {
public:
    void showMessage(const QString& text, const QString&) override { shown << text; }
    void noteFailureDetail(const QString& detail) override { details << detail; }
    QStringList shown;
    QStringList details;
};

TEST(ErrorTrap, ShowsTheReportAndHandsTheSystemsReasonToDiagnostics) {
    ReportCollector prompt;
    int line = 57;
    // The message is put together from the prefix, the mapped number, its description and the
    // line: EACCES becomes 70, and 57 comes from the variable above.
    const bool ran = runTrapped(prompt, QStringLiteral("Ошибка функции F №"), line,
                                [] { throwFromErrno(EACCES, MissingMeans::Path, "openat"); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(
        prompt.shown,
        QStringList{QStringLiteral("Ошибка функции F №70, 'Отказано в разрешении', строка 57")});
    EXPECT_EQ(prompt.details, QStringList{QStringLiteral("openat: Permission denied")});

    // An error thrown with a bare number has no system call behind it, so the message is shown but
    // no detail is noted.
    ReportCollector quiet;
    EXPECT_FALSE(runTrapped(quiet, QStringLiteral("P №"), line, [] { throw VbError(13); }));
    EXPECT_TRUE(quiet.details.isEmpty());
    EXPECT_EQ(quiet.shown, QStringList{QStringLiteral("P №13, 'Несоответствие типа', строка 57")});
}

}  // namespace
}  // namespace tolvarin
