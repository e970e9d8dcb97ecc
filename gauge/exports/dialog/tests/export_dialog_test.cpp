// The export dialog on the offscreen platform: its defaults, the window's sequence done twice,
// the file it proposes, errors in its own words, the file chooser, the question before replacing
// a file, a long test name, and Cancel during a long export. Files are read back by Python.
#include "exports/dialog/export_dialog.h"
#include "exports/tests/export_test_support.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::FilesIn;
using testing::Python;
using testing::StoredMeasurement;

// The settings of each test program in a folder of its own: the dialog remembers the last folder
// exported to.
class IsolatedSettings : public ::testing::Environment {
public:
    // Points XDG_CONFIG_HOME at a temporary folder before the first test runs, so QSettings writes
    // the remembered export folder there and no test sees a folder from another run or from the
    // user.
    void SetUp() override {
        ASSERT_TRUE(FFolder.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FFolder.path()));
    }

private:
    // The environment lives until the program ends, so this folder is removed only after every
    // test has run.
    QTemporaryDir FFolder;
};

// Registering during static initialisation gives ownership to gtest, which calls SetUp before any
// test; nothing reads the pointer afterwards.
[[maybe_unused]] const ::testing::Environment* const Settings =
    ::testing::AddGlobalTestEnvironment(new IsolatedSettings);

// Searches every descendant by object name. A missing widget records a failure that names it, but
// the test goes on and the caller still receives null.
template <typename T> T* Find(const QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QString Message(const ExportDialog& dialog) {
    return Find<QLabel>(dialog, "messageLabel")->text();
}

// Relies on the format list showing ExportFormats in table order, so a table index is also a list
// row. A format missing from the table selects nothing.
void ChooseFormat(const ExportDialog& dialog, ExportFormat format) {
    const auto formats = ExportFormats();
    for (std::size_t row = 0; row < formats.size(); ++row) {
        if (formats[row].Format == format)
            Find<QListWidget>(dialog, "formatList")->setCurrentRow(int(row));
    }
}

// Clicks Export and waits until the export has ended.
void ExportAndWait(ExportDialog& dialog) {
    Find<QPushButton>(dialog, "exportButton")->click();
    // qWaitFor keeps the event loop running while it waits, so queued signals from the export
    // thread can reach the dialog. Two minutes is only a ceiling for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsExporting(); }, 120000));
}

// What the window does for each export.
void Prepare(ExportDialog& dialog, ExportFixture& fixture, const StoredMeasurement& test) {
    // Only the test's SID is used here; its other fields matter only to what the fixture stored.
    dialog.SetSubject(SubjectOf(fixture.Db(), test.SID));
}

TEST(ExportDialog, StartsWithTheDesignSettings) {
    ExportDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("QExport4Dialog1"));
    const QListWidget* formats = Find<QListWidget>(dialog, "formatList");
    EXPECT_EQ(formats->count(), int(ExportFormats().size()));
    // The format selected at start is the Excel workbook, the first entry of the format table.
    EXPECT_EQ(formats->currentItem()->text(), QStringLiteral("Excel workbook"));
    const QListWidget* columns = Find<QListWidget>(dialog, "columnList");
    // An assert rather than an expect, so the loop below never indexes past a shorter list.
    ASSERT_EQ(columns->count(), 3);
    const QStringList titles{QStringLiteral("PID"), QStringLiteral("Test time"),
                             QStringLiteral("Test data")};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(columns->item(row)->text(), titles[row]);
        EXPECT_EQ(columns->item(row)->checkState(), Qt::Checked);
    }
    const struct {
        const char* name;
        QString text;
    } texts[] = {
        {"decimalSeparatorEdit", QStringLiteral(".")},
        {"thousandSeparatorEdit", QStringLiteral(",")},
        {"dateSeparatorEdit", QStringLiteral("/")},
        {"timeSeparatorEdit", QStringLiteral(":")},
        {"booleanTrueEdit", QStringLiteral("true")},
        {"booleanFalseEdit", QStringLiteral("false")},
        {"integerFormatEdit", QStringLiteral("#,###,##0")},
        {"floatFormatEdit", QStringLiteral("#,###,##0.00")},
        {"dateFormatEdit", QStringLiteral("yyyy/M/d")},
        {"timeFormatEdit", QStringLiteral("h:mm")},
        {"dateTimeFormatEdit", QStringLiteral("yyyy/M/d h:mm")},
        {"currencyFormatEdit", QStringLiteral("¥#,###,##0.00")},
        {"csvSeparatorEdit", QStringLiteral(",")},
        {"xlsxFooterEdit", QStringLiteral("Page &P of &N")},
        {"xlsxFontEdit", QStringLiteral("Calibri")},
        {"tableNameEdit", QStringLiteral("EXPORT_TABLE")},
        {"documentFontEdit", QStringLiteral("Arial")},
    };
    for (const auto& t : texts)
        EXPECT_EQ(Find<QLineEdit>(dialog, t.name)->text(), t.text) << t.name;
    const struct {
        const char* name;
        double value;
    } numbers[] = {{"xlsxRowHeightSpin", 12.75},
                   {"leftMarginSpin", 1.17},
                   {"rightMarginSpin", 0.57},
                   {"topMarginSpin", 0.78},
                   {"bottomMarginSpin", 0.78}};
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(dialog, n.name)->value(), n.value) << n.name;
    // The two font sizes are plain spin boxes, unlike the fractional row height and margins
    // checked above.
    EXPECT_EQ(Find<QSpinBox>(dialog, "documentFontSizeSpin")->value(), 13);
    EXPECT_EQ(Find<QSpinBox>(dialog, "xlsxFontSizeSpin")->value(), 15);
    EXPECT_FALSE(Find<QCheckBox>(dialog, "csvByteOrderMarkCheck")->isChecked());
}

