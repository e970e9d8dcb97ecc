#pragma once
// The names the port list offers and what a typed name opens. Linux has no COM names: "COMn"
// is taken as the n-th serial port, /dev/ttyS(n-1); any other name without "/" lives in /dev
// (so an operator may type ttyUSB0); a path (a pty, a by-id link) opens as it is.

#include <QString>
#include <QStringList>

namespace gauge::link {

// The entry that starts a simulated gauge inside the application instead of opening a port.
inline constexpr const char* SimulatedGaugeEntry = "Simulated gauge";

bool IsSimulatedGauge(const QString& portText);

// The device a port text opens; surrounding blanks are ignored. An empty text stays empty.
QString DevicePath(const QString& portText);

// The machine's serial ports, then the simulated gauge.
QStringList PortList();

} // namespace gauge::link
