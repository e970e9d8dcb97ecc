// Excel workbooks read back by openpyxl.
#include "export_test_support.h"
#include "exports/writers/xlsx_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::Python;
using testing::StoredMeasurement;

// The workbook as openpyxl sees it, as JSON.
QJsonObject ReadWorkbook(const QString& path) {
    // For each cell of the first sheet the script reports its value, Python type, number format
    // and whether it is bold. It also reports the center footer, the default row height, and the
    // second sheet as a map from first-column keys to second-column values, skipping rows whose
    // first cell is empty.
    const QString out = Python(QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
data = wb.worksheets[0]
info = wb.worksheets[1]
def cell(c):
    return {'value': c.value, 'type': type(c.value).__name__, 'format': c.number_format,
            'bold': bool(c.font.b)}
print(json.dumps({
    'sheets': wb.sheetnames,
    'rows': [[cell(c) for c in row] for row in data.iter_rows()],
    'footer': data.oddFooter.center.text,
    'rowHeight': data.sheet_format.defaultRowHeight,
    'info': {r[0].value: r[1].value for r in info.iter_rows() if r[0].value},
}, ensure_ascii=False))
)"),
                               {path});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

TEST(XlsxExport, NamesTheSheetAfterTheTestAndStoresNumbersAsNumbers) {
    ExportFixture fixture;
    // Saves a default StoredMeasurement; the expected values below are what that default holds.
    fixture.Save({});
    fixture.Export(1, fixture.Job(ExportFormat::Xlsx, QStringLiteral("spring.xlsx")));

    const QJsonObject book = ReadWorkbook(fixture.Path(QStringLiteral("spring.xlsx")));
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(),
              QJsonArray({QStringLiteral("Spring 5N"), QStringLiteral("Test info")}));
    // "&P" and "&N" are Excel footer codes for the page number and the page count.
    EXPECT_EQ(book[QStringLiteral("footer")].toString(), QStringLiteral("Page &P of &N"));
    EXPECT_DOUBLE_EQ(book[QStringLiteral("rowHeight")].toDouble(), 12.75);

    const QJsonArray rows = book[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 5); // header line, titles, three samples
    EXPECT_EQ(rows[0][0][QStringLiteral("value")].toString(), QStringLiteral("B-01"));
    const QStringList titles{QStringLiteral("PID"), QStringLiteral("Test time"),
                             QStringLiteral("Test data")};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(rows[1][c][QStringLiteral("value")].toString(), titles[c]);
        EXPECT_TRUE(rows[1][c][QStringLiteral("bold")].toBool());
    }
    // PID 2: 0.2 s, reading -7.000 kept with its three decimals.
    const QJsonArray second = rows[3].toArray();
    // PID is written as an integer with format "0". The time 0.2 is a float with format "0.0",
    // keeping its one stored decimal. The reading is -7.0 with format "0.000", so the spreadsheet
    // shows the stored "-7.000".
    EXPECT_EQ(second[0][QStringLiteral("type")].toString(), QStringLiteral("int"));
    EXPECT_EQ(second[0][QStringLiteral("value")].toInt(), 2);
    EXPECT_EQ(second[0][QStringLiteral("format")].toString(), QStringLiteral("0"));
    EXPECT_EQ(second[1][QStringLiteral("type")].toString(), QStringLiteral("float"));
    EXPECT_DOUBLE_EQ(second[1][QStringLiteral("value")].toDouble(), 0.2);
    EXPECT_EQ(second[1][QStringLiteral("format")].toString(), QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(second[2][QStringLiteral("value")].toDouble(), -7.0);
    EXPECT_EQ(second[2][QStringLiteral("format")].toString(), QStringLiteral("0.000"));

    // The second sheet holds the test's texts as strings, its limits and statistics as numbers,
    // and its counts as integers.
    const QJsonObject info = book[QStringLiteral("info")].toObject();
    EXPECT_EQ(info[QStringLiteral("Test name")].toString(), QStringLiteral("Spring 5N"));
    EXPECT_EQ(info[QStringLiteral("Test num")].toString(), QStringLiteral("B-01"));
    EXPECT_EQ(info[QStringLiteral("Describe")].toString(), QStringLiteral("Return spring, lot 7"));
    EXPECT_DOUBLE_EQ(info[QStringLiteral("Up limit")].toDouble(), 6);
    EXPECT_DOUBLE_EQ(info[QStringLiteral("Down limit")].toDouble(), 4);
    EXPECT_EQ(info[QStringLiteral("Counter")].toInt(), 3);
    EXPECT_DOUBLE_EQ(info[QStringLiteral("Max")].toDouble(), 7);
    EXPECT_DOUBLE_EQ(info[QStringLiteral("Min")].toDouble(), 3);
    EXPECT_DOUBLE_EQ(info[QStringLiteral("Average")].toDouble(), 5);
    EXPECT_EQ(info[QStringLiteral("> Up limit")].toInt(), 1);
    EXPECT_EQ(info[QStringLiteral("< Down limit")].toInt(), 1);
}

TEST(XlsxExport, MakesEveryTitleASheetNameExcelAccepts) {
    const QString forty = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    const QString chinese = QString(40, QChar(0x5F39)); // 弹 forty times
    const struct {
        QString title;
        QString sheet;
    } cases[] = {
        {QStringLiteral("a/b:c*?[x]"), QStringLiteral("a_b_c___x_")},
        {QStringLiteral("back\\slash"), QStringLiteral("back_slash")},
        {forty, forty.left(31)},
        {chinese, chinese.left(31)},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QString(), QStringLiteral("Sheet1")},
        {QStringLiteral("'"), QStringLiteral("Sheet1")},
        {QStringLiteral("History"), QStringLiteral("History_")},
    };
    ExportFixture fixture;
    fixture.Save({});
    QStringList paths;
    QStringList expected;
    for (const auto& c : cases) {
        EXPECT_EQ(ExcelSheetName(c.title), c.sheet) << c.title.toStdString();
        ExportJob job =
            fixture.Job(ExportFormat::Xlsx, QStringLiteral("%1.xlsx").arg(paths.size()));
        job.SheetTitle = c.title;
        fixture.Export(1, job);
        paths << job.Target;
        expected << c.sheet;
    }
    // Prints each workbook's first sheet name on its own line, in the order of the paths, to
    // compare against the expected list.
    EXPECT_EQ(Python(QStringLiteral("import sys, openpyxl\n"
                                    "for p in sys.argv[1:]: "
                                    "print(openpyxl.load_workbook(p).sheetnames[0])"),
                     paths)
                  .split(QLatin1Char('\n')),
              expected);
}

// The data sheet keeps the title, and the info sheet is renamed "Test info (2)" because sheet
// names in a workbook must differ.
TEST(XlsxExport, KeepsTheInfoSheetApartFromASheetOfTheSameName) {
    ExportFixture fixture;
    fixture.Save({});
    ExportJob job = fixture.Job(ExportFormat::Xlsx, QStringLiteral("info.xlsx"));
    job.SheetTitle = QStringLiteral("Test info");
    fixture.Export(1, job);
    EXPECT_EQ(ReadWorkbook(job.Target)[QStringLiteral("sheets")].toArray(),
              QJsonArray({QStringLiteral("Test info"), QStringLiteral("Test info (2)")}));
}

} // namespace
} // namespace gauge::exports
