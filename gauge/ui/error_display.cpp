/*
 * Carries error texts from any thread to one message box at a time on the display's own thread.
 * Show posts through a shared Relay, which queues Enqueue on the display. Enqueue drops a text
 * already shown or waiting, and ScheduleNext keeps at most one ShowNext queued. ShowNext takes the
 * front text, blocks in ShowNow, then schedules the next. The engine's callback holds the Relay
 * only weakly, and the destructor clears its pointer under the mutex, so a post arriving after
 * destruction is dropped.
 */
#include "error_display.h"

#include "message_boxes.h"
#include "quelnet/exception_display.h"

#include <QApplication>
#include <QMetaObject>
#include <algorithm>
#include <mutex>

namespace gauge::ui {

// Hands messages from any thread to the display while it exists. Posting happens under the
// lock, so the display cannot go away between the check and the post.
struct ErrorDisplay::Relay {
    std::mutex mutex;
    ErrorDisplay* display = nullptr;

    void Post(const QString& message) {
        std::lock_guard lock(mutex);
        if (display == nullptr)
            return;
        // The queued call goes to the display object, so it runs on that object's thread even when
        // Post is called from a worker.
        ErrorDisplay* target = display;
        QMetaObject::invokeMethod(
            target, [target, message] { target->Enqueue(message); }, Qt::QueuedConnection);
    }
};

ErrorDisplay::ErrorDisplay(MessageBoxes& boxes, QObject* parent)
    : QObject(parent), FBoxes(boxes), FRelay(std::make_shared<Relay>()) {
    setObjectName(QStringLiteral("错误显示"));
    FRelay->display = this;
}

ErrorDisplay::~ErrorDisplay() {
    // Only a display that routed the engine's errors takes the hook away again.
    if (FRoutesEngine)
        quelnet::SetExceptionDisplay({});
    std::lock_guard lock(FRelay->mutex);
    FRelay->display = nullptr;
}

QString ErrorText(std::exception_ptr error) {
    return QString::fromStdString(quelnet::ExceptionMessage(error));
}

void ErrorDisplay::Show(const QString& message) {
    FRelay->Post(message);
}

void ErrorDisplay::Show(std::exception_ptr error) {
    Show(ErrorText(error));
}

bool ErrorDisplay::Guard(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        Show(std::current_exception());
        return false;
    }
}

void ErrorDisplay::ShowNow(const QString& message) {
    FBoxes.Ask(QApplication::activeWindow(),
               {message, QGuiApplication::applicationDisplayName(), QMessageBox::Critical,
                QMessageBox::Ok, QMessageBox::Ok});
}

void ErrorDisplay::RouteEngineErrors() {
    std::weak_ptr<Relay> relay = FRelay;
    // A weak reference: once the display and its Relay are gone, a late engine error is dropped
    // instead of reaching freed memory.
    quelnet::SetExceptionDisplay([relay](std::exception_ptr error, quelnet::TComponent*) {
        if (auto alive = relay.lock())
            alive->Post(ErrorText(error));
    });
    FRoutesEngine = true;
}

bool ErrorDisplay::IsShownOrWaiting(const QString& message) const {
    return FShown == message ||
           std::find(FWaiting.begin(), FWaiting.end(), message) != FWaiting.end();
}

void ErrorDisplay::Enqueue(const QString& message) {
    if (IsShownOrWaiting(message))
        return;
    FWaiting.push_back(message);
    if (!FShown)
        ScheduleNext();
}

void ErrorDisplay::ScheduleNext() {
    // Several Enqueue calls before the event loop turns add one ShowNext, not one each.
    if (FNextScheduled)
        return;
    FNextScheduled = true;
    QMetaObject::invokeMethod(this, &ErrorDisplay::ShowNext, Qt::QueuedConnection);
}

void ErrorDisplay::ShowNext() {
    // Cleared first so a later ScheduleNext can queue again; while the box is open, Enqueue sees
    // FShown and only appends.
    FNextScheduled = false;
    if (FShown || FWaiting.empty())
        return;
    FShown = FWaiting.front();
    FWaiting.pop_front();
    // The box runs a modal loop: errors arriving meanwhile queue up behind it.
    ShowNow(*FShown);
    FShown.reset();
    if (!FWaiting.empty())
        ScheduleNext();
}

} // namespace gauge::ui
