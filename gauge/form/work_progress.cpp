/*
 * Wraps a QProgressDialog scaled to a fixed number of steps. The call operator maps done/total
 * onto those steps, and the destructor's reset hides the dialog, since auto-close and auto-reset
 * are turned off.
 */
#include "work_progress.h"

namespace gauge::form {
namespace {

constexpr int ShowAfterMs = 500;
constexpr int Steps = 1000;

} // namespace

WorkProgress::WorkProgress(QWidget* parent, const QString& label)
    : FDialog(label, QString(), 0, Steps, parent) {
    FDialog.setObjectName(QStringLiteral("WorkProgress"));
    FDialog.setWindowModality(Qt::WindowModal);
    FDialog.setMinimumDuration(ShowAfterMs);
    FDialog.setAutoClose(false);
    FDialog.setAutoReset(false);
    FDialog.setValue(0);
}

WorkProgress::~WorkProgress() {
    FDialog.reset();
}

// Example: 250 done of 1000 gives 250 * 1000 / 1000 = 250 steps. A total of zero or less counts as
// finished.
void WorkProgress::operator()(qint64 done, qint64 total) {
    // A modal progress dialog handles pending events whenever its value changes.
    FDialog.setValue(total > 0 ? static_cast<int>(done * Steps / total) : Steps);
}

} // namespace gauge::form
