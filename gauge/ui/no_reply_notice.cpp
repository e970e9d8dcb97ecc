#include "no_reply_notice.h"

#include <QPalette>

namespace gauge::ui {
namespace {

// The readout's own dark face, with amber text that cannot pass for a reading.
const QColor Background(12, 16, 12);
const QColor Amber(255, 176, 0);
constexpr int TextPixels = 12;

} // namespace

NoReplyNotice::NoReplyNotice(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("noReplyNotice"));
    setAccessibleDescription(QStringLiteral("Why the readout is not live"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(2);
    // Laid over the readout, it takes the readout's room and asks for none of its own.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont face = font();
    face.setPixelSize(TextPixels);
    face.setBold(true);
    setFont(face);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    colours.setColor(QPalette::WindowText, Amber);
    setPalette(colours);
    hide();
}

void NoReplyNotice::Show(const QString& why) {
    const QString text = QStringLiteral("No reply\n") + why;
    setText(text);
    setToolTip(text);
    show();
    raise();
}

void NoReplyNotice::Clear() {
    hide();
    clear();
    setToolTip({});
}

} // namespace gauge::ui
