#pragma once
// A read-only grid over a model that hands its rows out in batches (a query model): Ctrl+End
// reads the rest first, so that it reaches the last row rather than the end of the batches
// read so far.

#include <QTableView>

namespace gauge::ui {

class FetchingTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

} // namespace gauge::ui
