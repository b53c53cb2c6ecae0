// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/results_list.h"

namespace tolvarin {

// Stamp lines still waiting as values are dropped without ever being formatted. The writer stays
// for the next stamp line of the same locale.
void ResultsList::clear() {
    stampLines_.clear();
    lines_.clear();
    if (view_) view_->listCleared();
}

void ResultsList::append(const QString& line) {
    // The waiting stamp lines came earlier, so they must enter lines_ before this one.
    writeStampLines();
    lines_.append(line);
    if (view_) view_->lineAppended(line);
}

void ResultsList::appendStampLine(const StampLine& line, const QLocale& locale) {
    // One writer serves all waiting lines, so a change of locale first writes them out with the
    // old writer. On the very first call nothing waits, and writeStampLines returns before it
    // touches the empty optional.
    if (!stampWriter_ || !(stampWriter_->locale() == locale)) {
        writeStampLines();
        stampWriter_.emplace(locale);
    }
    stampLines_.push_back(line);
    if (view_) view_->stampLineAppended(line, locale);
}

void ResultsList::writeStampLines() const {
    if (stampLines_.empty()) return;
    lines_.reserve(lines_.size() + static_cast<qsizetype>(stampLines_.size()));
    for (const StampLine& line : stampLines_) lines_.append(stampWriter_->text(line));
    stampLines_.clear();
}

void ResultsList::repaintNow() {
    writeStampLines();
    if (view_) view_->repaintRequested();
}

void ResultsList::takeFocus() {
    writeStampLines();
    if (view_) view_->focusRequested();
}

int ResultsList::count() const {
    writeStampLines();
    return static_cast<int>(lines_.size());
}

// The reference points into lines_, so use it before the list changes again.
const QString& ResultsList::line(int index) const {
    writeStampLines();
    return lines_.at(index);
}

const QStringList& ResultsList::lines() const {
    writeStampLines();
    return lines_;
}

}  // namespace tolvarin
