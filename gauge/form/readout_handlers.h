#pragma once
// Online, Offline, the remote keys and the poll's reply: the live readout, and the sample
// step while a test runs.

#include "form_parts.h"

#include <QObject>
#include <cstdint>

namespace gauge::form {

class ReadoutHandlers : public QObject {
    Q_OBJECT
public:
    explicit ReadoutHandlers(FormParts& parts, QObject* parent = nullptr);

    void OnlineClick();
    void OfflineClick();
    void KeyClick(std::uint16_t tag);
    // A normal reply has been decoded: the labels show it; while a test runs it is a sample.
    void ClientHoldingRegistersRead();

private:
    FormParts& F;
};

} // namespace gauge::form
