#pragma once
// The notice over the live readout while the gauge gives no reply: it says so plainly, and why,
// instead of leaving the last reading on show as if it were live. Hidden while replies come.

#include <QLabel>
#include <QString>

namespace gauge::ui {

class NoReplyNotice : public QLabel {
public:
    explicit NoReplyNotice(QWidget* parent = nullptr);

    // Shows "No reply" and `why` over the readout; the text also in the tooltip.
    void Show(const QString& why);
    void Clear();
};

} // namespace gauge::ui
