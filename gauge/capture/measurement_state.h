#pragma once
// The states of a test and what the five test buttons show in each: the one table the window
// applies after every change.

#include <QString>

namespace gauge::capture {

enum class MeasurementState {
    Idle,      // no test: program start, after Save or "Canel"
    Prepared,  // the New dialog confirmed, waiting for Start
    Running,   // samples are taken
    Paused,    // no samples; may continue, stop or save
    Continued, // samples are taken again; must pause before stopping or saving
    Stopped,   // no samples; may only be saved or cancelled
};

// Captions and enabled states of the test buttons. The New button is never disabled; its
// caption decides what a click does, as the Pause button's does.
struct CaptureButtons {
    QString NewCaption; // "New" or "Canel"
    bool Start = false;
    bool Pause = false;
    QString PauseCaption; // "Pause" or "Continue"
    bool Stop = false;
    bool Save = false;
    // The gauge's Unit key, when online: off while samples are taken, so that a test keeps
    // the unit it started in.
    bool UnitKey = true;

    friend bool operator==(const CaptureButtons&, const CaptureButtons&) = default;
};

CaptureButtons ButtonsFor(MeasurementState state);

// Samples are taken in these states.
bool IsSampling(MeasurementState state);

} // namespace gauge::capture
