#include "readout_handlers.h"

#include "capture/capture_session.h"
#include "chart/curve_chart.h"
#include "guarded.h"
#include "link/gauge_link.h"
#include "ui/main_window.h"
#include "ui/main_window_controls.h"

#include <QComboBox>
#include <QLabel>

namespace gauge::form {

ReadoutHandlers::ReadoutHandlers(FormParts& parts, QObject* parent) : QObject(parent), F(parts) {
    ui::ErrorDisplay& errors = F.Errors;
    connect(&F.Window, &ui::MainWindow::onlineClicked, this,
            Guarded(errors, [this] { OnlineClick(); }));
    connect(&F.Window, &ui::MainWindow::offlineClicked, this,
            Guarded(errors, [this] { OfflineClick(); }));
    connect(&F.Window, &ui::MainWindow::keyClicked, this,
            Guarded(errors, [this](quint16 tag) { KeyClick(tag); }));
    connect(&F.Link, &link::GaugeLink::replyDecoded, this,
            Guarded(errors, [this] { ClientHoldingRegistersRead(); }));
    const auto shown = [&errors](const QString& message) { errors.Show(message); };
    connect(&F.Link, &link::GaugeLink::lineLost, this, shown);
    connect(&F.Link, &link::GaugeLink::errorOccurred, this, shown);
}

void ReadoutHandlers::OnlineClick() {
    // The buttons switch first: a port that does not open leaves them so, and Offline brings
    // the offline state back.
    F.Window.SetOnlineControls(true);
    F.Link.GoOnline(F.Window.Controls().ComComboBox1->currentText());
}

void ReadoutHandlers::OfflineClick() {
    F.Window.SetOnlineControls(false);
    F.Window.BlankCaptions();
    F.Link.GoOffline();
}

void ReadoutHandlers::KeyClick(std::uint16_t tag) {
    F.Link.PressKey(tag);
}

void ReadoutHandlers::ClientHoldingRegistersRead() {
    const logic::RegisterMap& map = F.Link.Map();
    F.Window.ShowTexts(map.Texts());
    const logic::DisplayTexts& text = map.Texts();
    F.Session.NoteReply({text.Unit, text.UpperLimit, text.LowerLimit});
    if (const auto point = F.Session.TakeSample(F.Window.Controls().ReadingDisplay->text(),
                                                map.UpperLimit(), map.LowerLimit()))
        F.Chart.AddSample(point->x, point->Reading, point->UpperLimit, point->LowerLimit);
}

} // namespace gauge::form
