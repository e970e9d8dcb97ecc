#pragma once
// The LED display: the reading as the gauge shows it, in seven-segment digits over the faint
// pattern of unlit segments, right-aligned like the gauge's own display.

#include <QLabel>

namespace gauge::ui {

class LedDisplay : public QLabel {
public:
    explicit LedDisplay(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gauge::ui
