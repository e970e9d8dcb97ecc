/*
 * Builds the application object with its error display and routes the engine's errors to it at
 * once. notify catches any exception from delivering an event, shows it and reports the event as
 * unhandled.
 */
#include "gauge_application.h"

namespace gauge::ui {

GaugeApplication::GaugeApplication(int& argc, char** argv, MessageBoxes& boxes)
    : QApplication(argc, argv), FErrors(boxes) {
    FErrors.RouteEngineErrors();
}

bool GaugeApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        FErrors.Show(std::current_exception());
        return false;
    }
}

void GaugeApplication::SetTitle() {
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    // The user's settings are kept under it as well.
    QCoreApplication::setOrganizationName(QString::fromUtf8(ApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(GAUGE_VERSION));
}

} // namespace gauge::ui
