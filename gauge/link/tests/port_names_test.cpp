/*
 * Checks how typed port names become device paths, and that the port list is the system's serial
 * ports followed by the simulated gauge entry, whose name check trims blanks but keeps case.
 */
#include "link/port_names.h"

#include <QSerialPortInfo>
#include <gtest/gtest.h>

namespace gauge::link {
namespace {

TEST(PortNames, TypedTextsOpenTheseDevices) {
    // COMn with n from 1 upward opens /dev/ttyS(n-1), so COM10 gives ttyS9. COM0, COM01 and COMX
    // are not converted and only gain /dev/. A name with a slash stays as typed, and the empty
    // name stays empty.
    const struct {
        const char* typed;
        const char* device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM10", "/dev/ttyS9"},
        {"com2", "/dev/ttyS1"},      // Windows names ignore case
        {"  COM3 ", "/dev/ttyS2"},   // blanks around a typed name
        {"COM0", "/dev/COM0"},       // no 0th port: just a name
        {"COM01", "/dev/COM01"},     //
        {"COMX", "/dev/COMX"},       //
        {"ttyUSB0", "/dev/ttyUSB0"}, // a plain name lives in /dev
        {"/tmp/gauge link", "/tmp/gauge link"},
        {"./pty", "./pty"},
        {"/dev/serial/by-id/usb-FTDI-if00-port0", "/dev/serial/by-id/usb-FTDI-if00-port0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DevicePath(QString::fromUtf8(c.typed)).toStdString(), c.device) << c.typed;
    }
}

TEST(PortNames, TheListEndsWithTheSimulatedGauge) {
    QStringList expected;
    // The expected list follows QSerialPortInfo's order, so PortList must keep the order in which
    // the ports are enumerated.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        expected << port.portName();
    }
    expected << QStringLiteral("Simulated gauge");
    EXPECT_EQ(PortList(), expected);

    EXPECT_TRUE(IsSimulatedGauge(QStringLiteral("Simulated gauge")));
    EXPECT_TRUE(IsSimulatedGauge(QStringLiteral(" Simulated gauge ")));
    // The simulated gauge name matches with case kept, so the lowercase form is refused.
    EXPECT_FALSE(IsSimulatedGauge(QStringLiteral("simulated gauge")));
    EXPECT_FALSE(IsSimulatedGauge(QStringLiteral("COM1")));
}

} // namespace
} // namespace gauge::link
