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
    // Whatever was still waiting is gone with the clear.
    changes_.clear();
    changes_.push_back(Change{true, QString()});
}

void QueuedResultsView::lineAppended(const QString& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    changes_.push_back(Change{false, line});
}

std::vector<QueuedResultsView::Change> QueuedResultsView::takeChanges() {
    std::vector<Change> taken;
    const std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(changes_);
    return taken;
}

}  // namespace tolvarin
