// Reading stored tests for review from real "db.mdb" files: the statistics dialog's cells, the
// points and the axes.
#include "review/review_data.h"
#include "stored_measurements.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gauge::review {
namespace {

using testing::PythonSqlite;
using testing::SaveReadings;

// The C locale reads and writes a decimal point; the German locale below uses a decimal comma, so
// the same stored test can be checked under both.
const QLocale C(QLocale::C);
const QLocale De(QLocale::German, QLocale::Germany);
// The X axis counts days, so an elapsed time in seconds is divided by 86400: a row at 0.2 s lies
// at 0.2 / 86400.
constexpr double Seconds = 1.0 / 86400.0;

// Each test gets its own empty temporary directory. QTemporaryDir removes it when the fixture is
// destroyed, so no database is carried over between tests.
class ReviewDataTest : public ::testing::Test {
protected:
    QString Path() const { return FDir.filePath(QStringLiteral("db.mdb")); }
    QTemporaryDir FDir;
};

// Describes one stored test. Name labels failures; the two limits and the reading texts are what
// gets saved; Text holds the expected statistics cells, in the order given by the comment above
// it.
struct StatisticsCase {
    const char* Name;
    double UpperLimit;
    double LowerLimit;
    QStringList Reading;
    // "Up limit", "Down limit", "Max", "Min", "Average", "Counter", "> Up limit", "< Down limit"
    QStringList Text;
};

// The cells count readings by magnitude and compare them strictly with the limits. For 5, -7, 3
// under limits 6 and 4: max 7, min 3, average (5+7+3)/3 = 5, and one reading each above 6 and
// below 4. A reading that equals a limit falls on neither side. Negative limits are shown as
// stored but compared by magnitude. Texts that are not numbers still count as rows but stay out of
// max, min and average. With no rows, those three cells show "-".
TEST_F(ReviewDataTest, StatisticsCellsEqualTheWalkOverEveryRow) {
    const StatisticsCase cases[] = {
        {"the three readings",
         6,
         4,
         {"5.000", "-7.000", "3.000"},
         {"6", "4", "7", "3", "5", "3", "1", "1"}},
        {"a single negative reading",
         6,
         4,
         {"-2.5"},
         {"6", "4", "2.5", "2.5", "2.5", "1", "0", "1"}},
        {"readings equal in magnitude to a limit",
         6,
         4,
         {"6.0", "-6.0", "4.0", "-4.0"},
         {"6", "4", "6", "4", "5", "4", "0", "0"}},
        {"negative limits count by magnitude",
         -6,
         -4,
         {"6.5", "-3.5", "5"},
         {"-6", "-4", "6.5", "3.5", "5", "3", "1", "1"}},
        {"the first row is the largest",
         100,
         0,
         {"9", "1", "5"},
         {"100", "0", "9", "1", "5", "3", "0", "0"}},
        {"the smallest starts from the first row, not 0",
         100,
         0,
         {"3", "5"},
         {"100", "0", "5", "3", "4", "2", "0", "0"}},
        {"three decimals at most",
         10.6,
         0.5,
         {"12.34567"},
         {"10.6", "0.5", "12.346", "12.346", "12.346", "1", "1", "0"}},
        {"no trailing zeros", 10, 1, {"3.1", "4"}, {"10", "1", "4", "3.1", "3.55", "2", "0", "0"}},
        {"a reading that is no number counts as a row only",
         6,
         4,
         {"5", "Err", "nan", "3"},
         {"6", "4", "5", "3", "4", "4", "0", "1"}},
        {"no rows", 6, 4, {}, {"6", "4", "-", "-", "-", "0", "0", "0"}},
    };
    // Every case goes into the same file under its own SID, 1 upward. Each read therefore also
    // checks that the rows of neighbouring tests stay out.
    storage::MeasurementDatabase database(Path(), C);
    qint64 SID = 0;
    for (const StatisticsCase& c : cases)
        SaveReadings(database, ++SID, c.UpperLimit, c.LowerLimit, c.Reading);

    // The SID counter is reset so that the second loop reads the cases in the order they were
    // saved.
    SID = 0;
    for (const StatisticsCase& c : cases) {
        const ReviewData data = ReadReviewData(database, ++SID, C);
        const stats::StatisticsTexts& t = data.Texts;
        // The unit comes from SaveReadings' default, "N", because no case passes one.
        EXPECT_EQ(t.Unit, QStringLiteral("N")) << c.Name;
        EXPECT_EQ((QStringList{t.UpperLimit, t.LowerLimit, t.Max, t.Min, t.Average, t.Count,
                               t.AboveUpper, t.BelowLower}),
                  c.Text)
            << c.Name;
        EXPECT_EQ(data.CountText(), t.Count) << c.Name;
    }
}

// Under de_DE the texts are written with commas, both times ("0,2") and readings. Reading back
// under the same locale must parse them. The average is (12.5 + 3.25 + 1.125) / 3 = 5.625. 12.5 is
// above 10.6 and 1.125 is below 2.25; -3.25, by magnitude, lies between the limits.
TEST_F(ReviewDataTest, DecimalCommaLocaleReadsAndShowsCommas) {
    storage::MeasurementDatabase database(Path(), De);
    SaveReadings(database, 1, 10.6, 2.25,
                 {QStringLiteral("12,5"), QStringLiteral("-3,25"), QStringLiteral("1,125")});
    // The file holds the texts as shown under de_DE.
    PythonSqlite(Path(),
                 QStringLiteral("rows = list(db.execute('SELECT 测试时间, 测试数据 FROM 测试数据 "
                                "ORDER BY PID'))\n"
                                "assert rows == [('0,0', '12,5'), ('0,2', '-3,25'), "
                                "('0,4', '1,125')], rows"));
    // The Python assertion just before this pins the stored texts, so this read is the step that
    // has to parse commas.
    const ReviewData data = ReadReviewData(database, 1, De);
    EXPECT_EQ(data.Readings, (std::vector<double>{12.5, -3.25, 1.125}));
    EXPECT_DOUBLE_EQ(data.X[2], 0.4 * Seconds);
    const stats::StatisticsTexts& t = data.Texts;
    EXPECT_EQ((QStringList{t.UpperLimit, t.LowerLimit, t.Max, t.Min, t.Average, t.AboveUpper,
                           t.BelowLower}),
              (QStringList{"10,6", "2,25", "12,5", "1,125", "5,625", "1", "1"}));
}

// A huge stored reading and limit show with an exponent, not as hundreds of digits.
TEST_F(ReviewDataTest, HugeNumbersShowWithAnExponent) {
    storage::MeasurementDatabase database(Path(), De);
    SaveReadings(database, 1, 2e9, 1, {QStringLiteral("1e308"), QStringLiteral("-4,5")});
    const ReviewData data = ReadReviewData(database, 1, De);
    // The average of 1e308 and 4.5 (the magnitude of "-4,5") is about 5e307. It is shown, like the
    // limit and the maximum, in exponent form.
    const stats::StatisticsTexts& t = data.Texts;
    EXPECT_EQ((QStringList{t.UpperLimit, t.Max, t.Min, t.Average}),
              (QStringList{"2E+09", "1E+308", "4,5", "5E+307"}));
}

TEST_F(ReviewDataTest, HundredRowsSpanTheirRecordedDurationAndScaleFromTheWholeUpperLimit) {
    storage::MeasurementDatabase database(Path(), C);
    // k % 7 - 3 repeats -3 to 3. Row 10 gives 3 - 3 = 0 and row 13 gives 6 - 3 = 3, which are the
    // two readings checked at the end.
    QStringList reading;
    for (int k = 0; k < 100; ++k)
        reading << QString::number(k % 7 - 3);
    SaveReadings(database, 1, 10.6, 2.5, reading, {}, QStringLiteral("kgf.cm"));

    const ReviewData data = ReadReviewData(database, 1, C);
    ASSERT_EQ(data.X.size(), 100u);
    EXPECT_EQ(data.X.front(), 0.0);
    // 100 rows at the default 0.2 s spacing end at 99 × 0.2 = 19.8 s.
    EXPECT_NEAR(data.X.back(), 19.8 * Seconds, 1e-6 * Seconds);
    EXPECT_DOUBLE_EQ(data.Scale.XMin, 0.0);
    EXPECT_DOUBLE_EQ(data.Scale.XSpan, data.X.back());
    // The upper limit 10.6 rounds to 11, so the Y axis runs from -1.2 × 11 = -13.2 over 2.4 × 11 =
    // 26.4.
    EXPECT_DOUBLE_EQ(data.Scale.YMin, -13.2);
    EXPECT_DOUBLE_EQ(data.Scale.YSpan, 26.4);
    // The limit lines stay at the stored limits.
    EXPECT_EQ(data.Header.UpperLimit, 10.6);
    EXPECT_EQ(data.Header.LowerLimit, 2.5);
    EXPECT_EQ(data.CountText(), QStringLiteral("100"));
    EXPECT_EQ(data.UnitText(), QStringLiteral("kgf.cm"));
    // The "kgf.cm" unit passed to SaveReadings comes back unchanged as the unit text.
    EXPECT_EQ(data.Readings[10], 0.0);
    EXPECT_EQ(data.Readings[13], 3.0);
}

TEST_F(ReviewDataTest, RowsLieAtTheirOwnStoredElapsedTimes) {
    storage::MeasurementDatabase database(Path(), C);
    SaveReadings(database, 1, 5, 1, {"1", "2", "3", "4"}, {0.0f, 0.2f, 0.4f, 1.0f});
    const ReviewData data = ReadReviewData(database, 1, C);
    ASSERT_EQ(data.X.size(), 4u);
    EXPECT_DOUBLE_EQ(data.X[1], 0.2 * Seconds);
    EXPECT_DOUBLE_EQ(data.X[3], 1.0 * Seconds);
    EXPECT_DOUBLE_EQ(data.Scale.XSpan, 1.0 * Seconds);
    EXPECT_EQ(data.BadTimeCount, 0);
}

// 0.4 rounds to 0, which leaves no room. The largest drawn magnitude, |-3.0| = 3, scales instead:
// YMin -3.6, span 7.2.
TEST_F(ReviewDataTest, ATinyUpperLimitScalesFromTheDrawnValues) {
    storage::MeasurementDatabase database(Path(), C);
    SaveReadings(database, 1, 0.4, 0.1, {"0.2", "-3.0", "1.5"});
    const ReviewData data = ReadReviewData(database, 1, C);
    EXPECT_DOUBLE_EQ(data.Scale.YMin, -3.6);
    EXPECT_DOUBLE_EQ(data.Scale.YSpan, 7.2);
}

// A single row at X 0 still gets a span of one 0.2 s step. No rows give a span of 1/144 of a day,
// 600 s, and a Y axis from the upper limit: -1.2 × 5 = -6.
TEST_F(ReviewDataTest, OneRowAndNoRowsStillGiveAnAxis) {
    storage::MeasurementDatabase database(Path(), C);
    SaveReadings(database, 1, 5, 1, {"2"});
    SaveReadings(database, 2, 5, 1, {});
    const ReviewData oneRow = ReadReviewData(database, 1, C);
    EXPECT_EQ(oneRow.X, (std::vector<double>{0.0}));
    EXPECT_DOUBLE_EQ(oneRow.Scale.XSpan, 0.2 * Seconds);
    const ReviewData empty = ReadReviewData(database, 2, C);
    EXPECT_TRUE(empty.X.empty());
    EXPECT_TRUE(empty.Readings.empty());
    EXPECT_DOUBLE_EQ(empty.Scale.XSpan, 1.0 / 144.0);
    EXPECT_DOUBLE_EQ(empty.Scale.YMin, -6.0);
}

// 70001 rows is more than 65535. The last row, -9.5, counts by magnitude: it is the maximum and
// the only row above 5, and the 70000 rows of 1.0 each lie below 2.
TEST_F(ReviewDataTest, MoreThan65535RowsAreReadAndCountedWhole) {
    constexpr int rowCount = 70001;
    storage::MeasurementDatabase database(Path(), C);
    QStringList reading;
    reading.reserve(rowCount);
    for (int k = 0; k < rowCount; ++k)
        reading << (k == rowCount - 1 ? QStringLiteral("-9.5") : QStringLiteral("1.0"));
    SaveReadings(database, 1, 5, 2, reading);

    std::vector<std::pair<qint64, qint64>> reports;
    const ReviewData data = ReadReviewData(
        database, 1, C, [&](qint64 read, qint64 total) { reports.emplace_back(read, total); });
    ASSERT_EQ(data.X.size(), static_cast<std::size_t>(rowCount));
    // The last time is 0.2 × 70000 = 14000 s. It is stored as a float, hence the 0.01 s tolerance.
    EXPECT_NEAR(data.X.back(), 0.2 * (rowCount - 1) * Seconds, 0.01 * Seconds);
    EXPECT_EQ(data.Readings.back(), -9.5);
    EXPECT_EQ(data.Texts.Count, QStringLiteral("70001"));
    EXPECT_EQ(data.Texts.Max, QStringLiteral("9.5"));
    EXPECT_EQ(data.Texts.AboveUpper, QStringLiteral("1"));
    EXPECT_EQ(data.Texts.BelowLower, QStringLiteral("70000"));
    // Progress is reported as (rows read, total): the first report comes at 4096 rows and the last
    // at all rows. 70001 / 4096 is about 17.1, hence at least 17 reports.
    ASSERT_GE(reports.size(), 17u);
    EXPECT_EQ(reports.front(), std::make_pair(qint64{4096}, qint64{rowCount}));
    EXPECT_EQ(reports.back(), std::make_pair(qint64{rowCount}, qint64{rowCount}));
}

// A file the application did not write: rows stored out of PID order, texts that are no
// numbers, and neighbouring SIDs.
TEST_F(ReviewDataTest, FileFromElsewhereIsReadInPidOrderAndToleratesBadTexts) {
    // The database object is opened first, and the script then inserts rows directly. SID 12's
    // rows go in as PIDs 3, 1, 4, 2, mixed with rows of SIDs 112 and 120, whose readings 98 and 99
    // must not appear.
    storage::MeasurementDatabase database(Path(), C);
    PythonSqlite(Path(), QStringLiteral(R"py(
db.execute("INSERT INTO 测试列表 (SID, 单位, 上限, 下限) VALUES (112, 'x', 1, 1)")
db.execute("INSERT INTO 测试列表 (SID, 单位, 上限, 下限) VALUES (12, 'lbf', 6, 4)")
db.execute("INSERT INTO 测试列表 (SID, 单位, 上限, 下限) VALUES (120, 'x', 1, 1)")
rows = [(12, 3, '0.4', '3.000'), (120, 1, '0.0', '99'), (12, 1, '0.0', '5.000'),
        (112, 1, '0.0', '98'), (12, 4, '?', 'Err'), (12, 2, '0.2', '-7.000')]
db.executemany("INSERT INTO 测试数据 (SID, PID, 测试时间, 测试数据) VALUES (?, ?, ?, ?)", rows)
)py"));
    const ReviewData data = ReadReviewData(database, 12, C);
    EXPECT_EQ(data.UnitText(), QStringLiteral("lbf"));
    // The readings come back in PID order and keep their sign. PID 4's "Err" becomes 0.0 here but
    // counts as unreadable in the statistics, so max 7, min 3 and average 5 come from the other
    // three rows, while the count is 4.
    EXPECT_EQ(data.Readings, (std::vector<double>{5.0, -7.0, 3.0, 0.0}));
    ASSERT_EQ(data.X.size(), 4u);
    EXPECT_DOUBLE_EQ(data.X[2], 0.4 * Seconds);
    // PID 4's time "?" cannot be read, so the row is placed by its index: 3 × 0.2 s = 0.6 s.
    EXPECT_DOUBLE_EQ(data.X[3], 0.6 * Seconds); // no readable time: its position, 0.2 s apart
    EXPECT_EQ(data.BadTimeCount, 1);
    EXPECT_EQ(data.Statistics.Unreadable, 1);
    const stats::StatisticsTexts& t = data.Texts;
    EXPECT_EQ((QStringList{t.Max, t.Min, t.Average, t.Count, t.AboveUpper, t.BelowLower}),
              (QStringList{"7", "3", "5", "4", "1", "1"}));
}

// SID 2 has no header row, only SID 1 does, so reading it throws instead of giving an empty
// review.
TEST_F(ReviewDataTest, ATestMissingFromTheListRaises) {
    storage::MeasurementDatabase database(Path(), C);
    SaveReadings(database, 1, 5, 1, {"2"});
    EXPECT_THROW(ReadReviewData(database, 2, C), storage::DatabaseError);
}

} // namespace
} // namespace gauge::review
