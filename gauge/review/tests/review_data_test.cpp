// Reading stored tests for review from real "db.mdb" files: the statistics dialog's cells, the
// points and the axes.
#include "review_data.h"
#include "stored_tests.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gauge {
namespace {

using testing::Python;
using testing::保存读数;

const QLocale C(QLocale::C);
const QLocale De(QLocale::German, QLocale::Germany);
constexpr double 秒 = 1.0 / 86400.0;

class ReviewDataTest : public ::testing::Test {
protected:
    QString Path() const { return FDir.filePath(QStringLiteral("db.mdb")); }
    QTemporaryDir FDir;
};

struct StatisticsCase {
    const char* 名称;
    double 上限;
    double 下限;
    QStringList 读数;
    // "Up limit", "Down limit", "Max", "Min", "Average", "Counter", "> Up limit", "< Down limit"
    QStringList 文本;
};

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
    TestDatabase 数据库(Path(), C);
    qint64 SID = 0;
    for (const StatisticsCase& c : cases)
        保存读数(数据库, ++SID, c.上限, c.下限, c.读数);

    SID = 0;
    for (const StatisticsCase& c : cases) {
        const ReviewData 数据 = 读取复查数据(数据库, ++SID, C);
        const StatisticsTexts& t = 数据.统计文本;
        EXPECT_EQ(t.单位, QStringLiteral("N")) << c.名称;
        EXPECT_EQ((QStringList{t.上限, t.下限, t.最大值, t.最小值, t.平均值, t.计数, t.超上限数,
                               t.低下限数}),
                  c.文本)
            << c.名称;
        EXPECT_EQ(数据.计数文本(), t.计数) << c.名称;
    }
}

TEST_F(ReviewDataTest, DecimalCommaLocaleReadsAndShowsCommas) {
    TestDatabase 数据库(Path(), De);
    保存读数(数据库, 1, 10.6, 2.25,
             {QStringLiteral("12,5"), QStringLiteral("-3,25"), QStringLiteral("1,125")});
    // The file holds the texts as shown under de_DE.
    Python(Path(), QStringLiteral("rows = list(db.execute('SELECT 测试时间, 测试数据 FROM 测试数据 "
                                  "ORDER BY PID'))\n"
                                  "assert rows == [('0,0', '12,5'), ('0,2', '-3,25'), "
                                  "('0,4', '1,125')], rows"));
    const ReviewData 数据 = 读取复查数据(数据库, 1, De);
    EXPECT_EQ(数据.读数, (std::vector<double>{12.5, -3.25, 1.125}));
    EXPECT_DOUBLE_EQ(数据.x[2], 0.4 * 秒);
    const StatisticsTexts& t = 数据.统计文本;
    EXPECT_EQ((QStringList{t.上限, t.下限, t.最大值, t.最小值, t.平均值, t.超上限数, t.低下限数}),
              (QStringList{"10,6", "2,25", "12,5", "1,125", "5,625", "1", "1"}));
}

TEST_F(ReviewDataTest, HundredRowsSpanTheirRecordedDurationAndScaleFromTheWholeUpperLimit) {
    TestDatabase 数据库(Path(), C);
    QStringList 读数;
    for (int k = 0; k < 100; ++k)
        读数 << QString::number(k % 7 - 3);
    保存读数(数据库, 1, 10.6, 2.5, 读数, {}, QStringLiteral("kgf.cm"));

    const ReviewData 数据 = 读取复查数据(数据库, 1, C);
    ASSERT_EQ(数据.x.size(), 100u);
    EXPECT_EQ(数据.x.front(), 0.0);
    EXPECT_NEAR(数据.x.back(), 19.8 * 秒, 1e-6 * 秒);
    EXPECT_DOUBLE_EQ(数据.坐标.X最小值, 0.0);
    EXPECT_DOUBLE_EQ(数据.坐标.X跨度, 数据.x.back());
    EXPECT_DOUBLE_EQ(数据.坐标.Y最小值, -13.2);
    EXPECT_DOUBLE_EQ(数据.坐标.Y跨度, 26.4);
    // The limit lines stay at the stored limits.
    EXPECT_EQ(数据.表头.上限, 10.6);
    EXPECT_EQ(数据.表头.下限, 2.5);
    EXPECT_EQ(数据.计数文本(), QStringLiteral("100"));
    EXPECT_EQ(数据.单位文本(), QStringLiteral("kgf.cm"));
    EXPECT_EQ(数据.读数[10], 0.0);
    EXPECT_EQ(数据.读数[13], 3.0);
}

TEST_F(ReviewDataTest, RowsLieAtTheirOwnStoredElapsedTimes) {
    TestDatabase 数据库(Path(), C);
    保存读数(数据库, 1, 5, 1, {"1", "2", "3", "4"}, {0.0f, 0.2f, 0.4f, 1.0f});
    const ReviewData 数据 = 读取复查数据(数据库, 1, C);
    ASSERT_EQ(数据.x.size(), 4u);
    EXPECT_DOUBLE_EQ(数据.x[1], 0.2 * 秒);
    EXPECT_DOUBLE_EQ(数据.x[3], 1.0 * 秒);
    EXPECT_DOUBLE_EQ(数据.坐标.X跨度, 1.0 * 秒);
    EXPECT_EQ(数据.无效时间数, 0);
}

