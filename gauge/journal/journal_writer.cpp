/*
 * Keeps an append-only journal on disk from a queue that callers fill. The constructor creates and
 * locks the file, writes the file start and header, syncs them and starts Run on its own thread.
 * Append, SetCounts and UpdateHeader only change queued bytes under FMutex. WriteQueued turns the
 * queue into entries, writes and syncs them outside the lock, then signals FWritten. The
 * destructor stops the thread after one last write; Remove drops the queued samples and counts
 * first and deletes the file.
 */
#include "journal_writer.h"

#include "journal_format.h"
#include "journal_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gauge::journal {

namespace {

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of `bytes`; the error's text when it could not.
QString WriteAll(int file, const QByteArray& bytes) {
    qsizetype done = 0;
    // A short write resumes where it stopped and an interrupted one is retried; any other error
    // stops the loop with that error's text.
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(file, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return SystemError(errno);
        }
        done += written;
    }
    return {};
}

} // namespace

JournalWriter::JournalWriter(const QString& path, const RecordingHeader& header) : FPath(path) {
    const QByteArray name = path.toLocal8Bit();
    // O_EXCL makes creation fail when the file already exists, so an existing journal is never
    // overwritten.
    FFile = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (FFile < 0)
        throw JournalError(QStringLiteral("%1: %2").arg(path, SystemError(errno)).toStdString());
    // The lock does not block: if it is already held, creation fails at once and the new file is
    // deleted.
    if (::flock(FFile, LOCK_EX | LOCK_NB) != 0) {
        const QString error = SystemError(errno);
        ::close(FFile);
        ::unlink(name.constData());
        throw JournalError(QStringLiteral("%1: %2").arg(path, error).toStdString());
    }
    // The header is on disk before the constructor returns. On failure the file is removed, so no
    // half-made journal is left behind.
    QString error = WriteAll(FFile, FileStart() + Entry(EntryKind::Header, HeaderPayload(header)));
    if (error.isEmpty() && ::fdatasync(FFile) != 0)
        error = SystemError(errno);
    if (!error.isEmpty()) {
        ::unlink(name.constData());
        ::close(FFile);
        throw JournalError(QStringLiteral("%1: %2").arg(path, error).toStdString());
    }
    FThread = std::thread([this] { Run(); });
}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
    if (FFile >= 0)
        ::close(FFile);
}

void JournalWriter::Append(double seconds, const QString& reading) {
    std::lock_guard lock(FMutex);
    // The first sample queued since the last write sets the start index of the next samples entry.
    // Example: with 7 samples already taken and the queue empty, FQueuedFirst becomes 7.
    if (FQueuedCount == 0)
        FQueuedFirst = static_cast<std::uint32_t>(FSamplesQueuedTotal);
    AppendSample(FQueuedSamples, seconds, reading);
    ++FQueuedCount;
    ++FSamplesQueuedTotal;
}

void JournalWriter::SetCounts(std::uint32_t missedPolls, std::uint32_t unreadableReadings) {
    std::lock_guard lock(FMutex);
    // Only the latest counts are kept.
    FQueuedCounts = CountsPayload(missedPolls, unreadableReadings);
}

void JournalWriter::UpdateHeader(const RecordingHeader& header) {
    std::lock_guard lock(FMutex);
    FQueuedHeader = HeaderPayload(header);
}

void JournalWriter::Flush() {
    std::unique_lock lock(FMutex);
    if (FFile < 0)
        return;
    const std::uint64_t target = FFlushesDone + 1;
    FFlushWanted = true;
    FWake.notify_all();
    FWritten.wait(lock, [&] { return FFlushesDone >= target || FStopping; });
}

void JournalWriter::Remove() {
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
        // Queued samples and counts are dropped, so the final write before stopping adds none of
        // them.
        FQueuedSamples.clear();
        FQueuedCount = 0;
        FQueuedCounts.clear();
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
    if (FFile >= 0) {
        // Unlinked while still locked, so no other program can take it up in between.
        ::unlink(FPath.toLocal8Bit().constData());
        ::close(FFile);
        FFile = -1;
    }
}

void JournalWriter::SetFlushListener(FlushListener listener) {
    std::lock_guard lock(FMutex);
    FListener = std::move(listener);
}

QString JournalWriter::Error() const {
    std::lock_guard lock(FMutex);
    return FError;
}

QByteArray JournalWriter::TakeQueuedLocked() {
    QByteArray bytes;
    if (!FQueuedHeader.isEmpty()) {
        bytes += Entry(EntryKind::Header, FQueuedHeader);
        FQueuedHeader.clear();
    }
    if (FQueuedCount > 0) {
        bytes += Entry(EntryKind::Samples,
                       SamplesPayloadStart(FQueuedFirst, FQueuedCount) + FQueuedSamples);
        FQueuedSamples.clear();
        FQueuedCount = 0;
    }
    if (!FQueuedCounts.isEmpty()) {
        bytes += Entry(EntryKind::Counts, FQueuedCounts);
        FQueuedCounts.clear();
    }
    return bytes;
}

void JournalWriter::WriteQueued(std::unique_lock<std::mutex>& lock) {
    // The bytes are taken under the lock and written after it is released, so Append on the
    // caller's thread never waits for the disk.
    const QByteArray bytes = TakeQueuedLocked();
    const std::int64_t samples = FSamplesQueuedTotal;
    const int file = FFile;
    lock.unlock();
    QString error;
    if (!bytes.isEmpty() && file >= 0) {
        error = WriteAll(file, bytes);
        if (error.isEmpty() && ::fdatasync(file) != 0)
            error = SystemError(errno);
    }
    lock.lock();
    // Only the first error is kept; later writes still run and still count as done.
    if (!error.isEmpty() && FError.isEmpty())
        FError = error;
    ++FFlushesDone;
    // The listener is copied and called without the lock, so it can call back into the writer
    // without deadlocking.
    const FlushListener listener = FListener;
    lock.unlock();
    // It runs only after a non-empty write that succeeded. `samples` is the total queued when the
    // bytes were taken, all of which are now on disk.
    if (!bytes.isEmpty() && error.isEmpty() && listener)
        listener(samples);
    lock.lock();
    FWritten.notify_all();
}

void JournalWriter::Run() {
    std::unique_lock lock(FMutex);
    while (true) {
        // A timeout also leads to a write, so queued data reaches the disk at least every
        // FlushPeriod. Once stopping is set, the loop writes one last time before it returns.
        FWake.wait_for(lock, FlushPeriod, [this] { return FStopping || FFlushWanted; });
        FFlushWanted = false;
        WriteQueued(lock);
        if (FStopping)
            return;
    }
}

} // namespace gauge::journal
