// The whole path of a test without the window: the simulated gauge's registers decoded as this
// gauge family's display shows them, New, Start, samples on poll ticks, Pause and Continue, a
// unit changed on the gauge (which pauses the test until the gauge is back in the test's unit),
// Stop and Save; then the file as Python's sqlite3 reads it.
#include "capture/capture_session.h"
#include "logic/register_map.h"
#include "numbers/number_text.h"
#include "sim/gauge_model.h"
#include "storage/measurement_database.h"
#include "testing/families.h"
#include "testing/programs.h"
#include "testing/qstring_printer.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace gauge::capture {
namespace {

const QLocale C(QLocale::C);

// Drives one simulated gauge, its register decoder and a capture session in the order the window
// does, and records what each sample carried so the test can compare it with the saved file.
class WholePath {
public:
    // The gauge starts at capacity index 2 and unit index 0, with upper limit 25 and lower limit
    // -15; the decoder and the session both read numbers in the C locale.
    explicit WholePath(protocol::Family family)
        : FGauge({family, /*capacityIndex=*/2, /*unitIndex=*/0, /*upperLimit=*/25.0,
                  /*lowerLimit=*/-15.0}),
          FMap(family, C), FSession(C) {}

    // One poll tick answered with the sensor at `force`, handled as the window handles a
    // normal reply.
    std::optional<LivePoint> Poll(double force) {
        // The tick comes before the reply, and the decoded texts reach NoteReply before
        // TakeSample, so the session can see a unit change before it takes a sample.
        FSession.Tick();
        FGauge.Sense(force);
        const protocol::Registers registers = FGauge.Publish();
        FMap.DecodeReply(registers);
        FSession.NoteReply(Shown());
        const auto point =
            FSession.TakeSample(FMap.Texts().Reading, FMap.UpperLimit(), FMap.LowerLimit());
        if (point) {
            // X counts days, so multiplying by 86400 gives seconds; a sample one 0.2 s tick after
            // the start gives 0.2.
            FSeconds.push_back(point->X * 86400.0);
            EXPECT_EQ(point->Reading, numbers::ParseDisplay(FMap.Texts().Reading, C));
            EXPECT_EQ(point->UpperLimit, FMap.UpperLimit());
            EXPECT_EQ(point->LowerLimit, FMap.LowerLimit());
            FTexts << FMap.Texts().Reading;
            FValues.push_back(point->Reading);
        }
        return point;
    }
    // These are the unit and limit texts the session compares with those it had at Start.
    ShownTexts Shown() const {
        return {FMap.Texts().Unit, FMap.Texts().UpperLimit, FMap.Texts().LowerLimit};
    }

    sim::GaugeModel FGauge;
    logic::RegisterMap FMap;
    CaptureSession FSession;
    QStringList FTexts;           // the LED texts of the samples taken
    std::vector<double> FValues;  // their values
    std::vector<double> FSeconds; // and their times
};

class WholePathTest : public ::testing::TestWithParam<protocol::Family> {};

TEST_P(WholePathTest, FromNewToSaveAsTheFileShowsIt) {
    // The test runs twice. The offline run passes empty shown texts to Save, yet expects the same
    // unit in the saved row.
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "saved after going offline" : "saved online");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db.mdb"));
        storage::MeasurementDatabase db(path, C);
        WholePath test(GetParam());
        CaptureSession& session = test.FSession;

        // No sample is taken before New.
        EXPECT_FALSE(test.Poll(1.0));
        const MeasurementTexts texts{QStringLiteral("Spring 5N"), QStringLiteral("B-07"),
                                     QStringLiteral("描述")};
        // With an upper limit of 25, the range starts at -30 and spans 60.
        const auto range = session.ConfirmNew(texts, test.FMap.Texts().UpperLimit, db.LastSid());
        ASSERT_TRUE(range);
        EXPECT_DOUBLE_EQ(range->Min, -1.2 * 25.0);
        EXPECT_DOUBLE_EQ(range->Span, 2.4 * 25.0);
        // After New but before Start, ticks still give no sample.
        EXPECT_FALSE(test.Poll(2.0));