TEST_F(ReviewDataTest, ATinyUpperLimitScalesFromTheDrawnValues) {
    TestDatabase 数据库(Path(), C);
    保存读数(数据库, 1, 0.4, 0.1, {"0.2", "-3.0", "1.5"});
    const ReviewData 数据 = 读取复查数据(数据库, 1, C);
    EXPECT_DOUBLE_EQ(数据.坐标.Y最小值, -3.6);
    EXPECT_DOUBLE_EQ(数据.坐标.Y跨度, 7.2);
}

TEST_F(ReviewDataTest, OneRowAndNoRowsStillGiveAnAxis) {
    TestDatabase 数据库(Path(), C);
    保存读数(数据库, 1, 5, 1, {"2"});
    保存读数(数据库, 2, 5, 1, {});
    const ReviewData 一行 = 读取复查数据(数据库, 1, C);
    EXPECT_EQ(一行.x, (std::vector<double>{0.0}));
    EXPECT_DOUBLE_EQ(一行.坐标.X跨度, 0.2 * 秒);
    const ReviewData 空 = 读取复查数据(数据库, 2, C);
    EXPECT_TRUE(空.x.empty());
    EXPECT_TRUE(空.读数.empty());
    EXPECT_DOUBLE_EQ(空.坐标.X跨度, 1.0 / 144.0);
    EXPECT_DOUBLE_EQ(空.坐标.Y最小值, -6.0);
}

TEST_F(ReviewDataTest, MoreThan65535RowsAreReadAndCountedWhole) {
    constexpr int 行数 = 70001;
    TestDatabase 数据库(Path(), C);
    QStringList 读数;
    读数.reserve(行数);
    for (int k = 0; k < 行数; ++k)
        读数 << (k == 行数 - 1 ? QStringLiteral("-9.5") : QStringLiteral("1.0"));
    保存读数(数据库, 1, 5, 2, 读数);

    std::vector<std::pair<qint64, qint64>> 报告;
    const ReviewData 数据 = 读取复查数据(
        数据库, 1, C, [&](qint64 read, qint64 total) { 报告.emplace_back(read, total); });
    ASSERT_EQ(数据.x.size(), static_cast<std::size_t>(行数));
    EXPECT_NEAR(数据.x.back(), 0.2 * (行数 - 1) * 秒, 0.01 * 秒);
    EXPECT_EQ(数据.读数.back(), -9.5);
    EXPECT_EQ(数据.统计文本.计数, QStringLiteral("70001"));
    EXPECT_EQ(数据.统计文本.最大值, QStringLiteral("9.5"));
    EXPECT_EQ(数据.统计文本.超上限数, QStringLiteral("1"));
    EXPECT_EQ(数据.统计文本.低下限数, QStringLiteral("70000"));
    ASSERT_GE(报告.size(), 17u);
    EXPECT_EQ(报告.front(), std::make_pair(qint64{4096}, qint64{行数}));
    EXPECT_EQ(报告.back(), std::make_pair(qint64{行数}, qint64{行数}));
}

// A file the application did not write: rows stored out of PID order, texts that are no
// numbers, and neighbouring SIDs.
TEST_F(ReviewDataTest, FileFromElsewhereIsReadInPidOrderAndToleratesBadTexts) {
    TestDatabase 数据库(Path(), C);
    Python(Path(), QStringLiteral(R"py(
db.execute("INSERT INTO 测试列表 (SID, 单位, 上限, 下限) VALUES (112, 'x', 1, 1)")
db.execute("INSERT INTO 测试列表 (SID, 单位, 上限, 下限) VALUES (12, 'lbf', 6, 4)")
db.execute("INSERT INTO 测试列表 (SID, 单位, 上限, 下限) VALUES (120, 'x', 1, 1)")
rows = [(12, 3, '0.4', '3.000'), (120, 1, '0.0', '99'), (12, 1, '0.0', '5.000'),
        (112, 1, '0.0', '98'), (12, 4, '?', 'Err'), (12, 2, '0.2', '-7.000')]
db.executemany("INSERT INTO 测试数据 (SID, PID, 测试时间, 测试数据) VALUES (?, ?, ?, ?)", rows)
)py"));
    const ReviewData 数据 = 读取复查数据(数据库, 12, C);
    EXPECT_EQ(数据.单位文本(), QStringLiteral("lbf"));
    EXPECT_EQ(数据.读数, (std::vector<double>{5.0, -7.0, 3.0, 0.0}));
    ASSERT_EQ(数据.x.size(), 4u);
    EXPECT_DOUBLE_EQ(数据.x[2], 0.4 * 秒);
    EXPECT_DOUBLE_EQ(数据.x[3], 0.6 * 秒); // no readable time: its position, 0.2 s apart
    EXPECT_EQ(数据.无效时间数, 1);
    EXPECT_EQ(数据.统计.无效数, 1);
    const StatisticsTexts& t = 数据.统计文本;
    EXPECT_EQ((QStringList{t.最大值, t.最小值, t.平均值, t.计数, t.超上限数, t.低下限数}),
              (QStringList{"7", "3", "5", "4", "1", "1"}));
}

TEST_F(ReviewDataTest, ATestMissingFromTheListRaises) {
    TestDatabase 数据库(Path(), C);
    保存读数(数据库, 1, 5, 1, {"2"});
    EXPECT_THROW(读取复查数据(数据库, 2, C), DatabaseError);
}

} // namespace
} // namespace gauge
