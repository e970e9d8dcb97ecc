#include "elided_label.h"

#include <QFontMetrics>
#include <algorithm>

namespace gauge::exports {
namespace {

// What the label asks for at most: wider texts are elided rather than widen the window.
constexpr int MostHintedCharacters = 60;

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::SetFullText(const QString& text) {
    FFullText = text;
    Elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int most = metrics.averageCharWidth() * MostHintedCharacters;
    const int margins = contentsMargins().left() + contentsMargins().right();
    return {std::min(metrics.horizontalAdvance(FFullText), most) + margins,
            metrics.height() + contentsMargins().top() + contentsMargins().bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 3, sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide() {
    // The whole text, one line, without line breaks that would make the label taller.
    QString line = FFullText;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString shown = fontMetrics().elidedText(line, Qt::ElideMiddle, contentsRect().width());
    setText(shown);
    setToolTip(shown == line ? QString() : FFullText);
}

} // namespace gauge::exports