        const ShownTexts atStart = test.Shown();
        ASSERT_TRUE(session.Start());
        for (const double force : {0.5, 3.25, -1.75, 12.375, 7.0})
            ASSERT_TRUE(test.Poll(force));
        ASSERT_TRUE(session.PauseOrContinue());
        // Polls while paused add no sample.
        for (const double force : {20.0, -20.0, 0.0})
            EXPECT_FALSE(test.Poll(force));
        ASSERT_TRUE(session.PauseOrContinue());
        ASSERT_TRUE(test.Poll(-4.5));
        test.FGauge.PressKey(protocol::KeyUnit); // the unit and limits change during the test
        // The reply in the new unit gives no sample and leaves the session Paused. PauseOrContinue
        // then refuses to continue until the unit matches the one at Start.
        EXPECT_FALSE(test.Poll(2.0));
        EXPECT_EQ(session.State(), MeasurementState::Paused);
        EXPECT_FALSE(session.PauseOrContinue());
        // Presses the unit key until the shown unit cycles back to the unit at Start, at most 8
        // times.
        for (int presses = 0; test.Shown().Unit != atStart.Unit && presses < 8; ++presses) {
            test.FGauge.PressKey(protocol::KeyUnit);
            EXPECT_FALSE(test.Poll(2.0));
        }
        ASSERT_TRUE(session.PauseOrContinue());
        for (const double force : {2.0, 9.5})
            ASSERT_TRUE(test.Poll(force));
        // Pauses first, so Stop is called from the Paused state.
        ASSERT_TRUE(session.PauseOrContinue());
        ASSERT_TRUE(session.Stop());

        const ShownTexts atSaving = test.Shown();
        EXPECT_EQ(atSaving.Unit, atStart.Unit);
        ASSERT_TRUE(
            session.Save(offline ? ShownTexts{} : atSaving,
                         db.SavedAtText(QDateTime(QDate(2026, 12, 12), QTime(20, 28, 50))),
                         [&](const storage::MeasurementRecord& record) { db.Save(record); }));
        EXPECT_EQ(session.State(), MeasurementState::Idle);

        // Reads the one list row through Python's sqlite3, with its fields joined by '|'.
        const QStringList row =
            testing::PythonSqlite(path, QStringLiteral("print(*db.execute('SELECT * FROM 测试列表')"
                                                       ".fetchone(), sep='|')"))
                .split(QLatin1Char('|'));
        ASSERT_EQ(row.size(), 11);
        // The sid is 1 because the database is new, and the time is written as "12 Dec 2026
        // 20:28:50".
        EXPECT_EQ(row.mid(0, 5), (QStringList{"1", texts.Name, texts.Batch, "12 Dec 2026 20:28:50",
                                              atSaving.Unit}));
        EXPECT_EQ(row[5].toDouble(), numbers::ParseDisplay(atSaving.UpperLimit, C));
        EXPECT_EQ(row[6].toDouble(), numbers::ParseDisplay(atSaving.LowerLimit, C));
        EXPECT_EQ(row[7], texts.Description);
        // The maximum and minimum columns hold the extremes of the sampled values.
        EXPECT_EQ(row[8].toDouble(), *std::max_element(test.FValues.begin(), test.FValues.end()));
        EXPECT_EQ(row[9].toDouble(), *std::min_element(test.FValues.begin(), test.FValues.end()));
        EXPECT_EQ(row[10], QStringLiteral("None"));

        QStringList expected;
        // Each data row is the sid, a 1-based index, the seconds to one decimal and the LED text.
        for (int k = 0; k < test.FTexts.size(); ++k)
            expected << QStringLiteral("1|%1|%2|%3")
                            .arg(k + 1)
                            .arg(
                                QString::number(test.FSeconds[static_cast<std::size_t>(k)], 'f', 1),
                                test.FTexts[k]);
        // Five samples before the pause, one after Continue and two after the unit returns make
        // eight.
        EXPECT_EQ(test.FTexts.size(), 8);
        // The tick whose reply came in another unit is a gap.
        const std::vector<double> seconds = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.4, 1.6};
        ASSERT_EQ(test.FSeconds.size(), seconds.size());
        for (std::size_t k = 0; k < seconds.size(); ++k)
            EXPECT_NEAR(test.FSeconds[k], seconds[k], 1e-9);
        EXPECT_EQ(testing::PythonSqlite(path, QStringLiteral("for r in db.execute('SELECT * FROM "
                                                             "测试数据 ORDER BY rowid'): "
                                                             "print(*r, sep='|')")),
                  expected.join(QLatin1Char('\n')));
    }
}

// The test runs once for each gauge family.
GAUGE_FOR_EACH_FAMILY(WholePathTest);

} // namespace
} // namespace gauge::capture
