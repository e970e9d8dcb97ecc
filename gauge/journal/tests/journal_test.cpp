/*
 * Round-trip tests of the journal. JournalWriter writes a recording's header, samples and counts,
 * and ReadJournal and ParseJournal read them back. FindUnfinishedRecordings then offers the
 * journals left in a folder. The fixture gives each test its own temporary folder, a database path
 * inside it and a fresh journal path per call, so the journals of one test never meet those of
 * another. Truncated and altered byte copies show how much of a damaged journal is still read. The
 * search test mixes an orphan, a live writer, a foreign journal and a junk file to check what is
 * offered, skipped and refused.
 */
#include "journal/journal_reader.h"
#include "journal/journal_writer.h"
#include "journal/unfinished_recordings.h"
#include "testing/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace gauge::journal {
namespace {

class JournalTest : public ::testing::Test {
protected:
    // The database path the headers carry; FindUnfinishedRecordings compares it with each
    // journal's header.
    QString Database() const { return directory.filePath(QStringLiteral("db.mdb")); }
    // Each call makes a new unique name, so several writers in one test never share a file.
    QString NewPath() const {
        return directory.filePath(NewJournalFileName(QStringLiteral("db.mdb")));
    }
    // The em dash in Name and the line break in Batch check that non-ASCII text and newlines
    // survive a round trip; the start time carries milliseconds and a one-hour offset.
    RecordingHeader Header() const {
        RecordingHeader header;
        header.Database = Database();
        header.Name = QStringLiteral("Spring 7 — Los 3");
        header.Batch = QStringLiteral("B\n2");
        header.Description = QStringLiteral("after heat");
        header.Unit = QStringLiteral("N.m");
        header.UpperLimit = QStringLiteral("12.50");
        header.LowerLimit = QStringLiteral("-1.00");
        header.Origin.StartedAt =
            QDateTime(QDate(2026, 12, 13), QTime(7, 30, 1, 250), Qt::OffsetFromUTC, 3600);
        header.Origin.Station = QStringLiteral("bench-2");
        header.Origin.Operator = QStringLiteral("R. Keller");
        header.Origin.Program = QStringLiteral("torque meter 1.1.0");
        header.Origin.GaugeModel = QStringLiteral("HP-50");
        header.Origin.Gravity = QStringLiteral("9.80665");
        return header;
    }
    // Writes `count` samples (the reading text of sample k is "k.5") and closes the journal
    // without removing it, as a crash after the last sync leaves it.
    QString WriteJournal(int count) {
        const QString path = NewPath();
        JournalWriter writer(path, Header());
        for (int k = 1; k <= count; ++k) {
            // Sample k lies at 0.2 * (k - 1) seconds, so sample 1 is at 0 and sample 20 at 3.8.
            writer.Append(0.2 * (k - 1), QStringLiteral("%1.5").arg(k));
            // With 20 samples the flushes fall at 7 and 14, leaving samples 15-20 as the entry
            // written when the writer closes.
            if (k % 7 == 0)
                writer.Flush(); // several samples entries
        }
        // Read back as MissedPolls 3 and UnreadableReadings 2.
        writer.SetCounts(3, 2);
        return path;
    }

    QTemporaryDir directory;
};

TEST_F(JournalTest, WhatIsWrittenIsReadBackWhole) {
    const QString path = WriteJournal(20);

    const RecordingContents contents = ReadJournal(path);
    EXPECT_FALSE(contents.DamagedTail);
    const RecordingHeader expected = Header();
    EXPECT_EQ(contents.Header.Database, expected.Database);
    EXPECT_EQ(contents.Header.Name, expected.Name);
    EXPECT_EQ(contents.Header.Batch, expected.Batch);
    EXPECT_EQ(contents.Header.UpperLimit, expected.UpperLimit);
    // Origin is compared whole, so every origin field, the time offset included, must round-trip.
    EXPECT_EQ(contents.Header.Origin, expected.Origin);
    ASSERT_EQ(contents.Samples.size(), 20);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_DOUBLE_EQ(contents.Samples[k - 1].Seconds, 0.2 * (k - 1));
        EXPECT_EQ(contents.Samples[k - 1].Reading, QStringLiteral("%1.5").arg(k));
    }
    EXPECT_EQ(contents.MissedPolls, 3u);
    EXPECT_EQ(contents.UnreadableReadings, 2u);
}

