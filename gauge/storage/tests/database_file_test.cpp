// "db.mdb" itself: created when missing, used as it is when present (with our own tables added),
// refused with a clear message when it is something else; the texts stored under the user's
// locale.
#include "storage_fixture.h"
#include "testing/programs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace gauge::testing {
namespace {

using DatabaseFileTest = StorageTest;

const QString TablesAndColumns =
    QStringLiteral("for r in db.execute(\"SELECT name FROM sqlite_master WHERE type='table' "
                   "ORDER BY name\"): print(r[0], [c[1] for c in db.execute('PRAGMA "
                   "table_info(' + r[0] + ')')])");
const QString OurTables = QStringLiteral(
    "gauge_audit ['audit_id', 'at', 'action', 'station', 'operator', 'record_id', 'sid', 'name', "
    "'batch', 'saved_at', 'unit', 'upper_limit', 'lower_limit', 'description', 'max', 'min', "
    "'samples']\n"
    "gauge_measurement ['record_id', 'sid', 'missed_polls', 'unreadable_readings', "
    "'gauge_model', 'gauge_unit', 'gravity', 'station', 'operator', 'program', 'started_at', "
    "'ended_at', 'recovered']\ngauge_schema ['version']\nsqlite_sequence ['name', 'seq']\n");

TEST_F(DatabaseFileTest, CreatesBothTablesAndOursWhenTheFileIsMissing) {
    Open();
    EXPECT_EQ(PythonSqlite(Path(), TablesAndColumns),
              OurTables + QStringLiteral("测试列表 ['SID', '测试名称', '测试批次', '测试时间', "
                                         "'单位', '上限', '下限', '描述', '最大值', '最小值', "
                                         "'规格']\n"
                                         "测试数据 ['SID', 'PID', '测试时间', '测试数据']"));
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral("print(*db.execute('SELECT version FROM "
                                                  "gauge_schema').fetchall())")),
              QStringLiteral("(3,)"));
}

