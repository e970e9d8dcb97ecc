#include "window_settings.h"

#include "main_window.h"

#include <QEvent>
#include <QSettings>

namespace gauge::ui {
namespace {

const QString GeometryKey = QStringLiteral("MainWindow/geometry");
const QString SplitKey = QStringLiteral("MainWindow/split");
const QString PortKey = QStringLiteral("MainWindow/port");

} // namespace

WindowSettings::WindowSettings(MainWindow& window, QObject* parent)
    : QObject(parent), FWindow(window) {
    Restore();
    connect(&window, &MainWindow::onlineClicked, this,
            [](const QString& port) { QSettings().setValue(PortKey, port); });
    window.installEventFilter(this);
}

void WindowSettings::Restore() {
    const QSettings settings;
    // A place kept from a screen that is gone is brought back onto one by restoreGeometry.
    FWindow.restoreGeometry(settings.value(GeometryKey).toByteArray());
    FWindow.RestoreSplitterState(settings.value(SplitKey).toByteArray());
    const QString port = settings.value(PortKey).toString();
    if (!port.isEmpty())
        FWindow.SetPortText(port);
}

void WindowSettings::Keep() const {
    QSettings settings;
    settings.setValue(GeometryKey, FWindow.saveGeometry());
    settings.setValue(SplitKey, FWindow.SplitterState());
}

bool WindowSettings::eventFilter(QObject* watched, QEvent* event) {
    // The window hides when its close is confirmed; a minimised window hides spontaneously.
    if (watched == &FWindow && event->type() == QEvent::Hide && !event->spontaneous())
        Keep();
    return QObject::eventFilter(watched, event);
}

} // namespace gauge::ui
