/*
 * Builds a fixed-size statistics dialog. It has nine rows of paired one-line cells, with a
 * read-only caption on the left and a value cell on the right, and a Close button that accepts the
 * dialog. The constructor walks a table of rows. For each row it makes the caption through AddCell
 * and ShowAsCaption, and stores the value cell through the row's pointer to a member. SetValues
 * then writes the nine texts of a StatisticsTexts into those stored cells, so it can only be
 * called after the constructor has filled them.
 */
#include "statistics_dialog.h"

#include "ui_fonts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace gauge::ui {
namespace {

// Column geometry in pixels: the caption column spans 40 to 140 and the value column starts at
// 139, so the two cells of a row touch with a one-pixel overlap.
constexpr int CaptionLeft = 40;
constexpr int CaptionWidth = 100;
constexpr int ValueLeft = 139;
constexpr int ValueWidth = 185;
constexpr int CellHeight = 19;
constexpr int CellFontPixels = 13;

// Creates one line edit owned by parent. Its object name makes it findable with findChild and is
// also its accessible description. It gets a 13-pixel font and the given left, top and width at
// CellHeight. Text margins of 2 on the left and right keep the text off the cell's edges.
QLineEdit* AddCell(QWidget* parent, const char* name, const QString& text, int left, int width,
                   int top) {
    auto* cell = new QLineEdit(text, parent);
    cell->setObjectName(QString::fromUtf8(name));
    cell->setAccessibleDescription(cell->objectName());
    cell->setFont(SongFont(CellFontPixels));
    cell->setGeometry(left, top, width, CellHeight);
    cell->setTextMargins(2, 0, 2, 0);
    return cell;
}

// A caption cell reads as a caption beside its value: read-only, never focused, no text cursor,
// no frame, on the dialog's own background.
void ShowAsCaption(QLineEdit* cell) {
    cell->setReadOnly(true);
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setCursor(Qt::ArrowCursor);
    cell->setFrame(false);
    // Base is the edit's background role, so painting it with the Window colour makes the cell
    // blend into the dialog around it.
    QPalette colours = cell->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    cell->setPalette(colours);
}

} // namespace

StatisticsDialog::StatisticsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_TongJi"));
    setWindowTitle(QStringLiteral("Statistaics"));
    // A fixed size, because every cell and the button are placed at absolute coordinates and would
    // not follow a resize.
    setFixedSize(360, 229);

    // One row of the grid: the caption cell's name and text, the value cell's name, where to store
    // the value cell, and the top edge shared by both cells.
    struct Row {
        const char* captionName;
        const char* caption;
        const char* valueName;
        // Address of the member that receives the value cell, so the loop can fill all nine
        // F-members without naming each one.
        QLineEdit** value;
        int top;
    };
    const Row rows[] = {
        {"RzEdit9", "Unit", "RzEdit1", &FRzEdit1, 12},
        {"RzEdit10", "Up limit", "RzEdit2", &FRzEdit2, 30},
        {"RzEdit11", "Down limit", "RzEdit3", &FRzEdit3, 48},
        {"RzEdit12", "Max", "RzEdit4", &FRzEdit4, 66},
        {"RzEdit13", "Min", "RzEdit5", &FRzEdit5, 84},
        {"RzEdit14", "Average", "RzEdit6", &FRzEdit6, 102},
        {"RzEdit18", "Counter", "RzEdit17", &FRzEdit17, 120},
        {"RzEdit15", "> Up limit", "RzEdit7", &FRzEdit7, 136},
        {"RzEdit16", "< Down limit", "RzEdit8", &FRzEdit8, 154},
    };
    // Each row adds its caption cell and then its value cell at the same top. The value pointers
    // are set here and nowhere else, and SetValues depends on that.
    for (const Row& row : rows) {
        ShowAsCaption(AddCell(this, row.captionName, QString::fromUtf8(row.caption), CaptionLeft,
                              CaptionWidth, row.top));
        *row.value = AddCell(this, row.valueName, QString(), ValueLeft, ValueWidth, row.top);
    }

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("RzBitBtn1"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setFont(SongFont(16));
    close->setGeometry(68, 184, 229, 33);
    // accept hides the dialog without deleting it, so the cells keep their texts for the next
    // showing.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Copies each text into its value cell. The Counter figure goes to FRzEdit17, which sits on screen
// between FRzEdit6 (Average) and FRzEdit7 (> Up limit).
void StatisticsDialog::SetValues(const stats::StatisticsTexts& texts) {
    FRzEdit1->setText(texts.Unit);
    FRzEdit2->setText(texts.UpperLimit);
    FRzEdit3->setText(texts.LowerLimit);
    FRzEdit4->setText(texts.Max);
    FRzEdit5->setText(texts.Min);
    FRzEdit6->setText(texts.Average);
    FRzEdit17->setText(texts.Count);
    FRzEdit7->setText(texts.AboveUpper);
    FRzEdit8->setText(texts.BelowLower);
}

} // namespace gauge::ui
