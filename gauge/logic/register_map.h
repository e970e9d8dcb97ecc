#pragma once
// The gauge's 18-register block and the display it produces: model, unit, decimal places and
// six values formatted with the user's locale settings. Pure logic: the link decodes every
// normal reply here and hands the readout on as a value.

#include "protocol/gauge_protocol.h"

#include <QLocale>
#include <QString>
#include <cstdint>

namespace gauge::logic {

using protocol::Family;

// An IEEE 754 single from two registers, high word first, widened to double.
double RegisterFloat(std::uint16_t high, std::uint16_t low);

// The captions of the labels that show the block, named after the labels.
struct DisplayTexts {
    QString Model;
    QString Unit;
    QString ReadoutUnit;
    QString Reading;
    QString UpperLimit;
    QString LowerLimit;
    QString MinStored;
    QString MinPeakHold;
    QString Gravity;
};

// What the gauge shows after a reply: the texts, the places they were formatted with, and the
// decoded limits (not the rounded texts: the chart scales and draws from them).
struct Readout {
    DisplayTexts Texts;
    std::uint8_t Decimals = 0;
    double UpperLimit = 0.0;
    double LowerLimit = 0.0;
};

class RegisterMap {
public:
    // The locale is the user's unless a caller (a test) picks another.
    explicit RegisterMap(Family family, const QLocale& locale = QLocale());

    // One normal reply: model, unit, decimal places, then the six values with those places.
    // A capacity index above 18 or a unit index above 3 has no table entry: the labels it would
    // set and the decimal places stay as they were, and the values of that reply are formatted
    // with the places kept from before, so nothing is read outside the tables.
    const Readout& DecodeReply(protocol::RegisterView registers);

    void ShowModel(std::uint16_t capacityIndex);
    void ShowUnit(std::uint16_t unitIndex);
    void ShowReading(double value);
    void ShowUpperLimit(double value);
    void ShowLowerLimit(double value);
    void ShowMinStored(double value);
    void ShowMinPeakHold(double value);
    void ShowGravity(double value);

    Family GaugeFamily() const { return FFamily; }
    // The last reply's readout; kept until the next.
    const Readout& Current() const { return FReadout; }
    const DisplayTexts& Texts() const { return FReadout.Texts; }
    std::uint8_t Decimals() const { return FReadout.Decimals; }
    double UpperLimit() const { return FReadout.UpperLimit; }
    double LowerLimit() const { return FReadout.LowerLimit; }

private:
    QString Format(double value) const;

    Family FFamily;
    QLocale FLocale;
    Readout FReadout;
};

} // namespace gauge::logic
