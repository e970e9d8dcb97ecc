#pragma once
// At start: the recordings of this database that ended without Save or Discard (the program
// crashed, was killed or lost its power) are offered one by one, Save or Discard. Nothing is
// silently dropped or silently kept; a journal another running program writes is left alone.

#include <QLocale>
#include <optional>

class QWidget;

namespace gauge::storage {
class MeasurementDatabase;
} // namespace gauge::storage

namespace gauge::ui {
class MessageBoxes;
} // namespace gauge::ui

namespace gauge::form {

// Returns the SID of the last test saved from a journal, if any. Raises nothing: a failed save
// is shown and its journal kept for the next start.
std::optional<qint64> OfferUnfinishedRecordings(storage::MeasurementDatabase& database,
                                                ui::MessageBoxes& boxes, QWidget* parent);

} // namespace gauge::form