// One dialog exports two tests in turn. Each export must replace the header lines and sheet title
// of the one before it, not add to them.
TEST(ExportDialog, ExportingTwiceLeavesOneHeaderLine) {
    ExportFixture fixture;
    StoredMeasurement first;
    StoredMeasurement second;
    second.SID = 2;
    second.Name = QStringLiteral("Other");
    second.Batch = QStringLiteral("B-02");
    fixture.Save(first);
    fixture.Save(second);
    ExportDialog dialog;
    dialog.show();
    for (const StoredMeasurement& test : {first, second}) {
        Prepare(dialog, fixture, test);
        Find<QLineEdit>(dialog, "fileEdit")->setText(fixture.Path(test.Name + ".xlsx"));
        ExportAndWait(dialog);
        EXPECT_TRUE(Message(dialog).startsWith(QStringLiteral("Exported 3 rows")))
            << Message(dialog).toStdString();
        EXPECT_EQ(dialog.HeaderLines(), QStringList{test.Batch});
        EXPECT_EQ(dialog.SheetTitle(), test.Name);
    }
    // openpyxl reads each workbook's first sheet: its title, A1 (the header line) and A2 (the
    // first column title). A header line left over from the first export would push "PID" down to
    // A3.
    EXPECT_EQ(Python(QStringLiteral("import sys, openpyxl\n"
                                    "for p in sys.argv[1:]:\n"
                                    "    ws = openpyxl.load_workbook(p).worksheets[0]\n"
                                    "    print(ws.title, ws['A1'].value, ws['A2'].value)"),
                     {fixture.Path(QStringLiteral("Spring 5N.xlsx")),
                      fixture.Path(QStringLiteral("Other.xlsx"))}),
              QStringLiteral("Spring 5N B-01 PID\nOther B-02 PID"));
}

