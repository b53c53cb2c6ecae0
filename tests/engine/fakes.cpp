// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tolvarin::testing {

namespace {

// Passes copies on to a real batch until the shared count reaches the failing number, then answers
// 0 without calling it. With failFrom 3, copies 1 and 2 are made, and the third and each later one
// fail.
class CountingBatch final : public CopyBatch {
public:
    CountingBatch(std::unique_ptr<CopyBatch> real, long& copies, long failFrom)
        : real_(std::move(real)), copies_(copies), failFrom_(failFrom) {}
    int CopyFileA(const char* name) override {
        if (++copies_ >= failFrom_) return 0;
        return real_->CopyFileA(name);
    }

private:
    std::unique_ptr<CopyBatch> real_;
    // A reference to the count held outside the batch, so numbering runs on from one batch to the
    // next; the counter must outlive the batch.
    long& copies_;
    long failFrom_;
};

}  // namespace

std::unique_ptr<CopyBatch> FailingCopies::beginCopies(const QString& source,
                                                      const QString& folder) {
    return std::make_unique<CountingBatch>(ForwardingFileSystem::beginCopies(source, folder),
                                           copies, failFrom_);
}

// One file in each of 3 portions makes 3 copies a pass, 6 over the 2 passes.
RunSettings smallRunSettings(const QString& drive) {
    RunSettings settings;
    settings.Text_Files_Portion = QStringLiteral("1");
    settings.Text_Portion_Count = QStringLiteral("3");
    settings.Text_Measurement_Count = QStringLiteral("2");
    settings.Text_Size = QStringLiteral("16");
    settings.Drive = drive;
    return settings;
}

// The drive folder must be declared before the settings in the class, as its path is read while
// they are initialised.
RunRig::RunRig() : settings(smallRunSettings(drive.path())) {}

RunOutcome RunRig::run(const ModeFlags& flags) { return runWatched(unwatchedRunProgress(), flags); }

RunOutcome RunRig::runWatched(RunProgress& progress, const ModeFlags& flags) {
    RunEnvironment environment{
        *fileSystem,          clock,  tone,     random, prompt,        results, window,
        programFolder.path(), locale, progress, stop,   unsyncedRun(), observer};
    environment.workload = workload;
    environment.latencies = latencies;
    return Command_Test_One_Click(settings, flags, environment);
}

// A log that cannot be opened gives the same empty bytes as an empty log.
QByteArray RunRig::logBytes() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QStringList RunRig::resultFolders() const {
    return QDir(drive.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

std::vector<int> RunRig::filesPerResultFolder() const {
    std::vector<int> counts;
    for (const QString& folder : resultFolders()) {
        counts.push_back(static_cast<int>(
            QDir(drive.path() + QLatin1Char('/') + folder).entryList(QDir::Files).size()));
    }
    // Sorted by count, so expectations do not depend on folder names: folders holding 3 and 1
    // files give 1, 3.
    std::sort(counts.begin(), counts.end());
    return counts;
}

}  // namespace tolvarin::testing
