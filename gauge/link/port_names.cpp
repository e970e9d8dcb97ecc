/*
 * Maps port-list texts to device paths and lists the ports to offer, with the simulated gauge
 * always last.
 */
#include "port_names.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

namespace gauge::link {

bool IsSimulatedGauge(const QString& portText) {
    return portText.trimmed() == QLatin1String(SimulatedGaugeEntry);
}

QString DevicePath(const QString& portText) {
    const QString name = portText.trimmed();
    // Windows takes COM names in any case.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,5})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The pattern accepts COM1 and up to six digits and rejects COM0 and leading zeros; "com3"
    // becomes /dev/ttyS2.
    if (const QRegularExpressionMatch com = comName.match(name); com.hasMatch()) {
        return QStringLiteral("/dev/ttyS%1").arg(com.captured(1).toInt() - 1);
    }
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return name;
    }
    // A bare name such as "ttyUSB0" becomes /dev/ttyUSB0.
    return QStringLiteral("/dev/") + name;
}

QStringList PortList() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        names << port.portName();
    }
    names << QLatin1String(SimulatedGaugeEntry);
    return names;
}

} // namespace gauge::link
