#pragma once
// Whether tests can be saved into a database file at all, asked when the program starts, so
// that a read-only file or folder is reported then and not first at Save after an hour of
// recording.

#include <QString>
#include <optional>

namespace gauge::storage {

// Why a save into the SQLite file at `path` cannot succeed, in plain words ("the folder
// "/media/usb" is read-only"); none when the file (or, for a new file, its folder) is writable.
// SQLite needs the folder as well as the file: it keeps its rollback journal beside the file.
std::optional<QString> WhyNotWritable(const QString& path);

} // namespace gauge::storage