// A file made elsewhere, with its data rows' SID held as text, is read and written as it is:
// its schema stays, its rows stay, and the filter still tells 12 from 120.
TEST_F(DatabaseFileTest, UsesAnExistingFileAsItIs) {
    const QString schema = QStringLiteral(
        "CREATE TABLE 测试列表 (SID INTEGER, 测试名称 TEXT, 测试批次 TEXT, 测试时间 TEXT, "
        "单位 TEXT, 上限 REAL, 下限 REAL, 描述 TEXT, 最大值 REAL, 最小值 REAL, 规格 TEXT);\n"
        "CREATE TABLE 测试数据 (SID TEXT, PID INTEGER, 测试时间 TEXT, 测试数据 TEXT);");
    Sqlite3(Path(), schema + QStringLiteral(R"(
INSERT INTO 测试列表 VALUES (12, 'old', 'b', '1/2/03 4:05:06', 'kgf', 3, 1, 'd', 2.5, -1, 'M8');
INSERT INTO 测试列表 VALUES (120, 'older', 'b', '1/2/03 4:05:07', 'kgf', 3, 1, 'd', 1, 0, NULL);
INSERT INTO 测试数据 VALUES ('12', 1, '0.0', '2.5'), ('12', 2, '0.2', '-1.0'), ('120', 1, '0.0', '1.0');
)"));
    storage::MeasurementDatabase& db = Open();
    EXPECT_EQ(db.LastSid(), 120);
    EXPECT_EQ(db.SampleCount(12), 2);
    EXPECT_EQ(db.ReadHeader(12)->Unit, QStringLiteral("kgf"));
    SaveMeasurements({121}, 3);
    db.Delete(120);

    EXPECT_EQ(Sqlite3(Path(), QStringLiteral(".schema 测试列表\n.schema 测试数据"))
                  .remove(QLatin1Char('\n')),
              QString(schema).remove(QLatin1Char('\n')));
    EXPECT_EQ(
        PythonSqlite(Path(),
                     QStringLiteral("print(*db.execute('SELECT SID, 测试名称, 规格 FROM 测试列表 "
                                    "ORDER BY rowid').fetchall())\n"
                                    "print(*db.execute('SELECT SID, PID, 测试数据 FROM 测试数据 "
                                    "WHERE SID=12 ORDER BY rowid').fetchall())\n"
                                    "print(db.execute('SELECT count(*) FROM 测试数据 WHERE "
                                    "SID=121').fetchone()[0])")),
        QStringLiteral("(12, 'old', 'M8') (121, 'Spring 121', None)\n"
                       "('12', 1, '2.5') ('12', 2, '-1.0')\n3"));
}

// A file that holds the original tables but not ours gets ours on opening, once: its own rows
// and schema stay, and a save then keeps the test's counts in our table. A step the file has
// had is not run again.
TEST_F(DatabaseFileTest, AnOldFileGetsOurTablesAdded) {
    const QString original = QStringLiteral(
        "CREATE TABLE 测试列表 (SID INTEGER, 测试名称 TEXT, 测试批次 TEXT, 测试时间 TEXT, "
        "单位 TEXT, 上限 REAL, 下限 REAL, 描述 TEXT, 最大值 REAL, 最小值 REAL, 规格 TEXT);\n"
        "CREATE TABLE 测试数据 (SID INTEGER, PID INTEGER, 测试时间 TEXT, 测试数据 TEXT);");
    Sqlite3(Path(), original + QStringLiteral(R"(
INSERT INTO 测试列表 VALUES (7, 'old', 'b', '1/2/03 4:05:06', 'N', 3, 1, 'd', 2.5, -1, NULL);
INSERT INTO 测试数据 VALUES (7, 1, '0.0', '2.5'), (7, 2, '0.2', '-1.0');
)"));
    const QString rows = QStringLiteral(
        "print(*db.execute('SELECT SID, 测试名称 FROM 测试列表 ORDER BY rowid').fetchall(), "
        "*db.execute('SELECT record_id, sid, missed_polls, unreadable_readings, recovered FROM "
        "gauge_measurement').fetchall(), "
        "*db.execute('SELECT * FROM gauge_schema').fetchall())");
    Open();
    EXPECT_EQ(PythonSqlite(Path(), TablesAndColumns).left(OurTables.size()), OurTables);
    EXPECT_EQ(PythonSqlite(Path(), rows), QStringLiteral("(7, 'old') (3,)"));
    FDb->Save({MadeUpHeader(8), MadeUpSamples(2).View(), {3, 4}});
    FDb.reset();
    Open();
    EXPECT_EQ(PythonSqlite(Path(), rows),
              QStringLiteral("(7, 'old') (8, 'Spring 8') (1, 8, 3, 4, 0) (3,)"));
    EXPECT_EQ(Sqlite3(Path(), QStringLiteral(".schema 测试列表\n.schema 测试数据"))
                  .remove(QLatin1Char('\n')),
              QString(original).remove(QLatin1Char('\n')));

    // At version 3 already, no step is run again, even without its table.
    QTemporaryDir dir;
    const QString stepped = dir.filePath(QStringLiteral("db.mdb"));
    Sqlite3(stepped, original + QStringLiteral("CREATE TABLE gauge_schema (version INTEGER NOT "
                                               "NULL); INSERT INTO gauge_schema VALUES (3);"));
    { storage::MeasurementDatabase db(stepped, QLocale(QLocale::C)); }
    EXPECT_EQ(PythonSqlite(stepped, QStringLiteral("print(db.execute(\"SELECT count(*) FROM "
                                                   "sqlite_master WHERE name = "
                                                   "'gauge_measurement'\").fetchone()[0])")),
              QStringLiteral("0"));
}

TEST_F(DatabaseFileTest, RefusesWhatIsNoDatabaseWithAClearMessage) {
    const QString garbage = FDir.filePath(QStringLiteral("garbage.mdb"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString nowhere = FDir.filePath(QStringLiteral("missing/db.mdb"));
    for (const QString& path : {garbage, nowhere}) {
        SCOPED_TRACE(path.toStdString());
        try {
            storage::MeasurementDatabase db(path);
            ADD_FAILURE() << "opened";
        } catch (const storage::DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos)
                << error.what();
        }
    }
    // A refused file is left as it was, and later files open normally.
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(4096, 'x'));
    Open();
}

// Elapsed times as "0.0" in the locale; the time of saving as its short date and long time,
// without the time zone.
TEST_F(DatabaseFileTest, StoresTextsInTheUsersLocale) {
    const QDateTime when(QDate(2026, 12, 12), QTime(20, 28, 50));
    struct Case {
        QLocale locale;
        const char* saved;
        const char* elapsed;
    };
    const Case cases[] = {
        {QLocale(QLocale::C), "12 Dec 2026 20:28:50", "13999.8"},
        {QLocale(QLocale::German, QLocale::Germany), "12.12.26 20:28:50", "13999,8"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/12/26 8:28:50 PM", "13999.8"},
        {QLocale(QLocale::Chinese, QLocale::China), "2026/12/12 20:28:50", "13999.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QTemporaryDir dir;
        storage::MeasurementDatabase db(dir.filePath(QStringLiteral("db.mdb")), c.locale);
        EXPECT_EQ(db.SavedAtText(when), QString::fromUtf8(c.saved));
        EXPECT_EQ(db.ElapsedTimeText(static_cast<float>(0.2 * 69999)),
                  QString::fromUtf8(c.elapsed));
        EXPECT_EQ(db.ElapsedTimeText(0.0f), c.locale.toString(0.0, 'f', 1));
    }
    // A zone in brackets goes with its brackets.
    QTemporaryDir dir;
    const storage::MeasurementDatabase persian(dir.filePath(QStringLiteral("db.mdb")),
                                               QLocale(QLocale::Persian, QLocale::Iran));
    EXPECT_FALSE(persian.SavedAtText(when).contains(QLatin1Char('(')));
}

} // namespace
} // namespace gauge::testing

namespace gauge::testing {
namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Refusal(const QString& path) {
    try {
        storage::MeasurementDatabase db(path, QLocale(QLocale::C));
    } catch (const storage::DatabaseError& error) {
        return error.what();
    }
    return "opened";
}

// Another program's SQLite file named db.mdb is refused, with its tables named, and not
// changed by a single byte.
TEST_F(DatabaseFileTest, AnotherProgramsFileIsRefusedAndLeftByteForByte) {
    Sqlite3(Path(), QStringLiteral("CREATE TABLE customers (id INTEGER, name TEXT);"
                                   "INSERT INTO customers VALUES (1, 'Ada');"));
    const QByteArray before = Bytes(Path());
    const std::string refusal = Refusal(Path());
    EXPECT_NE(refusal.find("not a test database"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("customers"), std::string::npos) << refusal;
    EXPECT_EQ(Bytes(Path()), before);
}

// A test database that lacks a column of the list and the samples table is completed after a
// backup copy of it as it was; its tests stay.
TEST_F(DatabaseFileTest, AnOlderFileLackingAColumnIsCompletedAfterABackup) {
    Sqlite3(Path(),
            QStringLiteral(
                "CREATE TABLE 测试列表 (SID INTEGER, 测试名称 TEXT, 测试批次 TEXT, "
                "测试时间 TEXT, 单位 TEXT, 上限 REAL, 下限 REAL, 描述 TEXT, 最大值 REAL, "
                "最小值 REAL);"
                "INSERT INTO 测试列表 VALUES (3, 'old', 'b', 't', 'N', 2, 1, 'd', 1.5, 1);"));
    const QByteArray before = Bytes(Path());
    Open();
    const QStringList backups =
        QDir(FDir.path()).entryList({QStringLiteral("db.mdb.bak-*")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^db\\.mdb\\.bak-\\d{8}-\\d{6}$"))
                    .match(backups[0])
                    .hasMatch())
        << backups[0].toStdString();
    EXPECT_EQ(Bytes(FDir.filePath(backups[0])), before);
    FDb->Save({MadeUpHeader(4), MadeUpSamples(2).View()});
    EXPECT_EQ(
        PythonSqlite(Path(),
                     QStringLiteral("print(*db.execute('SELECT SID, 测试名称, 规格 FROM 测试列表 "
                                    "ORDER BY rowid').fetchall(), db.execute('SELECT "
                                    "count(*) FROM 测试数据 WHERE SID=4').fetchone()[0])")),
        QStringLiteral("(3, 'old', None) (4, 'Spring 4', None) 2"));
}

// A file another program holds locked is said to be in use, not "not a test database".
TEST_F(DatabaseFileTest, AFileLockedByAnotherProgramIsSaidToBeInUse) {
    Open();
    FDb.reset();
    QProcess holder;
    holder.start(PythonProgram(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\n"
                                 "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "db.execute('BEGIN EXCLUSIVE')\n"
                                 "print('locked', flush=True)\n"
                                 "sys.stdin.read()"),
                  Path()});
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    const std::string refusal = Refusal(Path());
    holder.closeWriteChannel();
    holder.waitForFinished(60000);
    EXPECT_NE(refusal.find("in use by another program"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("not a test database"), std::string::npos) << refusal;
    Open();
}

} // namespace
} // namespace gauge::testing
