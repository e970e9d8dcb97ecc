// The capture session without a window: the New dialog's OK, the sample step and its time
// base, and Save into a real database file read back by Python's sqlite3.
#include "capture_session.h"
#include "number_text.h"
#include "qstring_printer.h"
#include "sqlite_reader.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gauge {
namespace {

using testing::PythonSqlite;
using testing::Sqlite3;

const TestTexts Texts{QStringLiteral("Spring"), QStringLiteral("B-7"), QStringLiteral("d")};
const QDateTime When(QDate(2026, 12, 12), QTime(20, 28, 50));

class CaptureTest : public ::testing::Test {
protected:
    explicit CaptureTest(const QLocale& locale = QLocale(QLocale::C))
        : FLocale(locale), FDb(FDir.filePath(QStringLiteral("db.mdb")), locale), FSession(locale) {}

    QString Path() const { return FDir.filePath(QStringLiteral("db.mdb")); }
    // New, OK and Start, as the operator does it.
    void StartTest() {
        ASSERT_TRUE(FSession.确认新建(Texts, FLocale.toString(25.0, 'f', 2), FDb.最后SID()));
        ASSERT_TRUE(FSession.开始());
    }
    void Sample(const QString& text) { ASSERT_TRUE(FSession.采样(text, 25.0, 15.0)); }
    QString Dump() const {
        return PythonSqlite(
            Path(), QStringLiteral("print(*db.execute('SELECT * FROM 测试列表').fetchall())\n"
                                   "for r in db.execute('SELECT * FROM 测试数据 ORDER BY rowid')"
                                   ": print(*r)"));
    }