TEST(ExportDialog, ProposesEachTestsNameInTheLastFolderExportedTo) {
    ExportFixture fixture;
    StoredMeasurement first;
    StoredMeasurement second;
    second.SID = 2;
    second.Name = QStringLiteral("Other");
    fixture.Save(first);
    fixture.Save(second);
    {
        ExportDialog dialog;
        dialog.show();
        QLineEdit* file = Find<QLineEdit>(dialog, "fileEdit");
        Prepare(dialog, fixture, first);
        // Only the file name is checked here, because the folder is whatever the settings remember
        // from earlier runs of this program.
        EXPECT_TRUE(file->text().endsWith(QStringLiteral("/Spring 5N.xlsx")))
            << file->text().toStdString();
        file->setText(fixture.Path(QStringLiteral("Spring 5N.xlsx")));
        ExportAndWait(dialog);
        // The next test is proposed under its own name, in the folder just used.
        Prepare(dialog, fixture, second);
        // After one export, the folder just used is kept, and the file name becomes the next
        // test's name.
        EXPECT_EQ(file->text(), fixture.Path(QStringLiteral("Other.xlsx")));
        ChooseFormat(dialog, ExportFormat::Csv);
        // Changing the format swaps the extension of the proposed name.
        EXPECT_EQ(file->text(), fixture.Path(QStringLiteral("Other.csv")));
        // A name typed with another format's extension takes the chosen format's.
        file->setText(fixture.Path(QStringLiteral("typed.xlsx")));
        ExportAndWait(dialog);
        EXPECT_EQ(file->text(), fixture.Path(QStringLiteral("typed.csv")));
    }
    EXPECT_EQ(FilesIn(fixture.Path(QString())),
              (QStringList{QStringLiteral("Spring 5N.xlsx"), QStringLiteral("db.mdb"),
                           QStringLiteral("typed.csv")}));
    // The folder outlives the dialog.
    ExportDialog later;
    Prepare(later, fixture, second);
    EXPECT_EQ(Find<QLineEdit>(later, "fileEdit")->text(),
              fixture.Path(QStringLiteral("Other.xlsx")));
}

TEST(ExportDialog, KeepsALineBreakOfTheBatchInItsHeaderLine) {
    ExportFixture fixture;
    StoredMeasurement test;
    test.Batch = QStringLiteral("B-01\nsecond line");
    fixture.Save(test);
    ExportDialog dialog;
    dialog.show();
    Prepare(dialog, fixture, test);
    EXPECT_EQ(dialog.HeaderLines(), QStringList{test.Batch});
    // The editor holds a single block, so the line break inside the batch does not become a second
    // header line.
    EXPECT_EQ(Find<QPlainTextEdit>(dialog, "headerLinesEdit")->document()->blockCount(), 1);
    ChooseFormat(dialog, ExportFormat::Csv);
    Find<QLineEdit>(dialog, "fileEdit")->setText(fixture.Path(QStringLiteral("b.csv")));
    ExportAndWait(dialog);
    // With newline='', csv.reader keeps a line break inside a quoted field. The first row is
    // therefore a single cell holding both lines of the batch.
    EXPECT_EQ(Python(QStringLiteral("import csv, json, sys\n"
                                    "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
                                    "print(json.dumps(rows[:2]))"),
                     {fixture.Path(QStringLiteral("b.csv"))}),
              QStringLiteral(R"([["B-01\nsecond line"], ["PID", "Test time", "Test data"]])"));
}

