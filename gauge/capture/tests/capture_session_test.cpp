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
    void Sample(const QString& text) { ASSERT_TRUE(FSession.TakeSample(text, 25.0, 15.0)); }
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

// Sample k lies at 0.2 (k - 1) s on the chart and in the buffers, whatever happens between
// replies: pauses, a reply that is no number, a new start.
TEST_F(CaptureTest, TimeStampsFollowTheSampleNumber) {
    EXPECT_FALSE(FSession.TakeSample(QStringLiteral("1.00"), 25, 15)); // idle
    ASSERT_TRUE(FSession.ConfirmNew(Texts, QStringLiteral("25.00"), std::nullopt));
    EXPECT_FALSE(FSession.TakeSample(QStringLiteral("1.00"), 25, 15)); // prepared
    ASSERT_TRUE(FSession.Start());

    QStringList texts;
    std::vector<double> xs;
    const auto take = [&](const QString& text) {
        const auto point = FSession.TakeSample(text, 25.5, -3.0);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->Reading, numbers::ParseDisplay(text, QLocale(QLocale::C)));
        EXPECT_EQ(point->UpperLimit, 25.5);
        EXPECT_EQ(point->LowerLimit, -3.0);
        texts << text;
        xs.push_back(point->X);
    };
    for (int k = 1; k <= 5; ++k)
        take(QString::number(k * 1.25, 'f', 2));
    ASSERT_TRUE(FSession.PauseOrContinue());
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(FSession.TakeSample(QStringLiteral("9.99"), 25, 15));
    ASSERT_TRUE(FSession.PauseOrContinue());
    take(QStringLiteral("-0.50"));
    EXPECT_THROW(FSession.TakeSample(QStringLiteral("nan"), 25, 15), numbers::ConversionError);
    take(QStringLiteral("7.00"));

    ASSERT_EQ(FSession.SampleCount(), 7);
    const storage::CapturedSamples samples = FSession.Buffers().Samples();
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(samples.Seconds[i], static_cast<float>(0.2 * i));
        EXPECT_DOUBLE_EQ(xs[i], 0.2 * i / 86400.0);
        EXPECT_EQ(samples.Readings[i], texts[static_cast<int>(i)]);
    }
    EXPECT_DOUBLE_EQ(FSession.AxisClock(), 1.4 / 86400.0);

    // A new test starts over at 0.
    ASSERT_TRUE(FSession.Cancel());
    StartMeasurement();
    EXPECT_EQ(FSession.SampleCount(), 0);
    EXPECT_EQ(FSession.AxisClock(), 0.0);
    EXPECT_EQ(FSession.TakeSample(QStringLiteral("1.00"), 25, 15)->X, 0.0);
}

// The unit and limits saved are those shown at saving; where a label is blank (the window went
// offline) or no number, those of the last good reply. The extremes are the samples' own.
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
        const char* unit;
        double upper, lower;
    };
    const Case cases[] = {
        {{QStringLiteral("lbf"), QStringLiteral("5.62"), QStringLiteral("-3.37")},
         "lbf",
         5.62,
         -3.37},
        {{}, "kgf", 2.55, 1.53},
        {{QStringLiteral("N"), QStringLiteral("inf"), QStringLiteral(" ")}, "N", 2.55, 1.53},
    };
    for (const Case& c : cases) {
        const storage::MeasurementHeader header =
            FSession.HeaderFor(c.shown, QStringLiteral("now"));
        EXPECT_EQ(header.Unit, QString::fromLatin1(c.unit));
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
    EXPECT_THROW(FSession.TakeSample(QStringLiteral("1.25"), 25, 15), numbers::ConversionError);
    ASSERT_TRUE(FSession.Stop());
    ASSERT_TRUE(Save({QStringLiteral("N"), QStringLiteral("6,50"), QStringLiteral("-2,00")}));
    EXPECT_EQ(Dump(), QStringLiteral("(1, 'Spring', 'B-7', '12.12.26 20:28:50', 'N', 6.5, -2.0, "
                                     "'d', 10.125, -3.5, None)\n"
                                     "1 1 0,0 1,25\n1 2 0,2 -3,5\n1 3 0,4 10,125"));
}

} // namespace
} // namespace gauge::capture
