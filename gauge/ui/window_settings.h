#pragma once
// What the main window keeps between runs in the user's settings: its size and place, where the
// left column meets the chart, and the port last taken online. A first run (nothing kept) shows
// the window as designed: centred, the columns as laid out, "COM1".

#include <QObject>

namespace gauge::ui {

class MainWindow;

class WindowSettings : public QObject {
    Q_OBJECT
public:
    // Puts back what the last run kept, then keeps the port whenever the operator goes online
    // and the rest when the window closes.
    explicit WindowSettings(MainWindow& window, QObject* parent = nullptr);

    // Keeps the window's size, place and split now.
    void Keep() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restore();

    MainWindow& FWindow;
};

} // namespace gauge::ui
