// The capture session without a window: the New dialog's OK, the sample step and its time
// base, and Save into a real database file read back by Python's sqlite3.
#include "capture/capture_session.h"
#include "numbers/number_text.h"
#include "storage/measurement_database.h"
#include "testing/programs.h"
#include "testing/qstring_printer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gauge::capture {
namespace {

using testing::PythonSqlite;
using testing::Sqlite3;

const MeasurementTexts Texts{QStringLiteral("Spring"), QStringLiteral("B-7"), QStringLiteral("d")};
const QDateTime When(QDate(2026, 12, 12), QTime(20, 28, 50));

class CaptureTest : public ::testing::Test {
protected:
    explicit CaptureTest(const QLocale& locale = QLocale(QLocale::C))
        : FLocale(locale), FDb(FDir.filePath(QStringLiteral("db.mdb")), locale), FSession(locale) {}

    QString Path() const { return FDir.filePath(QStringLiteral("db.mdb")); }
    // New, OK and Start, as the operator does it.
    void StartMeasurement() {
        ASSERT_TRUE(FSession.ConfirmNew(Texts, FLocale.toString(25.0, 'f', 2), FDb.LastSid()));
        ASSERT_TRUE(FSession.Start());
    }
    // One poll tick answered with `text`.
    void Sample(const QString& text) {
        FSession.Tick();
        ASSERT_TRUE(FSession.TakeSample(text, 25.0, 15.0));
    }
    // Save as the window does it: the record goes into the database file.
    bool Save(const ShownTexts& shown, const storage::SaveProgress& progress = {}) {
        return FSession.Save(
            shown, FDb.SavedAtText(When),
            [&](const storage::MeasurementRecord& record) { FDb.Save(record, progress); });
    }
    QString Dump() const {
        return PythonSqlite(
            Path(), QStringLiteral("print(*db.execute('SELECT * FROM 测试列表').fetchall())\n"
                                   "for r in db.execute('SELECT * FROM 测试数据 ORDER BY rowid')"
                                   ": print(*r)"));
    }

