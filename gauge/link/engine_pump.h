#pragma once
// Brings the engine's results onto Qt's event loop. The engine's workers post to one
// main-thread queue and write its wake descriptor; a socket notifier on that descriptor has the
// GUI thread handle the queue (completed transactions, frame copies, lost lines, and the
// synchronous calls of a server's worker), so nothing is polled by a timer.
//
// Create it on the GUI thread after the application object and quelnet::TEngineScope, and keep
// it for the whole run. One is enough for the process.

#include <QObject>
#include <QSocketNotifier>

namespace gauge::link {

class EnginePump : public QObject {
    Q_OBJECT

public:
    explicit EnginePump(QObject* parent = nullptr);

private:
    QSocketNotifier FNotifier;
};

} // namespace gauge::link
