// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/queued_results_view.h"

namespace tolvarin {

QueuedResultsView::QueuedResultsView(std::function<void()> onRepaint, std::function<void()> onFocus)
    : onRepaint_(std::move(onRepaint)), onFocus_(std::move(onFocus)) {}

void QueuedResultsView::repaintRequested() {
    if (onRepaint_) onRepaint_();
}

void QueuedResultsView::focusRequested() {
    if (onFocus_) onFocus_();
}

void QueuedResultsView::listCleared() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Whatever was still waiting is gone with the clear, the stamp lines' locale included.
    queued_.clear();
    queuedLocale_.reset();
    queued_.emplace_back(Cleared{});
}

void QueuedResultsView::lineAppended(const QString& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    queued_.emplace_back(line);
}

void QueuedResultsView::stampLineAppended(const StampLine& line, const QLocale& locale) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The locale goes into the queue only when it changes: a pass's lines share one.
    if (!queuedLocale_ || !(*queuedLocale_ == locale)) {
        queued_.emplace_back(locale);
        queuedLocale_ = locale;
    }
    queued_.emplace_back(line);
}

std::vector<QueuedResultsView::Change> QueuedResultsView::takeChanges() {
    std::vector<Queued> taken;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The queued locale stays noted: the writer below takes it from this batch or has it
        // from an earlier one, so the stamp lines still to come need not repeat it.
        taken.swap(queued_);
    }
    std::vector<Change> changes;
    changes.reserve(taken.size());
    for (const Queued& queued : taken) {
        if (std::holds_alternative<Cleared>(queued)) {
            changes.push_back(Change{true, QString()});
        } else if (const QString* line = std::get_if<QString>(&queued)) {
            changes.push_back(Change{false, *line});
        } else if (const StampLine* stamp = std::get_if<StampLine>(&queued)) {
            changes.push_back(Change{false, stampWriter_->text(*stamp)});
        } else {
            stampWriter_.emplace(std::get<QLocale>(queued));
        }
    }
    return changes;
}

}  // namespace tolvarin
