#pragma once
// Any failure of an export, with a message for the operator.

#include <QString>
#include <stdexcept>

namespace gauge::exports {

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromStdString(what()); }
};

} // namespace gauge::exports
