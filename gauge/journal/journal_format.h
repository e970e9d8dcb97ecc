#pragma once
// The recording journal's file format, shared by its writer and its reader.
//
// A journal is the file "GAUGEJNL" + a little-endian u32 format version, then entries:
//   u32 payload length, u8 kind, payload, u32 CRC-32 of kind and payload.
// Kinds: 'H' the recording's header (UTF-8 JSON; a later one replaces an earlier one),
//        'S' samples: u32 index of the first (0 for sample 1), u32 count, then per sample an
//            f64 elapsed seconds, a u16 byte length and the UTF-8 reading text,
//        'C' the counts so far: u32 missed polls, u32 unreadable readings.
// An entry cut short or with a wrong checksum ends the journal: everything before it is whole.

#include "recording_header.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

namespace gauge::journal {

inline constexpr std::string_view Magic = "GAUGEJNL";
inline constexpr std::uint32_t FormatVersion = 1;

enum class EntryKind : char { Header = 'H', Samples = 'S', Counts = 'C' };

std::uint32_t Crc32(const char* data, std::size_t size, std::uint32_t crc = 0);

// The file's first bytes.
QByteArray FileStart();
// A whole entry, ready to append.
QByteArray Entry(EntryKind kind, const QByteArray& payload);

QByteArray HeaderPayload(const RecordingHeader& header);
RecordingHeader HeaderFromPayload(const QByteArray& payload);

// Appends one sample to a samples entry's payload being built (after its first 8 bytes).
void AppendSample(QByteArray& payload, double seconds, const QString& reading);
// The first 8 bytes of a samples entry's payload.
QByteArray SamplesPayloadStart(std::uint32_t firstIndex, std::uint32_t count);

QByteArray CountsPayload(std::uint32_t missedPolls, std::uint32_t unreadableReadings);

} // namespace gauge::journal
