#pragma once
// Progress of a long save or read: a modal progress dialog that appears only when the work
// takes longer than half a second. While it shows, the window keeps repainting and the poll
// keeps running; the operator's clicks wait until the work is done.

#include <QProgressDialog>
#include <QString>

namespace gauge::form {

class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& label);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    void operator()(qint64 done, qint64 total);

private:
    QProgressDialog FDialog;
};

} // namespace gauge::form
