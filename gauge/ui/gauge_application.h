#pragma once
// The application object of both programs. An exception that escapes an event handler is
// caught here, before it could cross Qt's event loop, and shown by the error display; the
// program carries on. The engine's errors are shown by the same display.

#include "error_display.h"
#include "message_boxes.h"

#include <QApplication>

namespace gauge::ui {

// The application's title, as error boxes show it.
inline constexpr char ApplicationTitle[] = "Zura vozu";

class GaugeApplication : public QApplication {
    Q_OBJECT
public:
    GaugeApplication(int& argc, char** argv, MessageBoxes& boxes = DefaultMessageBoxes());

    bool notify(QObject* receiver, QEvent* event) override;

    // Sets the title, and the name the user's settings are kept under. Not the display name:
    // on X11 that would be appended to every caption.
    static void SetTitle();

    ErrorDisplay& Errors() { return FErrors; }
    MessageBoxes& Boxes() { return FErrors.Boxes(); }

private:
    ErrorDisplay FErrors;
};

} // namespace gauge::ui
