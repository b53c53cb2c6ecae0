// SPDX-License-Identifier: GPL-3.0-or-later
// The man pages list every option of their program: tolvarin.1, written by hand, the window
// program's; tolvarin-cli.1 and tolvarin-mpi.1, made from the programs' --help at build time,
// theirs and, in tolvarin-cli's, those of its plot command. A row added to the registry that a
// page leaves out fails here.
#include "frontend/option_registry.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace tolvarin::frontend {
namespace {

struct ManPage {
    const char* file;
    Programs program;
    bool built;
};

std::ostream& operator<<(std::ostream& out, const ManPage& page) { return out << page.file; }

// A name as roff writes it: every '-' a minus sign, "\-".
QString inRoff(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()))
        .replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// Whether `roff` names `name` whole: "--output" is not listed by "--output-format".
bool names(const QString& roff, std::string_view name) {
    const QRegularExpression whole(QRegularExpression::escape(inRoff(name)) +
                                   QStringLiteral(R"((?![A-Za-z0-9_]|\\-[A-Za-z0-9]))"));
    return whole.match(roff).hasMatch();
}

class ManPageOptions : public ::testing::TestWithParam<ManPage> {};

TEST_P(ManPageOptions, NameEveryRowOfTheirProgram) {
    const ManPage& page = GetParam();
    if (!page.built) GTEST_SKIP() << "this build makes no " << page.file;
    QFile file(QStringLiteral(TOLVARIN_MAN_FOLDER "/") + QString::fromLatin1(page.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString roff = QString::fromUtf8(file.readAll());
    for (const OptionRow& row : optionRegistry()) {
        if (!row.belongsTo(page.program)) continue;
        EXPECT_TRUE(names(roff, row.longName()))
            << page.file << " does not name " << row.longName() << " (row " << row.key << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packaging, ManPageOptions,
    ::testing::Values(ManPage{"tolvarin.1", kWindowProgram, TOLVARIN_WINDOW_BUILT},
                      ManPage{"tolvarin-cli.1", kCliProgram, true},
                      ManPage{"tolvarin-mpi.1", kMpiProgram, TOLVARIN_MPI_BUILT}),
    [](const ::testing::TestParamInfo<ManPage>& info) {
        return QString::fromLatin1(info.param.file)
            .remove(QStringLiteral(".1"))
            .remove(QLatin1Char('-'))
            .toStdString();
    });

// The page's test sees a name where the page has it, and not inside a longer one.
TEST(ManPageOptions, ANameIsFoundWholeAsRoffWritesIt) {
    const QString roff = QStringLiteral(R"(\fB\-\-output\-format\fR TEXT
\fB\-o\fR, \fB\-\-plot\-files\-per\-second\fR
\fISOURCE\fR... and \fB\-\-size\fR=512)");
    EXPECT_TRUE(names(roff, "--output-format"));
    EXPECT_FALSE(names(roff, "--output"));
    EXPECT_FALSE(names(roff, "--files-per-second"));
    EXPECT_TRUE(names(roff, "--plot-files-per-second"));
    EXPECT_TRUE(names(roff, "--size"));
    EXPECT_TRUE(names(roff, "SOURCE"));
    EXPECT_FALSE(names(roff, "--json"));
}

}  // namespace
}  // namespace tolvarin::frontend
