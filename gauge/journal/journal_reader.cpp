/*
 * Parses a journal's bytes into its header, samples and counts, one entry at a time. Parsing stops
 * at the first entry that is cut short, fails its checksum, has an unknown kind or holds a payload
 * that does not decode. PayloadCursor reads fields without running past a payload's end. A wrong
 * file start, or no header at all, raises JournalError; a bad tail only sets DamagedTail.
 */
#include "journal_reader.h"

#include "journal_format.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace gauge::journal {

namespace {

// Reads little-endian values off a payload; nothing once it runs short.
class PayloadCursor {
public:
    explicit PayloadCursor(const QByteArray& payload) : FPayload(payload) {}

    // Space is checked before reading, so a short payload gives nullopt instead of reading past
    // the buffer; the offset moves only on success.
    template <typename T> std::optional<T> Next() {
        if (FPayload.size() - FOffset < static_cast<qsizetype>(sizeof(T)))
            return std::nullopt;
        const T value = qFromLittleEndian<T>(FPayload.constData() + FOffset);
        FOffset += sizeof(T);
        return value;
    }
    std::optional<QByteArray> Bytes(qsizetype size) {
        if (FPayload.size() - FOffset < size)
            return std::nullopt;
        QByteArray bytes = FPayload.mid(FOffset, size);
        FOffset += size;
        return bytes;
    }
    bool AtEnd() const { return FOffset == FPayload.size(); }

private:
    // This is a reference, so the cursor must not outlive the payload it was made from.
    const QByteArray& FPayload;
    qsizetype FOffset = 0;
};

// Adds a samples entry's samples; false when it does not continue the samples read so far.
bool AddSamples(const QByteArray& payload, QVector<JournalSample>& samples) {
    PayloadCursor cursor(payload);
    const auto first = cursor.Next<quint32>();
    const auto count = cursor.Next<quint32>();
    // Each entry must continue the index: with 5 samples held, the next entry must start at 5, and
    // a gap or a repeat is rejected.
    if (!first || !count || *first != static_cast<quint32>(samples.size()))
        return false;
    // Samples are gathered here first, so a rejected entry adds none of its samples.
    QVector<JournalSample> added;
    added.reserve(*count);
    for (quint32 i = 0; i < *count; ++i) {
        const auto bits = cursor.Next<quint64>();
        // Each read runs only if the one before it succeeded, so one check on `text` covers all
        // three reads.
        const auto size = bits ? cursor.Next<quint16>() : std::nullopt;
        const auto text = size ? cursor.Bytes(*size) : std::nullopt;
        if (!text)
            return false;
        double seconds;
        std::memcpy(&seconds, &*bits, sizeof seconds);
        added.append({seconds, QString::fromUtf8(*text)});
    }
    // Leftover bytes mean the count and the data disagree.
    if (!cursor.AtEnd())
        return false;
    samples.append(added);
    return true;
}

} // namespace

RecordingContents ParseJournal(const QByteArray& bytes) {
    const QByteArray start = FileStart();
    // The magic is compared first and the version second, so each failure gets its own message.
    if (!bytes.startsWith(start.left(static_cast<qsizetype>(Magic.size()))))
        throw JournalError("not a recording journal");
    if (bytes.size() < start.size() || bytes.left(start.size()) != start)
        throw JournalError("a recording journal of another version");

    RecordingContents contents;
    bool hasHeader = false;
    qsizetype offset = start.size();
    while (offset < bytes.size()) {
        // Nine bytes is the smallest entry: a length, a kind and a checksum around an empty
        // payload.
        if (bytes.size() - offset < 9) {
            contents.DamagedTail = true;
            break;
        }
        const auto length = qFromLittleEndian<quint32>(bytes.constData() + offset);
        // Example: a 12-byte payload makes the whole entry 4 + 1 + 12 + 4 = 21 bytes.
        const qsizetype whole = 4 + 1 + static_cast<qsizetype>(length) + 4;
        if (bytes.size() - offset < whole) {
            contents.DamagedTail = true;
            break;
        }
        const char* body = bytes.constData() + offset + 4;
        const auto crc = qFromLittleEndian<quint32>(body + 1 + length);
        if (crc != Crc32(body, 1 + length)) {
            contents.DamagedTail = true;
            break;
        }
        const auto kind = static_cast<EntryKind>(body[0]);
        const QByteArray payload(body + 1, static_cast<qsizetype>(length));
        bool understood = true;
        switch (kind) {
        case EntryKind::Header:
            // A later header entry overwrites an earlier one, so the last whole header wins.
            contents.Header = HeaderFromPayload(payload);
            hasHeader = true;
            break;
        case EntryKind::Samples:
            understood = AddSamples(payload, contents.Samples);
            break;
        case EntryKind::Counts: {
            PayloadCursor cursor(payload);
            const auto missed = cursor.Next<quint32>();
            const auto unreadable = cursor.Next<quint32>();
            understood = missed && unreadable;
            if (understood) {
                contents.MissedPolls = *missed;
                contents.UnreadableReadings = *unreadable;
            }
            break;
        }
        default:
            understood = false;
        }
        if (!understood) {
            contents.DamagedTail = true;
            break;
        }
        offset += whole;
    }
    // This check comes after the loop, so a journal whose first entry is already damaged raises
    // instead of returning an empty test.
    if (!hasHeader)
        throw JournalError("the recording journal holds no test");
    return contents;
}

RecordingContents ReadJournal(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw JournalError(file.errorString().toStdString());
    return ParseJournal(file.readAll());
}

} // namespace gauge::journal