TEST(ExportDialog, StaysWithinTheScreenForATenThousandCharacterName) {
    ExportFixture fixture;
    StoredMeasurement longName;
    longName.Name = QString(10000, QLatin1Char('W'));
    StoredMeasurement shortName;
    shortName.SID = 2;
    fixture.Save(longName);
    fixture.Save(shortName);
    ExportDialog dialog;
    // The same dialog shows the 10000-character name first and then a short one, so its size is
    // also checked after the long name.
    for (const StoredMeasurement& test : {longName, shortName}) {
        Prepare(dialog, fixture, test);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QRect screen = dialog.screen()->availableGeometry();
        EXPECT_LE(dialog.frameGeometry().width(), screen.width());
        EXPECT_LE(dialog.frameGeometry().height(), screen.height());
        for (const char* name : {"exportButton", "cancelButton"}) {
            const QPushButton* button = Find<QPushButton>(dialog, name);
            EXPECT_TRUE(button->isVisible()) << name;
            // mapTo gives the button's top-left corner in dialog coordinates. Together with the
            // button's size, that rectangle must lie inside the dialog, so neither button is
            // pushed past the edge.
            const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            EXPECT_TRUE(dialog.rect().contains(inDialog)) << name;
        }
        const QLabel* source = Find<QLabel>(dialog, "sourceLabel");
        EXPECT_LE(source->width(), screen.width());
        dialog.hide();
    }
    Prepare(dialog, fixture, longName);
    // The tooltip carries the whole name even where the label cannot show it.
    EXPECT_TRUE(Find<QLabel>(dialog, "sourceLabel")->toolTip().contains(longName.Name));
    // The proposed file fits the file system's name length.
    EXPECT_LE(QFileInfo(Find<QLineEdit>(dialog, "fileEdit")->text()).fileName().toUtf8().size(),
              255);
}

TEST(ExportDialog, ShowsErrorsInItsOwnWordsAndStaysOpen) {
    ExportFixture fixture;
    // The default measurement, which the cases below pick by SID 1.
    fixture.Save({});
    StoredMeasurement empty;
    empty.SID = 2;
    empty.Readings.clear();
    fixture.Save(empty);
    const struct {
        const char* what;
        qint64 SID;
        QString file;
        QString message;
    } cases[] = {
        {"no file chosen", 1, QString(), QStringLiteral("No file chosen")},
        {"a folder that does not exist", 1, fixture.Path(QStringLiteral("missing/a.xlsx")),
         QStringLiteral("does not exist")},
        {"a folder for a file", 1, fixture.Path(QString()), QStringLiteral("it is a folder")},
        {"a test without samples", 2, fixture.Path(QStringLiteral("a.xlsx")),
         QStringLiteral("has no samples")},
    };
    ExportDialog dialog;
    dialog.show();
    for (const auto& c : cases) {
        // SID 1 selects the default measurement saved first; any other value selects the one
        // without readings.
        Prepare(dialog, fixture, c.SID == 1 ? StoredMeasurement{} : empty);
        Find<QLineEdit>(dialog, "fileEdit")->setText(c.file);
        ExportAndWait(dialog);
        EXPECT_TRUE(Message(dialog).contains(c.message))
            << c.what << ": " << Message(dialog).toStdString();
        EXPECT_TRUE(dialog.isVisible()) << c.what;
        EXPECT_TRUE(Find<QPushButton>(dialog, "exportButton")->isEnabled()) << c.what;
    }
    // None of the failed exports left a file, not even a.xlsx for the test without samples.
    EXPECT_EQ(FilesIn(fixture.Path(QString())), QStringList{QStringLiteral("db.mdb")});
}

TEST(ExportDialog, SuggestsTheTestsNameWithTheFormatsExtension) {
    ExportFixture fixture;
    StoredMeasurement test;
    test.Name = QStringLiteral("a/b:c 5N.");
    fixture.Save(test);
    ExportDialog dialog;
    Prepare(dialog, fixture, test);
    ChooseFormat(dialog, ExportFormat::Csv);
    QString suggested;
    QString filter;
    dialog.SetFileChooser([&](QWidget*, const QString& s, const QString& f) {
        suggested = s;
        filter = f;
        return fixture.Path(QStringLiteral("chosen"));
    });
    Find<QToolButton>(dialog, "browseButton")->click();
    // The slash and colon have become underscores, and the trailing dot is gone before the
    // extension is added.
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("/a_b_c 5N.csv"))) << suggested.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("(*.csv)"))) << filter.toStdString();
    QLineEdit* file = Find<QLineEdit>(dialog, "fileEdit");
    // The dialog adds the format's extension to a chosen name that has none.
    EXPECT_EQ(file->text(), fixture.Path(QStringLiteral("chosen.csv")));
    ChooseFormat(dialog, ExportFormat::Xml);
    EXPECT_EQ(file->text(), fixture.Path(QStringLiteral("chosen.xml")));
}

