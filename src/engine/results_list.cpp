#include "engine/results_list.h"

namespace tolvarin {

void ResultsList::clear() {
    lines_.clear();
    if (view_) view_->listCleared();
}

void ResultsList::append(const QString& line) {
    lines_.append(line);
    if (view_) view_->lineAppended(line);
}

void ResultsList::repaintNow() {
    if (view_) view_->repaintRequested();
}

void ResultsList::takeFocus() {
    if (view_) view_->focusRequested();
}

}  // namespace tolvarin
