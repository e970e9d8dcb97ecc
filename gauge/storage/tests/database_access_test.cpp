/*
 * Checks that the write probe answers "writable" for a file it may write and otherwise names the
 * read-only file, folder or disk. Each case builds its own folder under a temporary root, creates
 * the file if the case needs one, and sets the file and folder permissions. It then runs the probe
 * through Probe and checks the start and end of the probe's one-line answer. Folder permissions
 * are restored after each case so that the temporary root can be removed.
 */
#include "storage/database_access.h"
#include "testing/programs.h"
#include "testing/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace gauge::storage {
namespace {

// Root may write anything, so the probe runs as nobody, or inside a mount namespace where the
// folder is mounted read-only.
QString Probe(const QString& path, bool readOnlyMount = false) {
    const QString probe = QStringLiteral(GAUGE_WRITE_PROBE);
    testing::ProgramRun run;
    if (readOnlyMount) {
        const QString folder = QFileInfo(path).absolutePath();
        // In a new mount namespace the folder is bind-mounted onto itself read-only, and exec
        // replaces the shell with the probe. "sh" fills $0, so $1, $2 and $3 are the folder, the
        // probe and the path. The mount ends with the process.
        run = testing::RunProgram(
            QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount --bind -o ro \"$1\" \"$1\" && exec \"$2\" \"$3\""),
             QStringLiteral("sh"), folder, probe, path});
    } else if (::geteuid() == 0) {
        // Permission bits do not stop root from writing, so under root the probe runs as nobody.
        run = testing::RunProgram(
            QStringLiteral("runuser"),
            {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), probe, path});
    } else {
        run = testing::RunProgram(probe, {path});
    }
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return run.Out.trimmed();
}

TEST(DatabaseAccessTest, AReadOnlyFileFolderOrDiskIsNamedBeforeAnythingIsRecorded) {
    QTemporaryDir root;
    // Others may read and enter the root, so that nobody can reach the case folders.
    ASSERT_TRUE(QFile::setPermissions(
        root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadOther | QFileDevice::ExeOther));
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    struct Case {
        const char* name;
        bool fileExists;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
        bool readOnlyMount;
        const char* expected; // the start of the answer
    };
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadOther;
    // Each case's folder is named after the case, so an answer that contains the case name shows
    // that the right place was named.
    const Case cases[] = {
        {"writable", true, everyone, everyone, false, "writable"},
        {"new-file", false, {}, everyone, false, "writable"},
        {"read-only-file", true, readable, everyone, false, "the file \""},
        {"read-only-folder", true, everyone,
         readable | QFileDevice::ExeOther | QFileDevice::ExeOwner, false, "the folder \""},
        {"read-only-disk", true, everyone, everyone, true, "the disk holding the file \""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString folder = root.filePath(QString::fromLatin1(test.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("db.mdb"));
        if (test.fileExists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_TRUE(QFile::setPermissions(path, test.file));
        }
        // Folder permissions are set only after the file exists, because a read-only folder would
        // refuse to create it. The read-only folder case keeps its search bits so the file can
        // still be reached.
        ASSERT_TRUE(QFile::setPermissions(folder, test.folder));
        const QString answer = Probe(path, test.readOnlyMount);
        EXPECT_TRUE(answer.startsWith(QString::fromLatin1(test.expected))) << answer.toStdString();
        if (answer != QStringLiteral("writable")) {
            EXPECT_TRUE(answer.contains(test.name)) << "names the place: " << answer.toStdString();
            EXPECT_TRUE(answer.endsWith(QStringLiteral("read-only"))) << answer.toStdString();
        }
        // Restoring write access lets the temporary root delete this folder.
        QFile::setPermissions(folder, everyone);
    }
}

} // namespace
} // namespace gauge::storage
