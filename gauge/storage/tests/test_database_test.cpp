// The test database read back by Python's sqlite3, not by our own code.
#include "test_database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gauge {
namespace {

// Runs a Python snippet with `db` bound to the database file; returns what it prints.
QString Python(const QString& path, const QString& code) {
    QProcess python;
    python.start(QStringLiteral(GAUGE_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n") + code,
                  path});
    // A timeout or a nonzero exit fails the test, but whatever was printed is still returned.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(TestDatabase, SavesATestWholeAndReadsItBackInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    const QLocale c(QLocale::C);
    {
        // The surrounding braces end db's life before Python opens the same file below.
        TestDatabase db(path, c);
        EXPECT_FALSE(db.最后SID().has_value());
        TestHeader header;
        header.SID = 1;
        header.测试名称 = QStringLiteral("Spring 5N");
        header.测试批次 = QStringLiteral("B-01");
        header.单位 = QStringLiteral("N");
        header.上限 = 6;
        header.下限 = 4;
        const float times[] = {0.0f, 0.2f, 0.4f};
        const QString readings[] = {QStringLiteral("5.000"), QStringLiteral("-7.000"),
                                    QStringLiteral("3.000")};
        // The two arrays become the three captured samples, paired by position.
        db.保存测试(header, {times, readings});
        EXPECT_EQ(db.最后SID(), 1);
        // Three samples are saved under SID 1.
        EXPECT_EQ(db.样本数(1), 3);
    }
    // Ordered by PID, the samples read back numbered 1 to 3, with their times and the readings'
    // text unchanged.
    EXPECT_EQ(
        Python(path, QStringLiteral("for r in db.execute('SELECT SID, PID, 测试时间, 测试数据 FROM "
                                    "测试数据 WHERE SID=1 ORDER BY PID'): print(*r)")),
        QStringLiteral("1 1 0.0 5.000\n1 2 0.2 -7.000\n1 3 0.4 3.000"));
}

} // namespace
} // namespace gauge
