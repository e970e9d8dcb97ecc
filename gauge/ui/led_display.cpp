#include "led_display.h"

#include "ui_fonts.h"

#include <QPainter>

namespace gauge::ui {
namespace {

constexpr int DigitPixels = 28;
constexpr int Padding = 3;
const QColor Background(12, 16, 12);
const QColor Lit(80, 255, 90);
const QColor Unlit(28, 48, 30);

} // namespace

LedDisplay::LedDisplay(QWidget* parent) : QLabel(parent) {
    setFont(LedFont(DigitPixels));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(DigitPixels + 2 * Padding);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    colours.setColor(QPalette::WindowText, Lit);
    setPalette(colours);
}

void LedDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    painter.setFont(font());
    const QRect area = rect().adjusted(Padding, 0, -Padding, 0);
    // Every cell of the display as an unlit "8"; the digits and the minus sign share one
    // width in this face, so the lit text falls onto the cells.
    const int cellWidth = painter.fontMetrics().horizontalAdvance(QLatin1Char('8'));
    const int cells = cellWidth > 0 ? area.width() / cellWidth : 0;
    painter.setPen(Unlit);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, QString(cells, QLatin1Char('8')));
    painter.setPen(Lit);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, text());
}

} // namespace gauge::ui
