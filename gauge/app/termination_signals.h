#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal on the GUI thread, so the program ends in order
// (the journal synced, a running export cancelled and its staged file removed) instead of
// dying where it stands. The handler only writes the signal's number to a pipe.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace gauge::app {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Takes over the three signals for the life of the object; one at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void ReadPipe();

    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace gauge::app
