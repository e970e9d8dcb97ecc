// The state table of a test, button by button: what each state shows, and which clicks each
// state takes and where they lead.
#include "capture/capture_session.h"
#include "storage/measurement_database.h"
#include "testing/qstring_printer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace gauge::capture {
namespace {

using S = MeasurementState;

// The C locale reads the "25.00" texts with a decimal point on every machine.
const QLocale C(QLocale::C);
const MeasurementTexts Texts{QStringLiteral("Spring"), QStringLiteral("B-7"), QStringLiteral("d")};

// Brings a new session to `state` the way the operator would.
void Reach(CaptureSession& session, S state) {
    // Each state is reached by the shortest chain of clicks from Idle: New's OK, then Start, then
    // one Pause for Paused, a second click for Continued, or Stop for Stopped.
    if (state == S::Idle)
        return;
    ASSERT_TRUE(session.ConfirmNew(Texts, QStringLiteral("25.00"), std::nullopt));
    if (state == S::Prepared)
        return;
    ASSERT_TRUE(session.Start());
    // Continued is reached only through Paused, so both states take this first click.
    if (state == S::Paused || state == S::Continued) {
        ASSERT_TRUE(session.PauseOrContinue());
    }
    if (state == S::Continued) {
        ASSERT_TRUE(session.PauseOrContinue());
    }
    if (state == S::Stopped) {
        ASSERT_TRUE(session.Stop());
    }
    // Checks that the chain really ended in the state asked for, so each row below tests that
    // state.
    ASSERT_EQ(session.State(), state);
}

TEST(MeasurementStateTable, EachStateShowsItsButtons) {
    // One row of the expected table: New and PauseCaption are captions, Running is the expected
    // IsRunning, and the rest are enabled flags.
    struct Row {
        S state;
        const char* New;
        bool Start, Pause;
        const char* PauseCaption;
        bool Stop, Save, UnitKey, Running;
    };
    // Running and Continued differ only in Stop; Stopped differs from Idle only in the New caption
    // and Save.
    const Row rows[] = {
        {S::Idle, "New", false, false, "Pause", false, false, true, false},
        {S::Prepared, "Canel", true, false, "Pause", false, false, true, false},
        {S::Running, "Canel", false, true, "Pause", true, false, false, true},
        {S::Paused, "Canel", false, true, "Continue", true, true, true, false},
        {S::Continued, "Canel", false, true, "Pause", false, false, false, true},
        {S::Stopped, "Canel", false, false, "Pause", false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        // A fresh session per row, so no earlier row's clicks carry over.
        CaptureSession session(C);
        Reach(session, row.state);
        // Built in member order, with UnitKey as the seventh member after Save.
        const CaptureButtons expected{QString::fromLatin1(row.New),
                                      row.Start,
                                      row.Pause,
                                      QString::fromLatin1(row.PauseCaption),
                                      row.Stop,
                                      row.Save,
                                      row.UnitKey};
        EXPECT_EQ(session.Buttons(), expected);
        EXPECT_EQ(session.IsRunning(), row.Running);
    }
}

// Every click in every state: taken when its button is on (New's "Canel" in every state but
// idle), leading where the table says; refused otherwise, changing nothing.
TEST(MeasurementStateTable, EachClickIsTakenOnlyWhereItsButtonIsOn) {
    // One database file serves every Save taken in the loop below.
    QTemporaryDir dir;
    storage::MeasurementDatabase db(dir.filePath(QStringLiteral("db.mdb")), C);
    const ShownTexts shown{QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")};
    // Each click pairs the call with the button check that should allow it and the state it should
    // lead to.
    struct Click {
        const char* name;
        std::function<bool(CaptureSession&)> click;
        std::function<bool(const CaptureSession&)> enabled;
        std::function<S(S)> next;
    };
    const Click clicks[] = {
        {"OK of the New dialog",
         [](CaptureSession& s) {
             // Only whether the OK was taken is compared; the range it returns is dropped.
             return s.ConfirmNew(Texts, QStringLiteral("25.00"), std::nullopt).has_value();
         },
         [](const CaptureSession& s) { return s.Buttons().NewCaption == QStringLiteral("New"); },
         [](S) { return S::Prepared; }},
        {"Start", [](CaptureSession& s) { return s.Start(); },
         [](const CaptureSession& s) { return s.Buttons().Start; }, [](S) { return S::Running; }},
        {"Pause/Continue", [](CaptureSession& s) { return s.PauseOrContinue(); },
         [](const CaptureSession& s) { return s.Buttons().Pause; },
         [](S from) { return from == S::Paused ? S::Continued : S::Paused; }},
        {"Stop", [](CaptureSession& s) { return s.Stop(); },
         [](const CaptureSession& s) { return s.Buttons().Stop; }, [](S) { return S::Stopped; }},
        {"Canel", [](CaptureSession& s) { return s.Cancel(); },
         [](const CaptureSession& s) { return s.Buttons().NewCaption == QStringLiteral("Canel"); },
         [](S) { return S::Idle; }},
        {"Save",
         [&](CaptureSession& s) {
             // Saves through the real database, so a taken Save writes a test to the file.
             return s.Save(shown, db.SavedAtText(QDateTime::currentDateTime()),
                           [&](const storage::MeasurementRecord& record) { db.Save(record); });
         },
         [](const CaptureSession& s) { return s.Buttons().Save; }, [](S) { return S::Idle; }},
    };
    // Every click in each of the six states: 36 runs, each from a fresh session.
    for (const S state : {S::Idle, S::Prepared, S::Running, S::Paused, S::Continued, S::Stopped}) {
        for (const Click& click : clicks) {
            SCOPED_TRACE(std::string(click.name) + " in state " +
                         std::to_string(static_cast<int>(state)));
            CaptureSession session(C);
            Reach(session, state);
            // Read before the click, since a taken click changes the buttons.
            const bool enabled = click.enabled(session);
            // Created after Reach, so only the click's own signals are counted.
            QSignalSpy changes(&session, &CaptureSession::stateChanged);
            // A click must report taken exactly when its button was on.
            EXPECT_EQ(click.click(session), enabled);
            // Pause/Continue leads to Continued from Paused, and to Paused from Running or
            // Continued.
            EXPECT_EQ(session.State(), enabled ? click.next(state) : state);
            // A refused click must emit nothing; a taken one may emit more than once.
            if (!enabled)
                EXPECT_EQ(changes.count(), 0);
            else
                EXPECT_GE(changes.count(), 1);
        }
    }
}

} // namespace
} // namespace gauge::capture
