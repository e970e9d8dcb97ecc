/*
 * Writes stored tests through TestDatabase's own save, the same way as SaveReadings, and runs
 * Python scripts against a database file.
 */
#include "stored_tests.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace gauge::testing {

void 保存读数(TestDatabase& 数据库, qint64 SID, double 上限, double 下限, const QStringList& 读数,
              const std::vector<float>& 秒, const QString& 单位) {
    TestHeader 表头;
    表头.SID = SID;
    表头.测试名称 = QStringLiteral("Test %1").arg(SID);
    表头.单位 = 单位;
    表头.上限 = 上限;
    表头.下限 = 下限;
    std::vector<float> 时间 = 秒;
    // Rows past the given `秒` get 0.2 s × their row index, counted from the first row.
    for (qsizetype k = static_cast<qsizetype>(时间.size()); k < 读数.size(); ++k)
        时间.push_back(0.2f * static_cast<float>(k));
    const std::vector<QString> 文本(读数.begin(), 读数.end());
    数据库.保存测试(表头, {时间, 文本});
}

void Python(const QString& path, const QString& code) {
    QProcess python;
    // The script gets a sqlite3 connection named `db` to argv[1] and ends with a commit, so its
    // writes stay in the file. The path is passed as an argument rather than pasted into the code.
    python.start(QStringLiteral(GAUGE_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n") +
                      code + QStringLiteral("\ndb.commit()\n"),
                  path});
    // The wait is up to 60 s. A failed ASSERT returns only from this helper; the calling test goes
    // on.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

} // namespace gauge::testing
