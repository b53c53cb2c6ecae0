// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/real_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::TempFolder;

TEST(RealPath, ReadsAPathAsTheKernelDoesThroughLinksAndDotDot) {
    TempFolder folder;
    ASSERT_EQ(mkdir(folder.file("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.file("b").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.file("b/c").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../b/c", folder.file("a/link").c_str()), 0);
    // The expected paths start from the resolved folder, since the temporary folder may itself lie
    // behind a link. realpath allocates the buffer here, hence the free below.
    char* real = realpath(folder.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const QString base = QString::fromUtf8(real);
    free(real);

    // The link leads into b/c, so its ".." is b, not a.
    EXPECT_EQ(realPath(folder.qfile("a/link/..")), base + QStringLiteral("/b"));
    // The "." is dropped and the link is followed, even as the last part of the path.
    EXPECT_EQ(realPath(folder.qfile("a/./link")), base + QStringLiteral("/b/c"));
    EXPECT_EQ(realPath(QStringLiteral("/")), QStringLiteral("/"));
    // A path that leads nowhere has no real path, so the answer is empty.
    EXPECT_EQ(realPath(folder.qfile("a/missing")), std::nullopt);
    EXPECT_EQ(realPath(QString()), std::nullopt);
}

}  // namespace
}  // namespace tolvarin
