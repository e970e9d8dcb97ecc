/*
 * Builds the byte pieces of a journal file and reads a header back. Callers build a payload with
 * the header, samples or counts functions, then wrap it with Entry, which adds the length, kind
 * and checksum; FileStart gives the bytes that must come first. Every integer goes out
 * little-endian through AppendLittleEndian, whatever the host's byte order.
 */
#include "journal_format.h"

#include "storage/iso_time.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <array>
#include <cstring>

namespace gauge::journal {

namespace {

// Holds one 32-bit value per byte value, each the result of eight shift-and-xor rounds on that
// byte, so Crc32 folds in a whole byte with a single lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto CrcTable = MakeCrcTable();

template <typename T> void AppendLittleEndian(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

} // namespace

// `crc` continues an earlier result, because the inversion on entry undoes the one on return.
// Passing the value returned for one block while checking the next gives the checksum of both
// blocks together; the default of 0 starts fresh.
std::uint32_t Crc32(const char* data, std::size_t size, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = CrcTable[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

QByteArray FileStart() {
    QByteArray start(Magic.data(), static_cast<qsizetype>(Magic.size()));
    AppendLittleEndian<std::uint32_t>(start, FormatVersion);
    return start;
}

QByteArray Entry(EntryKind kind, const QByteArray& payload) {
    QByteArray entry;
    // The 9 extra bytes are the four length bytes, one kind byte and four checksum bytes.
    entry.reserve(payload.size() + 9);
    AppendLittleEndian<std::uint32_t>(entry, static_cast<std::uint32_t>(payload.size()));
    entry.append(static_cast<char>(kind));
    entry.append(payload);
    // The checksum skips the four length bytes and covers only the kind and payload, which is what
    // ParseJournal recomputes.
    const auto crc = Crc32(entry.constData() + 4, static_cast<std::size_t>(entry.size() - 4));
    AppendLittleEndian<std::uint32_t>(entry, crc);
    return entry;
}

QByteArray HeaderPayload(const RecordingHeader& header) {
    const storage::MeasurementOrigin& origin = header.Origin;
    const QJsonObject object{
        {QStringLiteral("database"), header.Database},
        {QStringLiteral("name"), header.Name},
        {QStringLiteral("batch"), header.Batch},
        {QStringLiteral("description"), header.Description},
        {QStringLiteral("unit"), header.Unit},
        {QStringLiteral("upperLimit"), header.UpperLimit},
        {QStringLiteral("lowerLimit"), header.LowerLimit},
        {QStringLiteral("gaugeModel"), origin.GaugeModel},
        {QStringLiteral("gaugeUnit"), origin.GaugeUnit},
        {QStringLiteral("gravity"), origin.Gravity},
        {QStringLiteral("station"), origin.Station},
        {QStringLiteral("operator"), origin.Operator},
        {QStringLiteral("program"), origin.Program},
        {QStringLiteral("startedAt"), storage::IsoTimeText(origin.StartedAt)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

RecordingHeader HeaderFromPayload(const QByteArray& payload) {
    // A payload that is not a JSON object gives an empty object, so each field comes back as empty
    // text instead of raising.
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    const auto text = [&](const char* key) { return object.value(QLatin1String(key)).toString(); };
    RecordingHeader header;
    header.Database = text("database");
    header.Name = text("name");
    header.Batch = text("batch");
    header.Description = text("description");
    header.Unit = text("unit");
    header.UpperLimit = text("upperLimit");
    header.LowerLimit = text("lowerLimit");
    storage::MeasurementOrigin& origin = header.Origin;
    origin.GaugeModel = text("gaugeModel");
    origin.GaugeUnit = text("gaugeUnit");
    origin.Gravity = text("gravity");
    origin.Station = text("station");
    origin.Operator = text("operator");
    origin.Program = text("program");
    // An empty or malformed time gives an invalid QDateTime; RecoveredMeasurement checks this
    // before it derives an end time.
    origin.StartedAt = QDateTime::fromString(text("startedAt"), Qt::ISODateWithMs);
    return header;
}

QByteArray SamplesPayloadStart(std::uint32_t firstIndex, std::uint32_t count) {
    QByteArray payload;
    AppendLittleEndian<std::uint32_t>(payload, firstIndex);
    AppendLittleEndian<std::uint32_t>(payload, count);
    return payload;
}

// The double's bit pattern is stored unchanged, so the value reads back exactly. A reading is cut
// to 65535 UTF-8 bytes so its length fits the u16. The caller must keep the count given to
// SamplesPayloadStart equal to the samples appended, or the reader rejects the entry.
void AppendSample(QByteArray& payload, double seconds, const QString& reading) {
    std::uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    AppendLittleEndian<std::uint64_t>(payload, bits);
    const QByteArray text = reading.toUtf8().left(0xFFFF);
    AppendLittleEndian<std::uint16_t>(payload, static_cast<std::uint16_t>(text.size()));
    payload.append(text);
}

QByteArray CountsPayload(std::uint32_t missedPolls, std::uint32_t unreadableReadings) {
    QByteArray payload;
    AppendLittleEndian<std::uint32_t>(payload, missedPolls);
    AppendLittleEndian<std::uint32_t>(payload, unreadableReadings);
    return payload;
}

} // namespace gauge::journal
