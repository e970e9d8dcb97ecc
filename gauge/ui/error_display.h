#pragma once
// The application's error display. Errors are shown in a message box, one box at a time, on
// the GUI thread, whichever thread reports them. While a box with a text is shown or waiting,
// the same text again is dropped, so an error repeated on every poll shows one box, not
// hundreds.

#include <QObject>
#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace gauge::ui {

class MessageBoxes;

class ErrorDisplay : public QObject {
    Q_OBJECT
public:
    explicit ErrorDisplay(MessageBoxes& boxes, QObject* parent = nullptr);
    ~ErrorDisplay() override;

    // Any thread: queues the message; its box opens from the GUI thread's event loop.
    void Show(const QString& message);
    void Show(std::exception_ptr error);
    // Runs `action`; an exception it raises is shown and false returned. For handlers that
    // must not let an error reach the event loop.
    bool Guard(const std::function<void()>& action);
    // Shows the message at once and returns when the box is closed; for errors before the
    // event loop runs (the program's start).
    void ShowNow(const QString& message);

    // The engine's errors (also those of its worker threads) come here from now on, until
    // this display goes.
    void RouteEngineErrors();

    // Messages waiting behind the box that is open.
    int Waiting() const { return static_cast<int>(FWaiting.size()); }
    MessageBoxes& Boxes() const { return FBoxes; }

private:
    struct Relay;

    void Enqueue(const QString& message);
    void ScheduleNext();
    void ShowNext();
    bool IsShownOrWaiting(const QString& message) const;

    MessageBoxes& FBoxes;
    std::shared_ptr<Relay> FRelay;
    std::optional<QString> FShown;
    std::deque<QString> FWaiting;
    bool FNextScheduled = false;
    bool FRoutesEngine = false;
};

// The text an error shows: what() of a standard exception, else a fixed text.
QString ErrorText(std::exception_ptr error);

} // namespace gauge::ui
