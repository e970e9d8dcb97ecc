#pragma once
// The hover readout: while the pointer is over the plot, a marker on the track point nearest to
// it and a small text in the plot's corner with that point's time and value (or, away from the
// curve, the time and value under the pointer). It lives on a layer of its own, so following
// the pointer repaints only that layer, never a curve of a million points.

#include <QLocale>
#include <QPointF>
#include <QString>
#include <qcustomplot.h>

namespace gauge::chart {

class HoverReadout {
public:
    HoverReadout(QCustomPlot& plot, QCPGraph& track, const QLocale& locale);

    void Follow(const QPointF& pixel);
    void Hide();
    bool IsVisible() const;
    // "00:01:23.4  12.3"; empty while hidden.
    QString Text() const;

    // Hides the readout for the life of the object (for pictures and printing), then restores
    // it as it was.
    class Suspension {
    public:
        explicit Suspension(HoverReadout& readout);
        ~Suspension();
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        HoverReadout& FReadout;
        bool FText;
        bool FMarker;
    };

private:
    void Show(double key, double value, int valueDecimals, bool onCurve);
    void Refresh();

    QCustomPlot& FPlot;
    QCPGraph& FTrack;
    QLocale FLocale;
    QCPLayer* FLayer;
    QCPItemTracer* FMarker;
    QCPItemText* FText;
};

} // namespace gauge::chart