TEST(ExportDialog, ExportsTheCheckedColumnsInTheirOrder) {
    ExportFixture fixture;
    fixture.Save({});
    ExportDialog dialog;
    dialog.show();
    Prepare(dialog, fixture, {});
    ChooseFormat(dialog, ExportFormat::Csv);
    QListWidget* columns = Find<QListWidget>(dialog, "columnList");
    columns->setCurrentRow(2);
    // Row 2 is Test data; moving it up gives the order PID, Test data, Test time.
    Find<QPushButton>(dialog, "moveUpButton")->click(); // Test data above Test time
    columns->item(0)->setCheckState(Qt::Unchecked);     // no PID
    Find<QLineEdit>(dialog, "fileEdit")->setText(fixture.Path(QStringLiteral("c.csv")));
    ExportAndWait(dialog);
    // rows[0] is the batch header line and rows[1] the titles, so rows[3] is the second sample.
    // Its texts come out as stored, with "-7.000" keeping three decimals.
    EXPECT_EQ(Python(QStringLiteral("import csv, sys\n"
                                    "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
                                    "print(rows[1], rows[3])"),
                     {fixture.Path(QStringLiteral("c.csv"))}),
              QStringLiteral("['Test data', 'Test time'] ['-7.000', '0.2']"));
}

TEST(ExportDialog, AsksBeforeReplacingAFile) {
    ExportFixture fixture;
    fixture.Save({});
    const QString path = fixture.Path(QStringLiteral("old.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ExportDialog dialog;
    dialog.show();
    Prepare(dialog, fixture, {});
    ChooseFormat(dialog, ExportFormat::Csv);
    // Refusing first leaves "old" in the file. Accepting then rewrites it, and the new file starts
    // with the batch "B-01".
    for (const bool replace : {false, true}) {
        int asked = 0;
        // Replaces the confirmation message box with a function that counts how often it is asked
        // and answers for it.
        dialog.SetQuestion([&](QWidget*, const QString& text) {
            ++asked;
            EXPECT_TRUE(text.contains(QStringLiteral("already exists")));
            return replace;
        });
        Find<QLineEdit>(dialog, "fileEdit")->setText(path);
        ExportAndWait(dialog);
        EXPECT_EQ(asked, 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().startsWith("B-01"), replace) << Message(dialog).toStdString();
    }
}

TEST(ExportDialog, CancelStopsALongExportAndLeavesNoFile) {
    ExportFixture fixture;
    fixture.SaveLong(1, 300000);
    ExportDialog dialog;
    Prepare(dialog, fixture, {});
    const QString path = fixture.Path(QStringLiteral("long.xlsx"));
    bool cancelled = false;
    // The dialog runs modally, as the window opens it; a timer drives it.
    QTimer::singleShot(0, &dialog, [&] {
        Find<QLineEdit>(dialog, "fileEdit")->setText(path);
        Find<QPushButton>(dialog, "exportButton")->click();
        const QProgressBar* progress = Find<QProgressBar>(dialog, "progressBar");
        // Waiting for the first progress makes sure the export is under way before Cancel is
        // clicked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, 120000));
        EXPECT_TRUE(dialog.IsExporting());
        // While exporting, Cancel stops the export. The second click below, when idle, closes the
        // dialog, which is why exec returns Rejected.
        Find<QPushButton>(dialog, "cancelButton")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsExporting(); }, 120000));
        cancelled = Message(dialog).contains(QStringLiteral("cancelled"));
        EXPECT_TRUE(dialog.isVisible());
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(cancelled) << Message(dialog).toStdString();
    // The cancelled export leaves no partial long.xlsx behind.
    EXPECT_EQ(FilesIn(fixture.Path(QString())), QStringList{QStringLiteral("db.mdb")});
}

} // namespace
} // namespace gauge::exports
