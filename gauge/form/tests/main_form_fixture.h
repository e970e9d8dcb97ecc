#pragma once
// The main form on the offscreen platform in a temporary working directory, with the engine and
// its pump, its message boxes answered by a recording stand-in and errors shown through them.

#include "form/main_form.h"
#include "link/engine_pump.h"
#include "quelnet/clock_resolution.h"
#include "testing/programs.h"
#include "testing/qstring_printer.h"
#include "testing/recording_message_boxes.h"
#include "ui/error_display.h"

#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace gauge::testing {

// Generous: the machine may be busy.
inline constexpr int WaitMs = 20000;

// Tests that do not depend on the gauge family use this one.
inline constexpr protocol::Family AnyFamily = protocol::Family::Torque;

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest();
    ~MainFormTest() override;

    // Opens the form on db.mdb in the temporary directory (after the test may have filled it).
    void Open(const QLocale& locale = QLocale(QLocale::C), protocol::Family family = AnyFamily);
    QString DatabasePath() const { return directory.filePath(QStringLiteral("db.mdb")); }

    template <typename T = QWidget> T* Find(const char* name) {
        T* found = form->Window().findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QString Text(const char* label);
    void Click(const char* button);
    // Types a port-list text as the operator would.
    void TypePort(const QString& port);
    // Goes online on a port-list text and waits for the first reply on screen.
    bool GoOnline(const QString& port);
    // Runs `answer` as soon as the modal dialog `dialog` shows, while `open` opens it.
    void AnswerModal(QWidget& dialog, const std::function<void()>& open,
                     const std::function<void()>& answer);
    // New, the dialog filled with `name` (and a batch and a description), OK.
    void PrepareMeasurement(const QString& name);
    bool WaitForBox(const QString& containing);
    int BoxesContaining(const QString& text) const;
    // Runs Python with `db` open on the database; returns what it prints.
    QString Python(const QString& code) const { return PythonSqlite(DatabasePath(), code); }

    quelnet::TEngineScope engine;
    link::EnginePump pump;
    QTemporaryDir directory;
    RecordingMessageBoxes boxes;
    ui::ErrorDisplay errors{boxes};
    std::optional<form::MainForm> form;
};

} // namespace gauge::testing
