/*
 * Replays a stored test one row per timer tick. start() resets the cursor and emits the first row
 * itself, Step() emits one row per tick until it runs past the end, and both that end and stop()
 * go through Finish().
 */
#include "replay_driver.h"

namespace gauge::review {

ReplayDriver::ReplayDriver(QObject* parent) : QObject(parent) {
    FTimer.setInterval(RowIntervalMs);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &ReplayDriver::Step);
}

void ReplayDriver::start(std::shared_ptr<const ReviewData> data) {
    stop();
    if (!data)
        return;
    FData = std::move(data);
    FNext = 0;
    const quint64 generation = ++FGeneration;
    FTimer.start();
    emit started();
    // A slot on started() may already have stopped or restarted the replay. The generation has
    // then moved on, and this first row is skipped.
    if (generation == FGeneration)
        Step();
}

bool ReplayDriver::stop() {
    if (!isRunning())
        return false;
    Finish(false);
    return true;
}

void ReplayDriver::Step() {
    if (!FData)
        return; // a tick already on its way when the replay ended
    const ReviewData& data = *FData;
    if (FNext >= static_cast<qint64>(data.X.size())) {
        Finish(true);
        return;
    }
    const auto row = static_cast<std::size_t>(FNext++);
    emit rowReady(data.X[row], data.Readings[row], data.Header.UpperLimit, data.Header.LowerLimit);
}

void ReplayDriver::Finish(bool completed) {
    FTimer.stop();
    FData.reset();
    ++FGeneration;
    emit finished(completed);
}

} // namespace gauge::review