TEST_F(JournalTest, AJournalCutShortIsReadUpToItsLastWholeEntry) {
    const QString path = WriteJournal(20);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // Entries: header, samples 1-7, 8-14, 15-20, counts (17 bytes with its frame).
    // A cut at an entry's end is no damage: that is where a sync may have stopped.
    struct Cut {
        int bytes;
        qsizetype samples;
        bool damaged;
    };
    // Cutting 1 byte breaks the counts entry (damaged, all 20 samples); cutting 17 removes it
    // exactly (undamaged); cutting 18 or 40 reaches into the entry of samples 15-20, so only 14
    // remain.
    for (const Cut cut :
         {Cut{1, 20, true}, Cut{17, 20, false}, Cut{18, 14, true}, Cut{40, 14, true}}) {
        SCOPED_TRACE(cut.bytes);
        const RecordingContents contents = ParseJournal(whole.left(whole.size() - cut.bytes));
        EXPECT_EQ(contents.DamagedTail, cut.damaged);
        ASSERT_EQ(contents.Samples.size(), cut.samples);
        // The last sample read is always the last one of a whole entry.
        EXPECT_EQ(contents.Samples.back().Reading, QStringLiteral("%1.5").arg(cut.samples));
    }

    QByteArray flipped = whole;
    // Thirty bytes from the end lies 13 bytes before the 17-byte counts entry, inside the entry of
    // samples 15-20, so reading stops before it with 14 samples.
    flipped[flipped.size() - 30] = static_cast<char>(flipped[flipped.size() - 30] ^ 0x40);
    const RecordingContents damaged = ParseJournal(flipped);
    EXPECT_TRUE(damaged.DamagedTail);
    EXPECT_EQ(damaged.Samples.size(), 14);
}

TEST_F(JournalTest, OnlyJournalsOfThisDatabaseThatNoProgramHoldsAreOffered) {
    const QString orphan = WriteJournal(5);
    // The writer stays alive and keeps its journal locked, so the search skips it without listing
    // it as refused.
    JournalWriter running(NewPath(), Header()); // another program's live recording
    running.Append(0.0, QStringLiteral("1"));
    running.Flush();

    RecordingHeader foreign = Header();
    foreign.Database = QStringLiteral("/elsewhere/db.mdb");
    // The writer below is closed at once, leaving a journal that names another database.
    const QString foreignPath = NewPath();
    { JournalWriter other(foreignPath, foreign); }

    const QString junk = directory.filePath(QStringLiteral("db.mdb.recording-junk.journal"));
    QFile junkFile(junk);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    // Its name matches the journal pattern but its contents fail to read, so it is refused with
    // the read error as reason.
    junkFile.write("PK\x03\x04 not a journal at all");
    junkFile.close();

    UnfinishedSearch search =
        FindUnfinishedRecordings(directory.path(), QStringLiteral("db.mdb"), Database());
    ASSERT_EQ(search.Recordings.size(), 1u);
    EXPECT_EQ(search.Recordings[0]->Path(), orphan);
    EXPECT_EQ(search.Recordings[0]->Contents().Samples.size(), 5);
    ASSERT_EQ(search.Refused.size(), 2u);
    QStringList refused;
    for (const RefusedJournal& journal : search.Refused)
        refused << journal.Path;
    EXPECT_TRUE(refused.contains(foreignPath));
    EXPECT_TRUE(refused.contains(junk));

    // While offered, the journal is ours: a second search does not offer it again.
    EXPECT_TRUE(FindUnfinishedRecordings(directory.path(), QStringLiteral("db.mdb"), Database())
                    .Recordings.empty());
    // The second search could not lock the journal because this recording keeps its locked
    // descriptor open; Remove unlinks the file and lets the lock go.
    search.Recordings[0]->Remove();
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_TRUE(QFile::exists(foreignPath)); // refused journals stay where they are
}

TEST_F(JournalTest, FlushesReportWhatIsOnDiskAndRemoveLeavesNothing) {
    const QString path = NewPath();
    std::atomic<std::int64_t> reported{0};
    {
        JournalWriter writer(path, Header());
        // The listener receives the number of samples on disk after each flush.
        writer.SetFlushListener([&](std::int64_t samples) { reported = samples; });
        for (int k = 1; k <= 3; ++k)
            writer.Append(0.2 * (k - 1), QStringLiteral("0"));
        RecordingHeader later = Header();
        later.Unit = QStringLiteral("kg.cm"); // known at the first reply
        // The header can still change after samples are appended; the next flush writes it along
        // with them.
        writer.UpdateHeader(later);
        writer.Flush();
        EXPECT_EQ(ReadJournal(path).Header.Unit, QStringLiteral("kg.cm"));
        EXPECT_EQ(reported.load(), 3);
        EXPECT_EQ(ReadJournal(path).Samples.size(), 3);
        writer.Remove();
        EXPECT_FALSE(QFile::exists(path));
    }
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // An empty file already at the path is enough to make the writer refuse.
    EXPECT_THROW(JournalWriter(path, Header()), JournalError) << "a journal is never overwritten";
}

} // namespace
} // namespace gauge::journal
