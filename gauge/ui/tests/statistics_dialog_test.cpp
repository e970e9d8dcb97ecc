// The statistics dialog: its cells where the operator knows them, the values set, Close.

#include "ui/statistics_dialog.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace gauge::ui {
namespace {

// One row of the grid: caption box name and text, value box name, and the top y they share.
struct Cell {
    const char* caption;
    const char* captionText;
    const char* value;
    int top;
};

// Nine rows. Tops step by 18 px from 12 up to 120, then by 16 to 136, then by 18 again to 154.
const Cell Cells[] = {
    {"RzEdit9", "Unit", "RzEdit1", 12},           {"RzEdit10", "Up limit", "RzEdit2", 30},
    {"RzEdit11", "Down limit", "RzEdit3", 48},    {"RzEdit12", "Max", "RzEdit4", 66},
    {"RzEdit13", "Min", "RzEdit5", 84},           {"RzEdit14", "Average", "RzEdit6", 102},
    {"RzEdit18", "Counter", "RzEdit17", 120},     {"RzEdit15", "> Up limit", "RzEdit7", 136},
    {"RzEdit16", "< Down limit", "RzEdit8", 154},
};

// Returns null when the dialog has no line edit of that name.
QLineEdit* CellNamed(const QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
}

TEST(StatisticsDialog, HasItsCaptionSizeAndTwoColumnsOfCells) {
    StatisticsDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Frm_TongJi"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Statistaics"));
    EXPECT_EQ(dialog.size(), QSize(360, 229));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the border is fixed";
    for (const Cell& cell : Cells) {
        QLineEdit* caption = CellNamed(dialog, cell.caption);
        QLineEdit* value = CellNamed(dialog, cell.value);
        ASSERT_NE(caption, nullptr) << cell.caption;
        ASSERT_NE(value, nullptr) << cell.value;
        EXPECT_EQ(caption->text(), QString::fromUtf8(cell.captionText));
        EXPECT_EQ(caption->geometry(), QRect(40, cell.top, 100, 19)) << cell.caption;
        // The caption covers x 40 to 139 (left 40 plus width 100, minus 1), and the value starts
        // at 139, so the two columns share one pixel column.
        EXPECT_EQ(value->geometry(), QRect(139, cell.top, 185, 19)) << cell.value;
        EXPECT_FALSE(value->isReadOnly());
        // A caption reads as one: nothing to type in, no text cursor, no frame.
        EXPECT_TRUE(caption->isReadOnly()) << cell.caption;
        EXPECT_EQ(caption->focusPolicy(), Qt::NoFocus) << cell.caption;
        EXPECT_EQ(caption->cursor().shape(), Qt::ArrowCursor) << cell.caption;
        EXPECT_FALSE(caption->hasFrame()) << cell.caption;
        EXPECT_EQ(value->accessibleDescription(), QString::fromUtf8(cell.value));
        // Checks the family actually resolved, so either a CJK fallback or NSimSun passes,
        // depending on what is installed.
        EXPECT_TRUE(QFontInfo(value->font()).family().contains(QStringLiteral("CJK")) ||
                    QFontInfo(value->font()).family() == QStringLiteral("NSimSun"));
    }
    auto* close = dialog.findChild<QPushButton*>("RzBitBtn1");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    EXPECT_EQ(close->geometry(), QRect(68, 184, 229, 33));
    EXPECT_FALSE(close->icon().isNull());
}

TEST(StatisticsDialog, SetValuesFillsTheNineCellsWhichKeepThemBetweenShowings) {
    StatisticsDialog dialog;
    dialog.SetValues({"N", "6", "4", "7", "3", "5", "3", "1", "1"});
    dialog.show();
    // Close only hides the dialog, so the cells still hold their text when it is shown again.
    QTest::mouseClick(dialog.findChild<QPushButton*>("RzBitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    // The order follows SetValues, so RzEdit17 (Counter) sits between RzEdit6 and RzEdit7.
    const std::pair<const char*, const char*> expected[] = {
        {"RzEdit1", "N"}, {"RzEdit2", "6"},  {"RzEdit3", "4"}, {"RzEdit4", "7"}, {"RzEdit5", "3"},
        {"RzEdit6", "5"}, {"RzEdit17", "3"}, {"RzEdit7", "1"}, {"RzEdit8", "1"}};
    for (const auto& [name, text] : expected)
        EXPECT_EQ(CellNamed(dialog, name)->text(), QString::fromUtf8(text)) << name;
}

TEST(StatisticsDialog, CentredOnTheMainWindow) {
    QWidget window;
    window.setGeometry(50, 40, 600, 450); // within the smallest screen
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    StatisticsDialog dialog(&window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offset = dialog.frameGeometry().center() - window.frameGeometry().center();
    // Without a window manager Qt allows for a guessed frame (10 wide, 40 high).
    EXPECT_LE(std::abs(offset.x()), 10);
    EXPECT_LE(std::abs(offset.y()), 40);
}

} // namespace
} // namespace gauge::ui
