// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/stamp_line.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvarin {

// What shows the results list: the window's list box or the command line's standard output.
// Calls come from the thread that runs the run; a view must not block for long in them.
class ResultsListView {
public:
    virtual ~ResultsListView() = default;
    virtual void listCleared() = 0;
    virtual void lineAppended(const QString& line) = 0;
    // A stamp line appended from inside the copy loop: a view that writes its text later, on a
    // thread of its own, keeps the loop free of that work. The text is
    // StampLineWriter(locale).text(line).
    virtual void stampLineAppended(const StampLine& line, const QLocale& locale) {
        lineAppended(StampLineWriter(locale).text(line));
    }
    // An explicit repaint point of the run; a view may show lines sooner.
    virtual void repaintRequested() {}
    virtual void focusRequested() {}
};

// The results list: an ordered list of text lines, appended to and cleared only as a whole.
// Stamp lines are kept as their values when appended and written out as text before anything
// else happens to the list or anyone reads it, so the list reads the same as if their text had
// been appended.
class ResultsList {
public:
    explicit ResultsList(ResultsListView* view = nullptr) : view_(view) {}

    void setView(ResultsListView* view) { view_ = view; }
    void clear();
    void append(const QString& line);
    // Appends the line StampLineWriter(locale).text(line); cheap enough for the timed loop.
    void appendStampLine(const StampLine& line, const QLocale& locale);
    // Writes the stamp lines appended so far as text now, away from the timed loop.
    void writeStampLines() const;
    void repaintNow();
    void takeFocus();
    int count() const;
    const QString& line(int index) const;
    const QStringList& lines() const;

private:
    mutable QStringList lines_;
    // Stamp lines after the last line of lines_, in order, and the writer of their locale.
    mutable std::vector<StampLine> stampLines_;
    mutable std::optional<StampLineWriter> stampWriter_;
    ResultsListView* view_;
};

}  // namespace tolvarin
