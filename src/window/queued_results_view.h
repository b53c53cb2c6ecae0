// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/results_list.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace tolvarin {

// The results list's view for a run on a worker thread: the worker only queues what happened,
// and the window's thread takes the queue and applies it to its list box now and then, so the
// timed copy loop never waits for the window. Stamp lines are queued as their values and
// written as text by the window's thread when it takes them.
class QueuedResultsView final : public ResultsListView {
public:
    struct Change {
        bool clear = false;  // the list was cleared; else `line` was appended
        QString line;
    };

    // `onRepaint` and `onFocus` run on the worker's thread at the run's repaint points and when the
    // list is to take the focus; they must only hand the request over.
    QueuedResultsView(std::function<void()> onRepaint, std::function<void()> onFocus);

    void listCleared() override;
    void lineAppended(const QString& line) override;
    void stampLineAppended(const StampLine& line, const QLocale& locale) override;
    void repaintRequested() override;
    void focusRequested() override;

    // The changes since the last call, oldest first. Called on one thread only, the window's.
    std::vector<Change> takeChanges();

private:
    struct Cleared {};
    // A queued change: a clear, a line, a stamp line, or the locale of the stamp lines after it.
    using Queued = std::variant<Cleared, QString, StampLine, QLocale>;

    std::function<void()> onRepaint_;
    std::function<void()> onFocus_;
    std::mutex mutex_;
    std::vector<Queued> queued_;
    std::optional<QLocale> queuedLocale_;         // the stamp lines' locale queued last
    std::optional<StampLineWriter> stampWriter_;  // used by the window's thread alone
};

}  // namespace tolvarin
