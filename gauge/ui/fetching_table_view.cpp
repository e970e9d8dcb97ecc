#include "fetching_table_view.h"

namespace gauge::ui {

QModelIndex FetchingTableView::moveCursor(CursorAction cursorAction,
                                          Qt::KeyboardModifiers modifiers) {
    // End alone stays in its row; only Ctrl+End goes to the last row.
    if (cursorAction == MoveEnd && modifiers.testFlag(Qt::ControlModifier) && model() != nullptr)
        while (model()->canFetchMore(rootIndex()))
            model()->fetchMore(rootIndex());
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace gauge::ui
