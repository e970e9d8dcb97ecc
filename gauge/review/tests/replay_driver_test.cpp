// Redraw's replay on the event loop: every row once and in order, one per interval, and the
// ways a replay ends.
#include "review/replay_driver.h"
#include "stored_measurements.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace gauge::review {
namespace {

// A generous bound for every wait, so a slow machine fails on a wrong outcome rather than on time;
// the waits return as soon as the signal comes.
constexpr int WaitMs = 60000;

struct Row {
    double x, reading, upper, lower;
    bool operator==(const Row&) const = default;
};

// Records every row a driver hands out.
struct Recorder {
    // Connected before start() is called, so it also records the first row, which start() emits
    // synchronously.
    explicit Recorder(ReplayDriver& driver) {
        QObject::connect(&driver, &ReplayDriver::rowReady,
                         [this](double x, double reading, double upper, double lower) {
                             rows.push_back({x, reading, upper, lower});
                         });
    }
    std::vector<Row> rows;
};

// A test of `count` rows 0.2 s apart in days, with readings counting up from `first` and limits 6
// and -4; Readings(3, 5) gives readings 5, 6, 7.
std::shared_ptr<const ReviewData> Readings(int count, double first) {
    auto data = std::make_shared<ReviewData>();
    data->Header.UpperLimit = 6;
    data->Header.LowerLimit = -4;
    for (int k = 0; k < count; ++k) {
        data->X.push_back(0.2 * k / 86400.0);
        data->Readings.push_back(first + k);
    }
    return data;
}

// The first `count` rows as rowReady should carry them, with both limits repeated on each row.
std::vector<Row> RowsOf(const ReviewData& data, std::size_t count) {
    std::vector<Row> rows;
    for (std::size_t k = 0; k < count; ++k)
        rows.push_back(
            {data.X[k], data.Readings[k], data.Header.UpperLimit, data.Header.LowerLimit});
    return rows;
}

// Runs another replay to its end: time enough for a stopped replay to show itself again.
void LetTicksPass(int rows) {
    // A separate driver whose finished() marks time passing: while done.wait() spins the event
    // loop for its ticks, any tick still queued for the driver under test is delivered too.
    ReplayDriver clock;
    QSignalSpy done(&clock, &ReplayDriver::finished);
    clock.start(Readings(rows, 0));
    ASSERT_TRUE(done.wait(WaitMs));
}

TEST(ReplayDriver, StoredTestArrivesRowByRowInOrderThenFinishesOnce) {
    QTemporaryDir dir;
    storage::MeasurementDatabase db(dir.filePath(QStringLiteral("db.mdb")), QLocale::c());
    QStringList readings;
    for (int k = 0; k < 50; ++k)
        readings << QString::number(k * 0.5 - 7);
    // Fifty readings from -7 in steps of 0.5 with upper limit 10.6, read back through
    // ReadReviewData as the window would.
    testing::SaveReadings(db, 3, 10.6, 2.5, readings);
    const auto data = std::make_shared<const ReviewData>(ReadReviewData(db, 3, QLocale::c()));

    ReplayDriver driver;
    Recorder recorder(driver);
    QSignalSpy started(&driver, &ReplayDriver::started);
    QSignalSpy finished(&driver, &ReplayDriver::finished);
    QElapsedTimer clock;
    clock.start();
    driver.start(data);
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(driver.isRunning());
    EXPECT_EQ(recorder.rows.size(), 1u); // the first row at once, the rest on the timer

    ASSERT_TRUE(finished.wait(WaitMs));
    // Fifty rows, each followed by its pause; the machine may only make it slower.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(recorder.rows, RowsOf(*data, 50));
    EXPECT_EQ(recorder.rows.back().upper, 10.6);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(driver.isRunning());
    EXPECT_EQ(driver.rowsShown(), 50);
    // After completion, no late tick may emit finished() a second time.
    LetTicksPass(3);
    EXPECT_EQ(finished.count(), 1);
}

TEST(ReplayDriver, StopEndsAtOnceAndShowsNoFurtherRow) {
    const auto data = Readings(1000, 1);
    ReplayDriver driver;
    Recorder recorder(driver);
    QSignalSpy finished(&driver, &ReplayDriver::finished);
    driver.start(data);
    // Stops mid-replay after at least five rows; qWaitFor runs the event loop, so the timer fires.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.rows.size() >= 5; }, WaitMs));

    EXPECT_TRUE(driver.stop());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(driver.isRunning());
    const std::size_t shown = recorder.rows.size();
    // The rows shown so far are exactly the first ones, none skipped or repeated.
    EXPECT_EQ(recorder.rows, RowsOf(*data, shown));

    LetTicksPass(5);
    EXPECT_EQ(recorder.rows.size(), shown);
    EXPECT_EQ(finished.count(), 1);
    // A second stop() has nothing to end and reports false.
    EXPECT_FALSE(driver.stop());
}

TEST(ReplayDriver, ASecondReplayStopsTheFirstInsteadOfNesting) {
    const auto first = Readings(1000, 1);
    const auto second = Readings(10, 1000);
    ReplayDriver driver;
    Recorder recorder(driver);
    QSignalSpy started(&driver, &ReplayDriver::started);
    QSignalSpy finished(&driver, &ReplayDriver::finished);
    driver.start(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.rows.size() >= 3; }, WaitMs));
    const std::size_t shown = recorder.rows.size();

    // A restart from outside: start() stops the first replay itself, so finished(false) has
    // arrived before it returns.
    driver.start(second);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, WaitMs));
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_EQ(started.count(), 2);

    // The first replay's rows up to the switch, followed by all ten rows of the second, with no
    // row of the first after it.
    std::vector<Row> expected = RowsOf(*first, shown);
    const std::vector<Row> rest = RowsOf(*second, 10);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(recorder.rows, expected);
    LetTicksPass(3);
    EXPECT_EQ(finished.count(), 2);
}

TEST(ReplayDriver, ATestWithoutRowsFinishesAtOnce) {
    ReplayDriver driver;
    Recorder recorder(driver);
    QSignalSpy started(&driver, &ReplayDriver::started);
    QSignalSpy finished(&driver, &ReplayDriver::finished);
    // With no rows, start() runs the first Step() synchronously, which finds the end and finishes
    // before start() returns.
    driver.start(Readings(0, 0));
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(driver.isRunning());
    EXPECT_TRUE(recorder.rows.empty());
}

// The window may stop the replay from a slot of its own, such as a click handled while a row
// is drawn.
TEST(ReplayDriver, StoppingFromInsideARowEndsItThere) {
    ReplayDriver driver;
    Recorder recorder(driver);
    QSignalSpy finished(&driver, &ReplayDriver::finished);
    // Connected after the recorder, so the recorder has already stored the third row when this
    // slot stops the replay.
    QObject::connect(&driver, &ReplayDriver::rowReady, [&] {
        if (recorder.rows.size() == 3)
            driver.stop();
    });
    driver.start(Readings(100, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, WaitMs));
    LetTicksPass(3);
    // The row emitted when stop() ran is the last one; the ticks after it find no data and emit
    // nothing.
    EXPECT_EQ(recorder.rows.size(), 3u);
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
} // namespace gauge::review
