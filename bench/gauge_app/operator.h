#pragma once
// The main form as an operator works it, through the window's components by their names.

#include "chart/curve_chart.h"
#include "form/main_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace bench {

template <typename T = QAbstractButton> T& Part(gauge::form::MainForm& form, const char* name) {
    return *form.Window().findChild<T*>(QString::fromUtf8(name));
}

inline void Click(gauge::form::MainForm& form, const char* button) {
    Part(form, button).click();
}

// Picks "Simulated gauge", presses Online and waits for the first reply on screen.
inline bool GoOnlineToSimulatedGauge(gauge::form::MainForm& form) {
    Part<QComboBox>(form, "ComComboBox1").setEditText(QStringLiteral("Simulated gauge"));
    Click(form, "按钮_联机");
    return QTest::qWaitFor([&] { return !Part<QLabel>(form, "型号显示").text().isEmpty(); }, 10000);
}

// A new test, as the New dialog's OK prepares it, with the upper limit the window shows.
inline bool PrepareTest(gauge::form::MainForm& form,
                        const gauge::capture::MeasurementTexts& texts) {
    form.Chart().Clear();
    return form.Session()
        .ConfirmNew(texts, Part<QLabel>(form, "上限显示").text(), form.Database().LastSid())
        .has_value();
}

} // namespace bench
