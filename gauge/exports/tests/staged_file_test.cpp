// The file an export writes before it is complete: a ".partial" beside the destination, locked
// while it is written; what a crashed export left is removed, what a running one writes is not.
// The locks are taken and tried by flock(1), a program of its own.
#include "export_test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::FilesIn;
using testing::RunProgram;

void Write(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left behind");
}

TEST(StagedFile, IsALockedPartialFileAndRemovesOnlyUnlockedOnesLeftBehind) {
    ExportFixture fixture;
    fixture.SaveLong(1, 3000);
    const QString abandoned = QStringLiteral(".a.csv.Ab12Cd.partial");
    const QString running = QStringLiteral(".a.csv.Ef34Gh.partial");
    const QString otherFile = QStringLiteral(".b.csv.Ij56Kl.partial");
    for (const QString& name : {abandoned, running, otherFile})
        Write(fixture.Path(name));

    // Another export still writing its staged file holds its lock.
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("--exclusive"), fixture.Path(running), QStringLiteral("--command"),
                  QStringLiteral("echo locked; read line")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readAllStandardOutput(), QByteArray("locked\n"));

    const QRegularExpression staged(QStringLiteral("^\\.a\\.csv\\.\\w{6}\\.partial$"));
    QStringList seen;
    int lockedWhileWritten = -1;
    ExportMeasurement(fixture.For(1, fixture.Job(ExportFormat::Csv, QStringLiteral("a.csv"))),
                      [&](qint64, qint64) {
                          if (!seen.isEmpty())
                              return;
                          seen = FilesIn(fixture.Path(QString())).filter(staged);
                          seen.removeAll(running);
                          if (seen.size() == 1)
                              lockedWhileWritten =
                                  RunProgram(QStringLiteral("flock"),
                                             {QStringLiteral("--nonblock"), fixture.Path(seen[0]),
                                              QStringLiteral("true")})
                                      .ExitCode;
                      });
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(60000));

    ASSERT_EQ(seen.size(), 1) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(lockedWhileWritten, 1) << "flock(1) got the lock of the file being written";
    EXPECT_EQ(FilesIn(fixture.Path(QString())),
              (QStringList{running, otherFile, QStringLiteral("a.csv"), QStringLiteral("db.mdb")}));
}

} // namespace
} // namespace gauge::exports
