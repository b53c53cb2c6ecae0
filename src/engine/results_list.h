#pragma once

#include <QString>
#include <QStringList>

namespace tolvarin {

// What shows the results list: the window's list box or the command line's standard output.
// Calls come from the thread that runs the run; a view must not block for long in them.
class ResultsListView {
public:
    virtual ~ResultsListView() = default;
    virtual void listCleared() = 0;
    virtual void lineAppended(const QString& line) = 0;
    // An explicit repaint point of the run; a view may show lines sooner.
    virtual void repaintRequested() {}
    virtual void focusRequested() {}
};

// The results list: an ordered list of text lines, appended to and cleared only as a whole.
class ResultsList {
public:
    explicit ResultsList(ResultsListView* view = nullptr) : view_(view) {}

    void setView(ResultsListView* view) { view_ = view; }
    void clear();
    void append(const QString& line);
    void repaintNow();
    void takeFocus();
    int count() const { return static_cast<int>(lines_.size()); }
    const QString& line(int index) const { return lines_.at(index); }
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
    ResultsListView* view_;
};

}  // namespace tolvarin