    QLocale FLocale;
    QTemporaryDir FDir;
    TestDatabase FDb;
    CaptureSession FSession;
};

TEST_F(CaptureTest, NewDialogOkPreparesATestFromTheShownUpperLimit) {
    EXPECT_TRUE(CaptureSession::参数完整(Texts));
    EXPECT_TRUE(CaptureSession::参数完整(
        {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")})); // blanks count as filled
    for (const TestTexts& partial :
         {TestTexts{{}, Texts.批次, Texts.描述}, TestTexts{Texts.名称, {}, Texts.描述},
          TestTexts{Texts.名称, Texts.批次, {}}}) {
        EXPECT_FALSE(CaptureSession::参数完整(partial));
        EXPECT_FALSE(FSession.确认新建(partial, QStringLiteral("25.00"), std::nullopt));
    }

    // Online before the first reply, the upper-limit label is blank: nothing changes.
    QSignalSpy changes(&FSession, &CaptureSession::stateChanged);
    EXPECT_THROW(FSession.确认新建(Texts, QString(), 41), ConversionError);
    EXPECT_EQ(FSession.状态(), TestState::Idle);
    EXPECT_EQ(FSession.当前SID(), 0);
    EXPECT_EQ(changes.count(), 0);

    const auto range = FSession.确认新建(Texts, QStringLiteral("25.00"), 41);
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->最小值, -30.0);
    EXPECT_DOUBLE_EQ(range->跨度, 60.0);
    EXPECT_EQ(FSession.当前SID(), 42);
    EXPECT_EQ(FSession.状态(), TestState::Prepared);
    EXPECT_EQ(FSession.测试文本().批次, Texts.批次);
}

// First test 1, then the last listed + 1; deleting the last test gives its SID again.
TEST_F(CaptureTest, SidFollowsTheTestList) {
    const ShownTexts shown{QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")};
    for (const qint64 expected : {1, 2}) {
        StartTest();
        EXPECT_EQ(FSession.当前SID(), expected);
        ASSERT_TRUE(FSession.结束());
        ASSERT_TRUE(FSession.保存(FDb, shown, When));
    }
    FDb.删除测试(2);
    StartTest();
    EXPECT_EQ(FSession.当前SID(), 2);
}

// Sample k lies at 0.2 (k - 1) s on the chart and in the buffers, whatever happens between
// replies: pauses, a reply that is no number, a new start.
TEST_F(CaptureTest, TimeStampsFollowTheSampleNumber) {
    EXPECT_FALSE(FSession.采样(QStringLiteral("1.00"), 25, 15)); // idle
    ASSERT_TRUE(FSession.确认新建(Texts, QStringLiteral("25.00"), std::nullopt));
    EXPECT_FALSE(FSession.采样(QStringLiteral("1.00"), 25, 15)); // prepared
    ASSERT_TRUE(FSession.开始());

    QStringList texts;
    std::vector<double> xs;
    const auto take = [&](const QString& text) {
        const auto point = FSession.采样(text, 25.5, -3.0);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->读数, 文本转数值(text, QLocale(QLocale::C)));
        EXPECT_EQ(point->上限, 25.5);
        EXPECT_EQ(point->下限, -3.0);
        texts << text;
        xs.push_back(point->x);
    };
    for (int k = 1; k <= 5; ++k)
        take(QString::number(k * 1.25, 'f', 2));
    ASSERT_TRUE(FSession.暂停或继续());
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(FSession.采样(QStringLiteral("9.99"), 25, 15));
    ASSERT_TRUE(FSession.暂停或继续());
    take(QStringLiteral("-0.50"));
    EXPECT_THROW(FSession.采样(QStringLiteral("nan"), 25, 15), ConversionError);
    take(QStringLiteral("7.00"));

    ASSERT_EQ(FSession.样本数(), 7);
    const CapturedSamples samples = FSession.缓冲区().样本();
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(samples.时间[i], static_cast<float>(0.2 * i));
        EXPECT_DOUBLE_EQ(xs[i], 0.2 * i / 86400.0);
        EXPECT_EQ(samples.读数[i], texts[static_cast<int>(i)]);
    }
    EXPECT_DOUBLE_EQ(FSession.轴时钟(), 1.4 / 86400.0);

    // A new test starts over at 0.
    ASSERT_TRUE(FSession.取消());
    StartTest();
    EXPECT_EQ(FSession.样本数(), 0);
    EXPECT_EQ(FSession.轴时钟(), 0.0);
    EXPECT_EQ(FSession.采样(QStringLiteral("1.00"), 25, 15)->x, 0.0);
}

// The unit and limits saved are those shown at saving; where a label is blank (the window went
// offline) or no number, those of the last good reply. The extremes are the samples' own.
TEST_F(CaptureTest, TheRecordTakesWhatWasShownAtSaving) {
    EXPECT_THROW(FSession.表头({}, QString()), ConversionError); // nothing to fall back on
    FSession.记录应答({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")});
    FSession.记录应答({QStringLiteral("kgf"), QStringLiteral("2.55"), QStringLiteral("1.53")});
    FSession.记录应答({QString(), QStringLiteral("nan"), QString()});
    StartTest();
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
        const TestHeader header = FSession.表头(c.shown, QStringLiteral("now"));
        EXPECT_EQ(header.单位, QString::fromLatin1(c.unit));
        EXPECT_EQ(header.上限, c.upper);
        EXPECT_EQ(header.下限, c.lower);
        EXPECT_EQ(header.最大值, 12.0);
        EXPECT_EQ(header.最小值, -7.5);
        EXPECT_EQ(header.SID, 1);
        EXPECT_EQ(header.测试名称, Texts.名称);
        EXPECT_EQ(header.描述, Texts.描述);
        EXPECT_EQ(header.测试时间, QStringLiteral("now"));
    }
}

// Offline after the test, the labels are blank: Save still writes the test, with the unit and
// limits of the last normal reply.
TEST_F(CaptureTest, SavesAfterGoingOffline) {
    StartTest();
    FSession.记录应答({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")});
    Sample(QStringLiteral("1.50"));
    ASSERT_TRUE(FSession.结束());
    ASSERT_TRUE(FSession.保存(FDb, {}, When));
    EXPECT_EQ(FSession.状态(), TestState::Idle);
    EXPECT_EQ(Dump(),
              QStringLiteral("(1, 'Spring', 'B-7', '12 Dec 2026 20:28:50', 'N', 25.0, 15.0, 'd', "
                             "1.5, 1.5, None)\n1 1 0.0 1.50"));
}

// A save that fails half-way leaves the file as it was and the test as it was, Save enabled;
// while it writes, every click is refused.
TEST_F(CaptureTest, AFailedSaveKeepsTheTestForAnotherTry) {
    StartTest();
    for (int k = 0; k < 1000; ++k)
        Sample(QString::number(k % 50, 'f', 2));
    ASSERT_TRUE(FSession.暂停或继续());
    Sqlite3(Path(), QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 测试数据 WHEN NEW.PID = 500 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    const ShownTexts shown{QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")};
    int reports = 0;
    const SaveProgress whileSaving = [&](qint64, qint64) {
        ++reports;
        EXPECT_TRUE(FSession.保存中());
        EXPECT_EQ(FSession.按钮(), (TestButtons{QStringLiteral("Canel"), false, false,
                                                QStringLiteral("Continue"), false, false}));
        EXPECT_FALSE(FSession.取消());
        EXPECT_FALSE(FSession.暂停或继续());
        EXPECT_FALSE(FSession.保存(FDb, shown, When));
    };
    EXPECT_THROW(FSession.保存(FDb, shown, When, whileSaving), DatabaseError);
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(FSession.保存中());
    EXPECT_EQ(FSession.状态(), TestState::Paused);
    EXPECT_TRUE(FSession.按钮().保存);
    EXPECT_EQ(FSession.样本数(), 1000);
    EXPECT_EQ(Dump(), QString());

    Sqlite3(Path(), QStringLiteral("DROP TRIGGER t;"));
    ASSERT_TRUE(FSession.保存(FDb, shown, When));
    EXPECT_EQ(FSession.状态(), TestState::Idle);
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
    StartTest();
    const QString text = QStringLiteral("1.50");
    Sample(QStringLiteral("-2.00"));
    for (qsizetype k = 2; k < CaptureBuffers::容量; ++k)
        Sample(text);
    EXPECT_TRUE(FSession.运行中());
    EXPECT_EQ(full.count(), 0);
    Sample(QStringLiteral("3.00"));
    EXPECT_EQ(FSession.状态(), TestState::Stopped);
    ASSERT_EQ(full.count(), 1);
    EXPECT_TRUE(full.front().front().toString().contains(QStringLiteral("1000000 samples")));
    EXPECT_FALSE(FSession.采样(text, 25, 15));
    EXPECT_EQ(full.count(), 1);

    ASSERT_TRUE(FSession.保存(
        FDb, {QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")}, When));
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
    StartTest();
    for (const char* text : {"1,25", "-3,5", "10,125"})
        Sample(QString::fromLatin1(text));
    EXPECT_THROW(FSession.采样(QStringLiteral("1.25"), 25, 15), ConversionError);
    ASSERT_TRUE(FSession.结束());
    ASSERT_TRUE(FSession.保存(
        FDb, {QStringLiteral("N"), QStringLiteral("6,50"), QStringLiteral("-2,00")}, When));
    EXPECT_EQ(Dump(), QStringLiteral("(1, 'Spring', 'B-7', '12.12.26 20:28:50', 'N', 6.5, -2.0, "
                                     "'d', 10.125, -3.5, None)\n"
                                     "1 1 0,0 1,25\n1 2 0,2 -3,5\n1 3 0,4 10,125"));
}

} // namespace
} // namespace gauge
