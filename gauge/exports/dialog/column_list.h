#pragma once
// The columns to export: a list with a check box per column and buttons that move the
// selected column up or down. Checked columns are exported in the list's order.

#include "exports/export_cell.h"

#include <QWidget>
#include <vector>

class QListWidget;
class QPushButton;

namespace gauge::exports {

class ColumnList : public QWidget {
    Q_OBJECT

public:
    explicit ColumnList(QWidget* parent = nullptr);

    // Lists `columns` in their order, all checked.
    void SetColumns(const std::vector<ExportColumn>& columns);
    std::vector<ExportColumn> Chosen() const;

private:
    void Move(int step);
    void UpdateButtons();

    QListWidget* FList;
    QPushButton* FUp;
    QPushButton* FDown;
};

} // namespace gauge::exports