    QLocale FLocale;
    QTemporaryDir FDir;
    storage::MeasurementDatabase FDb;
    CaptureSession FSession;
};

TEST_F(CaptureTest, NewDialogOkPreparesATestFromTheShownUpperLimit) {
    EXPECT_TRUE(CaptureSession::IsComplete(Texts));
    EXPECT_TRUE(CaptureSession::IsComplete(
        {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")})); // blanks count as filled
    for (const MeasurementTexts& partial : {MeasurementTexts{{}, Texts.Batch, Texts.Description},
                                            MeasurementTexts{Texts.Name, {}, Texts.Description},
                                            MeasurementTexts{Texts.Name, Texts.Batch, {}}}) {
        EXPECT_FALSE(CaptureSession::IsComplete(partial));
        EXPECT_FALSE(FSession.ConfirmNew(partial, QStringLiteral("25.00"), std::nullopt));
    }

    // Online before the first reply, the upper-limit label is blank: nothing changes.
    QSignalSpy changes(&FSession, &CaptureSession::stateChanged);
    EXPECT_THROW(FSession.ConfirmNew(Texts, QString(), 41), numbers::ConversionError);
    EXPECT_EQ(FSession.State(), MeasurementState::Idle);
    EXPECT_EQ(FSession.CurrentSid(), 0);
    EXPECT_EQ(changes.count(), 0);

    const auto range = FSession.ConfirmNew(Texts, QStringLiteral("25.00"), 41);
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->Min, -30.0);
    EXPECT_DOUBLE_EQ(range->Span, 60.0);
    EXPECT_EQ(FSession.CurrentSid(), 42);
    EXPECT_EQ(FSession.State(), MeasurementState::Prepared);
    EXPECT_EQ(FSession.Texts().Batch, Texts.Batch);
}

// First test 1, then the last listed + 1; deleting the last test gives its SID again.
TEST_F(CaptureTest, SidFollowsTheTestList) {
    const ShownTexts shown{QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")};
    for (const qint64 expected : {1, 2}) {
        StartMeasurement();
        EXPECT_EQ(FSession.CurrentSid(), expected);
        ASSERT_TRUE(FSession.Stop());
        ASSERT_TRUE(Save(shown));
    }
    FDb.Delete(2);
    StartMeasurement();
    EXPECT_EQ(FSession.CurrentSid(), 2);
}

// A sample lies at 0.2 s per poll tick since Start on the chart and in the buffers: a tick
// without a reply, or with a reading that is no number, leaves a gap of its own; the ticks of
// a pause are left out.
TEST_F(CaptureTest, TimeStampsFollowThePollTicks) {
    const QLocale c(QLocale::C);
    const auto reply = [&](const char* text) {
        return FSession.TakeSample(QString::fromLatin1(text), 25.5, -3.0);
    };
    FSession.Tick();
    EXPECT_FALSE(reply("1.00")); // idle
    ASSERT_TRUE(FSession.ConfirmNew(Texts, QStringLiteral("25.00"), std::nullopt));
    FSession.Tick();
    EXPECT_FALSE(reply("1.00")); // prepared
    ASSERT_TRUE(FSession.Start());
    EXPECT_FALSE(reply("1.00")); // answers a poll from before Start

    QSignalSpy notices(&FSession, &CaptureSession::notice);
    // Each entry: a tick and the replies to its poll; "pause" pauses for five ticks instead,
    // "continue" continues.
    struct Step {
        const char* reply;  // null: no reply to this tick's poll
        const char* second; // a second reply within the same tick
    };
    const std::vector<Step> steps = {
        {"1.25", nullptr},                       // tick 0
        {"2.50", "2.75"},                        // tick 1; the second reply is no sample
        {nullptr, nullptr},                      // tick 2: unanswered
        {nullptr, nullptr},                      // tick 3: unanswered
        {"3.75", nullptr},                       // tick 4, after a gap
        {"nan", nullptr},                        // tick 5: no number
        {"-inf", nullptr},                       // tick 6: still none, the same run
        {"5.00", nullptr},                       // tick 7, after a gap
        {"pause", nullptr},                      // the ticks while paused do not count
        {"continue", nullptr}, {"nan", nullptr}, // tick 8: a new run of unreadable readings
        {"6.25", nullptr},                       // tick 9
    };
    std::vector<LivePoint> points;
    for (const Step& step : steps) {
        if (QByteArray(step.reply) == "pause" || QByteArray(step.reply) == "continue") {
            ASSERT_TRUE(FSession.PauseOrContinue());
            for (int k = 0; k < 5 && FSession.State() == MeasurementState::Paused; ++k) {
                FSession.Tick();
                EXPECT_FALSE(reply("9.99"));
            }
            continue;
        }
        FSession.Tick();
        if (step.reply == nullptr)
            continue;
        if (const auto point = reply(step.reply)) {
            EXPECT_EQ(point->Reading, numbers::ParseDisplay(QString::fromLatin1(step.reply), c));
            EXPECT_EQ(point->UpperLimit, 25.5);
            EXPECT_EQ(point->LowerLimit, -3.0);
            points.push_back(*point);
        }
        if (step.second) {
            EXPECT_FALSE(reply(step.second));
        }
    }

    const double day = 86400.0;
    const std::vector<double> seconds = {0.0, 0.2, 0.8, 1.4, 1.8};
    const std::vector<std::optional<double>> gaps = {std::nullopt, std::nullopt, 0.6, 1.2, 1.6};
    const QStringList texts = {"1.25", "2.50", "3.75", "5.00", "6.25"};
    ASSERT_EQ(points.size(), seconds.size());
    ASSERT_EQ(FSession.SampleCount(), 5);
    const storage::CapturedSamples samples = FSession.Buffers().Samples();
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(samples.Seconds[i], static_cast<float>(seconds[i]));
        EXPECT_DOUBLE_EQ(points[i].X, seconds[i] / day);
        EXPECT_EQ(points[i].GapX.has_value(), gaps[i].has_value());
        if (gaps[i] && points[i].GapX) {
            EXPECT_DOUBLE_EQ(*points[i].GapX, *gaps[i] / day);
        }
        EXPECT_EQ(samples.Readings[i], texts[static_cast<int>(i)]);
    }
    EXPECT_EQ(FSession.Counts(), (storage::CaptureCounts{2, 3}));
    ASSERT_EQ(notices.count(), 2);
    EXPECT_TRUE(notices[0][0].toString().contains(QStringLiteral("\"nan\"")));

    // The reply to the last tick before Stop is still the test's; a later one is not.
    FSession.Tick();
    ASSERT_TRUE(FSession.PauseOrContinue());
    ASSERT_TRUE(FSession.Stop());
    const auto last = reply("7.50");
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->X, 2.0 / day);
    FSession.Tick();
    EXPECT_FALSE(reply("8.75"));
    EXPECT_EQ(FSession.SampleCount(), 6);
    EXPECT_EQ(FSession.Counts(), (storage::CaptureCounts{2, 3}));

    // A new test starts over at 0.
    ASSERT_TRUE(FSession.Cancel());
    StartMeasurement();
    EXPECT_EQ(FSession.SampleCount(), 0);
    EXPECT_EQ(FSession.Counts(), storage::CaptureCounts{});
    FSession.Tick();
    EXPECT_EQ(reply("1.00")->X, 0.0);
}

// The counts and the times go into the file: the times as "0.0" texts with their gaps, the
// counts in our own record of the test.
TEST_F(CaptureTest, SavesTheGapsAndTheirCounts) {
    StartMeasurement();
    Sample(QStringLiteral("1.00"));
    for (int k = 0; k < 25; ++k) // 5 s without a reply
        FSession.Tick();
    Sample(QStringLiteral("2.00"));
    for (int k = 0; k < 10; ++k) {
        FSession.Tick();
        EXPECT_FALSE(FSession.TakeSample(QStringLiteral("nAn"), 25, 15));
    }
    Sample(QStringLiteral("3.00"));
    ASSERT_TRUE(FSession.Stop());
    ASSERT_TRUE(Save({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")}));
    EXPECT_EQ(PythonSqlite(Path(),
                           QStringLiteral("print(*db.execute('SELECT 测试时间 FROM 测试数据 ORDER "
                                          "BY PID'))\n"
                                          "print(*db.execute('SELECT record_id, sid, missed_polls, "
                                          "unreadable_readings FROM gauge_measurement'))")),
              QStringLiteral("('0.0',) ('5.2',) ('7.4',)\n(1, 1, 25, 10)"));
}

// The unit is fixed at Start; a reply in another unit pauses the test with one notice, takes no
// sample, and Continue is refused, saying why, until the gauge shows the test's unit again.
TEST_F(CaptureTest, ATestKeepsTheUnitItStartedIn) {
    const auto noteUnit = [&](const char* unit) {
        FSession.NoteReply(
            {QString::fromLatin1(unit), QStringLiteral("25.00"), QStringLiteral("15.00")});
    };
    noteUnit("N.m");
    StartMeasurement();
    EXPECT_EQ(FSession.Unit(), QStringLiteral("N.m"));
    EXPECT_FALSE(FSession.Buttons().UnitKey);
    QSignalSpy notices(&FSession, &CaptureSession::notice);
    Sample(QStringLiteral("1.00"));

    FSession.Tick();
    noteUnit("kgf.cm");
    EXPECT_EQ(FSession.State(), MeasurementState::Paused);
    EXPECT_FALSE(FSession.TakeSample(QStringLiteral("10.20"), 25, 15));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][0].toString().contains(QStringLiteral("from N.m to kgf.cm")))
        << notices[0][0].toString().toStdString();
    EXPECT_TRUE(FSession.Buttons().UnitKey);
    for (int k = 0; k < 3; ++k) { // paused: no more notices
        FSession.Tick();
        noteUnit("kgf.cm");
    }
    EXPECT_EQ(notices.count(), 1);

    EXPECT_FALSE(FSession.PauseOrContinue());
    EXPECT_EQ(FSession.State(), MeasurementState::Paused);
    ASSERT_EQ(notices.count(), 2);
    EXPECT_TRUE(notices[1][0].toString().contains(QStringLiteral("recorded in N.m")));

    noteUnit("N.m");
    ASSERT_TRUE(FSession.PauseOrContinue());
    Sample(QStringLiteral("2.00"));
    ASSERT_TRUE(FSession.PauseOrContinue());
    noteUnit("lbf.in"); // while paused the gauge may show another unit; the test keeps its own
    EXPECT_EQ(FSession
                  .HeaderFor({QStringLiteral("lbf.in"), QStringLiteral("221.27"),
                              QStringLiteral("132.76")},
                             QString())
                  .Unit,
              QStringLiteral("N.m"));
    EXPECT_EQ(FSession.Counts(), storage::CaptureCounts{});
    EXPECT_EQ(notices.count(), 2);
}

// Started before the first reply, the test takes the unit of the first reply it gets.
TEST_F(CaptureTest, ATestStartedBeforeAnyReplyTakesTheFirstUnit) {
    StartMeasurement();
    EXPECT_TRUE(FSession.Unit().isEmpty());
    FSession.NoteReply({QStringLiteral("kgf"), QStringLiteral("2.55"), QStringLiteral("1.53")});
    EXPECT_EQ(FSession.Unit(), QStringLiteral("kgf"));
    EXPECT_EQ(FSession.State(), MeasurementState::Running);
}

// A test saved without samples stores no extremes.
TEST_F(CaptureTest, AnEmptyTestStoresNoExtremes) {
    StartMeasurement();
    for (int k = 0; k < 3; ++k)
        FSession.Tick();
    ASSERT_TRUE(FSession.Stop());
    ASSERT_TRUE(Save({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")}));
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral("print(*db.execute('SELECT 最大值, 最小值, "
                                                  "typeof(最大值) FROM 测试列表').fetchone(), "
                                                  "*db.execute('SELECT missed_polls FROM "
                                                  "gauge_measurement').fetchone())")),
              QStringLiteral("None None null 3"));
    EXPECT_FALSE(FDb.ReadHeader(1)->Max.has_value());
}

// The unit saved is the test's; the limits those shown at saving, or, where a label is blank
// (the window went offline), no number or in another unit, those of the last good reply in the
// test's unit. The extremes are the samples' own.
TEST_F(CaptureTest, TheRecordTakesWhatWasShownAtSaving) {
    EXPECT_THROW(FSession.HeaderFor({}, QString()),
                 numbers::ConversionError); // nothing to fall back on
    FSession.NoteReply({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")});
    FSession.NoteReply({QStringLiteral("kgf"), QStringLiteral("2.55"), QStringLiteral("1.53")});
    FSession.NoteReply({QString(), QStringLiteral("nan"), QString()});
    StartMeasurement();
    for (const char* text : {"3.25", "-7.50", "12.00", "0.00"})
        Sample(QString::fromLatin1(text));

    struct Case {
        ShownTexts shown;
        double upper, lower;
    };
    const Case cases[] = {
        {{QStringLiteral("kgf"), QStringLiteral("2.60"), QStringLiteral("-1.50")}, 2.6, -1.5},
        {{}, 2.55, 1.53},
        {{QStringLiteral("kgf"), QStringLiteral("inf"), QStringLiteral(" ")}, 2.55, 1.53},
        {{QStringLiteral("lbf"), QStringLiteral("5.62"), QStringLiteral("-3.37")}, 2.55, 1.53},
    };
    for (const Case& c : cases) {
        const storage::MeasurementHeader header =
            FSession.HeaderFor(c.shown, QStringLiteral("now"));
        EXPECT_EQ(header.Unit, QStringLiteral("kgf"));
        EXPECT_EQ(header.UpperLimit, c.upper);
        EXPECT_EQ(header.LowerLimit, c.lower);
        EXPECT_EQ(header.Max, 12.0);
        EXPECT_EQ(header.Min, -7.5);
        EXPECT_EQ(header.SID, 1);
        EXPECT_EQ(header.Name, Texts.Name);
        EXPECT_EQ(header.Description, Texts.Description);
        EXPECT_EQ(header.SavedAt, QStringLiteral("now"));
    }
}

// Offline after the test, the labels are blank: Save still writes the test, with the unit and
// limits of the last normal reply.
TEST_F(CaptureTest, SavesAfterGoingOffline) {
    StartMeasurement();
    FSession.NoteReply({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")});
    Sample(QStringLiteral("1.50"));
    ASSERT_TRUE(FSession.Stop());
    ASSERT_TRUE(Save({}));
    EXPECT_EQ(FSession.State(), MeasurementState::Idle);
    EXPECT_EQ(Dump(),
              QStringLiteral("(1, 'Spring', 'B-7', '12 Dec 2026 20:28:50', 'N', 25.0, 15.0, 'd', "
                             "1.5, 1.5, None)\n1 1 0.0 1.50"));
}

// A save that fails half-way leaves the file as it was and the test as it was, Save enabled;
// while it writes, every click is refused.
TEST_F(CaptureTest, AFailedSaveKeepsTheTestForAnotherTry) {
    StartMeasurement();
    for (int k = 0; k < 1000; ++k)
        Sample(QString::number(k % 50, 'f', 2));
    ASSERT_TRUE(FSession.PauseOrContinue());
    Sqlite3(Path(), QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 测试数据 WHEN NEW.PID = 500 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    const ShownTexts shown{QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")};
    int reports = 0;
    const storage::SaveProgress whileSaving = [&](qint64, qint64) {
        ++reports;
        EXPECT_TRUE(FSession.IsSaving());
        EXPECT_EQ(FSession.Buttons(), (CaptureButtons{QStringLiteral("Canel"), false, false,
                                                      QStringLiteral("Continue"), false, false}));
        EXPECT_FALSE(FSession.Cancel());
        EXPECT_FALSE(FSession.PauseOrContinue());
        EXPECT_FALSE(Save(shown));
    };
    EXPECT_THROW(Save(shown, whileSaving), storage::DatabaseError);
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(FSession.IsSaving());
    EXPECT_EQ(FSession.State(), MeasurementState::Paused);
    EXPECT_TRUE(FSession.Buttons().Save);
    EXPECT_EQ(FSession.SampleCount(), 1000);
    EXPECT_EQ(Dump(), QString());

    Sqlite3(Path(), QStringLiteral("DROP TRIGGER t;"));
    ASSERT_TRUE(Save(shown));
    EXPECT_EQ(FSession.State(), MeasurementState::Idle);
    EXPECT_EQ(
        PythonSqlite(Path(), QStringLiteral("print(db.execute('SELECT count(*) FROM 测试列表')"
                                            ".fetchone()[0], *db.execute('SELECT count(*), "
                                            "max(PID) FROM 测试数据').fetchone())")),
        QStringLiteral("1 1000 1000"));
}

// At 1,000,000 samples the buffers end: the test stops by itself, says so once, and Save
// writes every sample.
TEST_F(CaptureTest, StopsCleanlyWhenTheBuffersAreFull) {
    QSignalSpy full(&FSession, &CaptureSession::captureFull);
    StartMeasurement();
    const QString text = QStringLiteral("1.50");
    Sample(QStringLiteral("-2.00"));
    for (qsizetype k = 2; k < CaptureBuffers::Capacity; ++k)
        Sample(text);
    EXPECT_TRUE(FSession.IsRunning());
    EXPECT_EQ(full.count(), 0);
    Sample(QStringLiteral("3.00"));
    EXPECT_EQ(FSession.State(), MeasurementState::Stopped);
    ASSERT_EQ(full.count(), 1);
    EXPECT_TRUE(full.front().front().toString().contains(QStringLiteral("1000000 samples")));
    FSession.Tick();
    EXPECT_FALSE(FSession.TakeSample(text, 25, 15));
    EXPECT_EQ(full.count(), 1);

    ASSERT_TRUE(Save({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")}));
    EXPECT_EQ(
        PythonSqlite(
            Path(),
            QStringLiteral("print(*db.execute('SELECT 最大值, 最小值 FROM 测试列表').fetchone())\n"
                           "print(*db.execute('SELECT count(*), min(PID), max(PID), "
                           "count(DISTINCT PID) FROM 测试数据 WHERE SID=1').fetchone())\n"
                           "for r in db.execute('SELECT PID, 测试时间, 测试数据 FROM 测试数据 "
                           "WHERE PID IN (1, 2, 999999, 1000000) ORDER BY PID'): print(*r)")),
        QStringLiteral("3.0 -2.0\n1000000 1 1000000 1000000\n1 0.0 -2.00\n2 0.2 1.50\n"
                       "999999 199999.6 1.50\n1000000 199999.8 3.00"));
}

// Under a locale with a decimal comma the readings are read, stored and shown the same way.
class GermanCaptureTest : public CaptureTest {
protected:
    GermanCaptureTest() : CaptureTest(QLocale(QLocale::German, QLocale::Germany)) {}
};

TEST_F(GermanCaptureTest, StoresAndConvertsReadingsWithADecimalComma) {
    StartMeasurement();
    for (const char* text : {"1,25", "-3,5", "10,125"})
        Sample(QString::fromLatin1(text));
    FSession.Tick();
    EXPECT_FALSE(FSession.TakeSample(QStringLiteral("1.25"), 25, 15));
    EXPECT_EQ(FSession.Counts().UnreadableReadings, 1);
    ASSERT_TRUE(FSession.Stop());
    ASSERT_TRUE(Save({QStringLiteral("N"), QStringLiteral("6,50"), QStringLiteral("-2,00")}));
    EXPECT_EQ(Dump(), QStringLiteral("(1, 'Spring', 'B-7', '12.12.26 20:28:50', 'N', 6.5, -2.0, "
                                     "'d', 10.125, -3.5, None)\n"
                                     "1 1 0,0 1,25\n1 2 0,2 -3,5\n1 3 0,4 10,125"));
}

} // namespace
} // namespace gauge::capture
