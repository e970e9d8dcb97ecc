#pragma once
// The user's settings in a temporary folder of their own while it lives, so that a test reads
// only what it wrote itself; afterwards the tests' common place (test mode) again.

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace gauge::testing {

class IsolatedSettings {
public:
    IsolatedSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDirectory.path());
    }
    ~IsolatedSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    IsolatedSettings(const IsolatedSettings&) = delete;
    IsolatedSettings& operator=(const IsolatedSettings&) = delete;

    QString Path() const { return FDirectory.path(); }

private:
    QTemporaryDir FDirectory;
};

} // namespace gauge::testing
