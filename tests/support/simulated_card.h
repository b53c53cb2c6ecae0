// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace tolvarin::testing {

// What the simulated card does wrong. Copies are counted from 1 in the order they are created,
// across passes and writers; 0 (or a negative slowAfter) leaves that fault out.
struct CardFaults {
    int slowAfter = -1;  // every create after this many sleeps `delaySeconds` first
    double delaySeconds = 0;
    int garbleCopy = 0;    // this copy is stored with one byte inverted...
    int garbleOffset = 0;  // ...this one
    int dropCopy = 0;      // this copy's data never arrives: it stays empty
    int eioFrom = 0;       // creating this copy and every later one fails with EIO
};

// A memory card that can be told to be slow, counterfeit or failing: a FUSE file system
// (tests/support/simulated_card.py, python3-fusepy) mounted on `mountPoint` for the time of a
// test, passing through to `backing`. Needs root, /dev/fuse and the module; mounted() tells
// whether it worked, and a test that needs it skips without it.
class SimulatedCard {
public:
    SimulatedCard(const QString& mountPoint, const QString& backing, const CardFaults& faults);
    ~SimulatedCard();
    SimulatedCard(const SimulatedCard&) = delete;
    SimulatedCard& operator=(const SimulatedCard&) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted, for the test's skip.
    const QString& problem() const { return problem_; }

private:
    QString mountPoint_;
    std::unique_ptr<QProcess> process_;
    bool mounted_ = false;
    QString problem_;
};

}  // namespace tolvarin::testing
