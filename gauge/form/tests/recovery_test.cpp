// A recording that ended without Save: killed or ended by a signal in a real process, or a
// journal left behind, is offered at the next start, saved as a recovered test or discarded.
#include "journal/journal_writer.h"
#include "journal/unfinished_recordings.h"
#include "main_form_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

namespace gauge::testing {
namespace {

// Readers for what a recording left on disk: the journal files next to the database, and the tests
// the database ended up with.
class RecoveryTest : public MainFormTest {
protected:
    QStringList Journals() const {
        // Matches every journal named after db.mdb in the test directory, so a count of one means
        // a single unfinished recording is waiting.
        return QDir(directory.path())
            .entryList({QStringLiteral("db.mdb.recording-*.journal")}, QDir::Files);
    }
    // What the database holds of its tests: per test the SID, the name, the sample count,
    // whether its PIDs run 1, 2, 3... in order, and whether it is marked recovered.
    QString Stored() const {
        // Prints one line per test with its fields separated by spaces, so a name containing a
        // space spans two fields.
        return Python(QStringLiteral(
            "for sid, name in db.execute('SELECT SID, 测试名称 FROM 测试列表'):\n"
            "    pids = [r[0] for r in db.execute('SELECT PID FROM 测试数据 WHERE SID=? ORDER "
            "BY rowid', (sid,))]\n"
            "    rec = db.execute('SELECT recovered, operator FROM gauge_measurement WHERE "
            "sid=?', (sid,)).fetchone()\n"
            "    print(sid, name, len(pids), pids == list(range(1, len(pids) + 1)), *rec)"));
    }
};

TEST_F(RecoveryTest, AJournalLeftBehindIsSavedAsARecoveredTestOrDiscarded) {
    // Save runs first and Discard second, each on a fresh journal, so after the loop the database
    // holds only the saved test, as SID 1.
    for (const auto answer : {QMessageBox::Save, QMessageBox::Discard}) {
        SCOPED_TRACE(answer);
        {
            journal::RecordingHeader header;
            header.Database = QFileInfo(DatabasePath()).absoluteFilePath();
            header.Name = QStringLiteral("Left");
            header.Batch = QStringLiteral("B-1");
            header.Description = QStringLiteral("d");
            header.Unit = QStringLiteral("N.m");
            header.UpperLimit = QStringLiteral("5.00");
            header.LowerLimit = QStringLiteral("1.00");
            header.Origin.Operator = QStringLiteral("R. K.");
            // The writer's scope ends before Open, so the journal is no longer being written when
            // the form looks for it.
            journal::JournalWriter writer(
                directory.filePath(journal::NewJournalFileName(QStringLiteral("db.mdb"))), header);
            // Five samples 0.2 s apart, reading 1.25 up to 5.25; these give the maximum 5.25 and
            // minimum 1.25 expected below.
            for (int k = 1; k <= 5; ++k)
                writer.Append(0.2 * (k - 1), QStringLiteral("%1.25").arg(k));
        }
        Open();
        // Cleared after Open, so the single box counted below is the offer itself.
        boxes.Reset();
        boxes.answer = [&](const ui::MessageBoxRequest&) { return answer; };
        form->OfferUnfinishedRecordings();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].request.Text.contains(QStringLiteral("\"Left\"")));
        EXPECT_TRUE(Journals().isEmpty()) << "saved or discarded, the journal goes";
        form.reset();
    }
    // Only the Save pass left a test: 5 samples, PIDs in order, recovered flag 1 and the header's
    // operator.
    EXPECT_EQ(Stored(), QStringLiteral("1 Left 5 True 1 R. K."));
    EXPECT_EQ(Python(QStringLiteral("print(*db.execute('SELECT 单位, 上限, 下限, 最大值, 最小值 "
                                    "FROM 测试列表').fetchone(), *db.execute('SELECT action FROM "
                                    "gauge_audit').fetchone())")),
              QStringLiteral("N.m 5.0 1.0 5.25 1.25 recover"));
}

// The child reports each sync of its journal; whatever it reported before it died is saved at
// the next start, in order, numbered from 1.
TEST_F(RecoveryTest, ARecordingKilledOrEndedBySignalIsOfferedAtTheNextStart) {
    // SIGKILL ends the child without letting it react, while SIGTERM reaches its
    // TerminationSignals handler, which leaves the event loop with 128 plus the signal number.
    for (const int signalNumber : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(GAUGE_RECORDING_CHILD), {DatabasePath()});
        qint64 reported = 0;
        QByteArray pending;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                pending += child.readAllStandardOutput();
                // Output may arrive in pieces, so bytes wait in pending until a newline completes
                // a line, and each whole line is dropped once read. For "journal 12\n", end is 10
                // and mid(8, 2) gives 12.
                for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
                    if (pending.startsWith("journal "))
                        reported = pending.mid(8, end - 8).toLongLong();
                // Waiting also ends if the child dies early, so the next assertion fails at once
                // instead of after the full minute.
                return reported >= 10 || child.state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_GE(reported, 10) << "the child records";
        ::kill(static_cast<pid_t>(child.processId()), signalNumber);
        ASSERT_TRUE(child.waitForFinished(60000));
        if (signalNumber == SIGTERM) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "ended in order";
            EXPECT_EQ(child.exitCode(), 128 + SIGTERM);
        }
        ASSERT_EQ(Journals().size(), 1);

        Open();
        boxes.Reset();
        boxes.answer = [](const ui::MessageBoxRequest&) { return QMessageBox::Save; };
        form->OfferUnfinishedRecordings();
        EXPECT_TRUE(Journals().isEmpty());
        const QStringList stored = Stored().split(QLatin1Char('\n'));
        ASSERT_FALSE(stored.isEmpty());
        const QStringList last = stored.back().split(QLatin1Char(' '));
        // The name "Spring 5N" and the operator "R. K." each split into two fields, so a complete
        // line has eight.
        ASSERT_GE(last.size(), 7) << stored.back().toStdString();
        EXPECT_EQ(last[1] + QLatin1Char(' ') + last[2], QStringLiteral("Spring 5N"));
        // The child reports a count only after that sync, so at least that many samples are on
        // disk. More may have been synced before the signal arrived.
        EXPECT_GE(last[3].toLongLong(), reported);
        EXPECT_EQ(last[4], QStringLiteral("True")) << "PIDs from 1, in order";
        EXPECT_EQ(last[5], QStringLiteral("1")) << "marked as recovered";
        form.reset();
    }
}

} // namespace
} // namespace gauge::testing
