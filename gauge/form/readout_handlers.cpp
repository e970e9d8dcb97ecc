/*
 * Connects the window's Online, Offline and key signals and the link's poll, reply, error and
 * silence signals to the live readout. A decoded reply goes to the shown readout and the labels.
 * The capture session notes it, and it becomes a chart point when the session takes it as a
 * sample. The click and reply handlers run through Guarded, so what they raise goes to the error
 * display. The tick, error and notice connections call straight through.
 */
#include "readout_handlers.h"

#include "capture/capture_session.h"
#include "chart/curve_chart.h"
#include "guarded.h"
#include "link/gauge_link.h"
#include "protocol/gauge_protocol.h"
#include "shown_readout.h"
#include "ui/main_window.h"

#include <limits>

namespace gauge::form {

ReadoutHandlers::ReadoutHandlers(ui::MainWindow& window, link::GaugeLink& link,
                                 capture::CaptureSession& session, chart::CurveChart& chart,
                                 ShownReadout& shown, ui::ErrorDisplay& errors, QObject* parent)
    : QObject(parent), FWindow(window), FLink(link), FSession(session), FChart(chart),
      FShown(shown) {
    connect(&window, &ui::MainWindow::onlineClicked, this,
            Guarded(errors, [this](const QString& portText) { OnlineClick(portText); }));
    connect(&window, &ui::MainWindow::offlineClicked, this,
            Guarded(errors, [this] { OfflineClick(); }));
    connect(&window, &ui::MainWindow::keyClicked, this,
            Guarded(errors, [this](quint16 tag) { KeyClick(tag); }));
    // The poll tick goes straight to the session, so it counts each poll whether or not a reply
    // comes.
    connect(&link, &link::GaugeLink::pollTicked, this, [this] { FSession.Tick(); });
    connect(&link, &link::GaugeLink::replyDecoded, this,
            Guarded(errors, [this](const logic::Readout& reply) { ReplyDecoded(reply); }));
    // Link errors come as messages and are shown at once; they are not raised.
    connect(&link, &link::GaugeLink::errorOccurred, this,
            [&errors](const QString& message) { errors.Show(message); });
    // Silence and a lost line show over the readout, and give way when replies or the line
    // come back.
    const auto showNoReply = [this](const QString& why) { FWindow.ShowNoReply(why); };
    const auto clearNoReply = [this] { FWindow.ClearNoReply(); };
    connect(&link, &link::GaugeLink::repliesMissing, this, showNoReply);
    connect(&link, &link::GaugeLink::lineLost, this, showNoReply);
    connect(&link, &link::GaugeLink::repliesResumed, this, clearNoReply);
    connect(&link, &link::GaugeLink::lineRestored, this, clearNoReply);
}

void ReadoutHandlers::OnlineClick(const QString& portText) {
    // A port that does not open leaves the window offline, ready for another port; the error
    // goes on to the error display.
    try {
        FLink.GoOnline(portText);
    } catch (...) {
        OfflineClick();
        throw;
    }
    // Reached only when GoOnline returned, so the shown state and the controls go online only
    // after the port has opened.
    FShown.Online = true;
    FWindow.SetOnlineControls(true);
}

// Every shown trace of the connection is blanked first, and the link is taken offline last.
void ReadoutHandlers::OfflineClick() {
    FShown.Online = false;
    FWindow.SetOnlineControls(false);
    FWindow.ClearNoReply();
    FShown.BlankCaptions();
    FWindow.BlankCaptions();
    FLink.GoOffline();
}

void ReadoutHandlers::KeyClick(std::uint16_t tag) {
    // A test keeps the unit it started in.
    if (tag == protocol::KeyUnit && !FSession.Buttons().UnitKey)
        return;
    FLink.PressKey(tag);
}

void ReadoutHandlers::ReplyDecoded(const logic::Readout& reply) {
    FShown.Show(reply);
    FWindow.ShowTexts(reply.Texts);
    const logic::DisplayTexts& texts = reply.Texts;
    // The session learns this reply's unit and limits before it takes the sample, so the sample is
    // judged against them.
    FSession.NoteReply({texts.Unit, texts.UpperLimit, texts.LowerLimit});
    // An empty result means no sample was taken, for instance while no test runs, and nothing is
    // drawn.
    const auto point = FSession.TakeSample(texts.Reading, reply.UpperLimit, reply.LowerLimit);
    if (!point)
        return;
    // A NaN reading at the gap's X breaks the curve, so the ticks that brought no sample are not
    // bridged by a line.
    if (point->GapX)
        FChart.AddSample(*point->GapX, std::numeric_limits<double>::quiet_NaN(), point->UpperLimit,
                         point->LowerLimit);
    FChart.AddSample(point->X, point->Reading, point->UpperLimit, point->LowerLimit);
}

} // namespace gauge::form
