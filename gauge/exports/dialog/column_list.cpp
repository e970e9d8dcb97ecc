/*
 * Keeps the columns in a list widget whose items carry each column's field in FieldRole and its
 * title as text. SetColumns fills the list, Move reorders it, and Chosen reads back the checked
 * items top to bottom. UpdateButtons runs on each change of the current row.
 */
#include "column_list.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gauge::exports {
namespace {

constexpr int FieldRole = Qt::UserRole;

} // namespace

ColumnList::ColumnList(QWidget* parent) : QWidget(parent) {
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("columnList"));
    FList->setAccessibleName(tr("Exported columns"));
    FUp = new QPushButton(tr("Move &up"));
    FUp->setObjectName(QStringLiteral("moveUpButton"));
    FDown = new QPushButton(tr("Move do&wn"));
    FDown->setObjectName(QStringLiteral("moveDownButton"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FUp);
    buttons->addWidget(FDown);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);

    connect(FUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    SetColumns(DefaultExportColumns());
}

void ColumnList::SetColumns(const std::vector<ExportColumn>& columns) {
    FList->clear();
    for (const ExportColumn& column : columns) {
        auto* item = new QListWidgetItem(column.Title, FList);
        item->setData(FieldRole, column.Field);
        // Items are not editable, so the title shown is the one Chosen returns.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    FList->setCurrentRow(0);
    // Called directly because setCurrentRow(0) on an empty list changes nothing and emits no
    // signal.
    UpdateButtons();
}

std::vector<ExportColumn> ColumnList::Chosen() const {
    std::vector<ExportColumn> chosen;
    for (int row = 0; row < FList->count(); ++row) {
        const QListWidgetItem* item = FList->item(row);
        if (item->checkState() == Qt::Checked)
            chosen.push_back({item->data(FieldRole).toString(), item->text()});
    }
    return chosen;
}

void ColumnList::Move(int step) {
    const int from = FList->currentRow();
    const int to = from + step;
    // Moving past either end does nothing: with three items, Move(1) from row 2 gives row 3 and
    // returns.
    if (from < 0 || to < 0 || to >= FList->count())
        return;
    // The item itself is moved, so its check state and field go with it. Setting the current row
    // afterwards updates the buttons through the signal.
    QListWidgetItem* item = FList->takeItem(from);
    FList->insertItem(to, item);
    FList->setCurrentRow(to);
}

void ColumnList::UpdateButtons() {
    const int row = FList->currentRow();
    FUp->setEnabled(row > 0);
    // Down needs a row below the current one; with no current row both buttons are off.
    FDown->setEnabled(row >= 0 && row + 1 < FList->count());
}

} // namespace gauge::exports
