#pragma once
// Writes the test being recorded to its journal, so that a crash, a kill or a power cut loses
// at most the last second of it. The file is locked (flock) for as long as the writer lives, so
// no other program takes it for an unfinished recording. Samples are queued on the caller's
// thread at the cost of a copy; a thread of the writer's own puts them in the file and syncs
// it at least once a second, so the window never waits for the disk.

#include "recording_header.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace gauge::journal {

class JournalWriter {
public:
    // How often at the latest the queued samples reach the disk.
    static constexpr std::chrono::milliseconds FlushPeriod{1000};

    // Creates the journal at `path` (which must not exist) and writes its header to disk.
    // Raises JournalError when the file cannot be made.
    JournalWriter(const QString& path, const RecordingHeader& header);
    // Puts what is queued on disk and closes the journal, which stays for a later recovery
    // unless Remove ran.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    QString Path() const { return FPath; }

    // Queues the next sample.
    void Append(double seconds, const QString& reading);
    // Queues a new header, which replaces the one before (the unit, once the first reply
    // tells it).
    void UpdateHeader(const RecordingHeader& header);
    // Queues the counts of missed polls and unreadable readings so far.
    void SetCounts(std::uint32_t missedPolls, std::uint32_t unreadableReadings);
    // Puts everything queued on disk before returning.
    void Flush();
    // The recording is kept elsewhere now, or dropped: the journal goes.
    void Remove();

    // Called on the writer's thread after each sync, with the number of samples on disk.
    using FlushListener = std::function<void(std::int64_t samplesOnDisk)>;
    void SetFlushListener(FlushListener listener);
    // The first error writing the file ("No space left on device"), empty while none.
    QString Error() const;

private:
    void Run();
    // Moves what is queued into the file; called on the writer's thread with the lock held.
    void WriteQueued(std::unique_lock<std::mutex>& lock);
    QByteArray TakeQueuedLocked();

    QString FPath;
    int FFile = -1;
    std::uint32_t FQueuedFirst = 0;
    std::uint32_t FQueuedCount = 0;
    QByteArray FQueuedSamples;
    QByteArray FQueuedCounts;
    QByteArray FQueuedHeader;
    std::int64_t FSamplesQueuedTotal = 0;

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FWritten;
    bool FStopping = false;
    bool FFlushWanted = false;
    std::uint64_t FFlushesDone = 0;
    QString FError;
    FlushListener FListener;
    std::thread FThread;
};

} // namespace gauge::journal
