/*
 * Factories that create child widgets under the given parent, which then owns and deletes them,
 * and give each the object name that code and tests look them up by with findChild. Value labels
 * and grids also copy that name into their accessible description. Every button leaves
 * auto-default off, so focusing it in a dialog does not make it the button Return presses.
 */
#include "ui_widgets.h"

#include "fetching_table_view.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace gauge::ui {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    return button;
}

QPushButton* MakeKeyButton(QWidget* parent, const char* name, const QString& caption, int tag) {
    QPushButton* button = MakeButton(parent, name, caption);
    // Stored as a dynamic property, so any code holding the button can read it back with
    // property("tag").
    button->setProperty("tag", tag);
    return button;
}

QLabel* MakeCaption(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

QLabel* MakeValueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setAccessibleDescription(label->objectName());
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    // Text can be selected and copied with the mouse but not edited, and the label takes no
    // keyboard focus.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContentsMargins(3, 0, 3, 0);
    return label;
}

QFrame* MakeBox(QWidget* parent, const char* name) {
    auto* box = new QFrame(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Raised);
    return box;
}

QTableView* MakeGrid(QWidget* parent, const char* name) {
    // A FetchingTableView is created but returned as a plain QTableView, so callers see only the
    // base interface.
    auto* grid = new FetchingTableView(parent);
    grid->setObjectName(QString::fromUtf8(name));
    grid->setAccessibleDescription(grid->objectName());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    // Rows are 20 px high; the row-number header is hidden, so only the data columns show.
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

} // namespace gauge::ui
