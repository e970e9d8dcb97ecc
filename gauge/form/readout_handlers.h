#pragma once
// Online, Offline, the remote keys, the poll clock and the poll's reply: the live readout, the
// notice that no reply comes, and the ticks and the sample step of a test.

#include <QObject>
#include <QString>
#include <cstdint>

namespace gauge::capture {
class CaptureSession;
} // namespace gauge::capture

namespace gauge::chart {
class CurveChart;
} // namespace gauge::chart

namespace gauge::link {
class GaugeLink;
} // namespace gauge::link

namespace gauge::logic {
struct Readout;
} // namespace gauge::logic

namespace gauge::ui {
class ErrorDisplay;
class MainWindow;
} // namespace gauge::ui

namespace gauge::form {

struct ShownReadout;

class ReadoutHandlers : public QObject {
    Q_OBJECT
public:
    ReadoutHandlers(ui::MainWindow& window, link::GaugeLink& link, capture::CaptureSession& session,
                    chart::CurveChart& chart, ShownReadout& shown, ui::ErrorDisplay& errors,
                    QObject* parent = nullptr);

    void OnlineClick(const QString& portText);
    void OfflineClick();
    // The Unit key is refused while a test takes samples.
    void KeyClick(std::uint16_t tag);
    // A normal reply has been decoded: the labels show it; while a test runs it is a sample,
    // drawn after a break in the line where ticks brought no sample.
    void ReplyDecoded(const logic::Readout& reply);

private:
    ui::MainWindow& FWindow;
    link::GaugeLink& FLink;
    capture::CaptureSession& FSession;
    chart::CurveChart& FChart;
    ShownReadout& FShown;
};

} // namespace gauge::form
