#pragma once
// The five test buttons and the New dialog's OK: preparing, starting, pausing, stopping,
// cancelling and saving a test.

#include "form_parts.h"

#include <QObject>

namespace gauge::form {

class CaptureHandlers : public QObject {
    Q_OBJECT
public:
    explicit CaptureHandlers(FormParts& parts, QObject* parent = nullptr);

    void NewClick();
    // The New dialog's OK with every box filled; raises when the upper limit shown is no
    // number, and the dialog stays open.
    void RzBitBtn1Click();
    void StartClick();
    void PauseClick();
    void StopClick();
    void SaveClick();

private:
    // The unit panel shows the unit of the test on the chart.
    void ShowChartUnit();
    void ResetForMeasurement();

    FormParts& F;
};

} // namespace gauge::form
