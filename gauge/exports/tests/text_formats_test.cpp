// CSV, plain text, HTML and XML read back by Python's csv and html.parser and by xmllint.
#include "export_test_support.h"
#include "exports/markup_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::Python;
using testing::RunProgram;
using testing::StoredMeasurement;

// A test whose texts hold everything a writer must escape or quote.
StoredMeasurement Awkward() {
    // The name, the batch and one reading hold commas, double quotes, angle brackets, an ampersand
    // and a line break followed by CJK text, so every writer's quoting and escaping is exercised.
    StoredMeasurement test;
    test.Name = QStringLiteral("Spring \"5N\", <a&b>");
    test.Batch = QStringLiteral("B-01, \"x\" <y> & z\n第二行 弹簧");
    test.Readings = {QStringLiteral("5.000"), QStringLiteral("OL, \"over\" <&>\n超载"),
                     QStringLiteral("3.000")};
    return test;
}

// Parses a JSON array of arrays into lists of strings; a field that is not a JSON string becomes
// an empty string.
QList<QStringList> Rows(const QString& json) {
    QList<QStringList> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(json.toUtf8()).array()) {
        QStringList fields;
        for (const QJsonValue field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// The records of a CSV file as Python's csv module reads them.
QList<QStringList> ReadCsv(const QString& path, const QString& delimiter,
                           const QString& encoding = QStringLiteral("utf-8")) {
    // newline='' lets csv.reader keep a quoted line break inside its field. The encoding argument
    // lets a caller pass utf-8-sig, which strips a leading byte-order mark.
    return Rows(
        Python(QStringLiteral("import csv, json, sys\n"
                              "with open(sys.argv[1], newline='', encoding=sys.argv[3]) "
                              "as f:\n"
                              "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]"
                              "))))"),
               {path, delimiter, encoding}));
}

const QStringList Titles{QStringLiteral("PID"), QStringLiteral("Test time"),
                         QStringLiteral("Test data")};

// The reading with a comma, quotes and a line break must come back as a single field, and the
// batch as the whole first record; both hold only if the writer quotes them.
TEST(CsvExport, QuotesWhatWouldBreakARecord) {
    ExportFixture fixture;
    const StoredMeasurement test = Awkward();
    fixture.Save(test);
    fixture.Export(1, fixture.Job(ExportFormat::Csv, QStringLiteral("a.csv"), test));

    const QList<QStringList> expected{
        {test.Batch},
        Titles,
        {QStringLiteral("1"), QStringLiteral("0.0"), QStringLiteral("5.000")},
        {QStringLiteral("2"), QStringLiteral("0.2"), test.Readings[1]},
        {QStringLiteral("3"), QStringLiteral("0.4"), QStringLiteral("3.000")}};
    EXPECT_EQ(ReadCsv(fixture.Path(QStringLiteral("a.csv")), QStringLiteral(",")), expected);
    QFile file(fixture.Path(QStringLiteral("a.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // peek reads the first three bytes without consuming them; those bytes are the UTF-8
    // byte-order mark.
    EXPECT_FALSE(file.peek(3) == QByteArray("\xEF\xBB\xBF")) << "no byte-order mark by default";
}

// With FormatStoredNumbers the PID gains group separators, and the time and reading use the
// settings' decimal separator. For example, PID 1001 becomes "1,001" in the first case and "1.001"
// in the second.
TEST(CsvExport, FollowsTheSettingsSeparatorsWhenAskedToFormatNumbers) {
    ExportFixture fixture;
    fixture.SaveLong(1, 1001);
    const struct {
        QString list, decimal, thousand, encoding;
        bool mark;
        QStringList last; // PID 1001
    } cases[] = {
        {QStringLiteral(","),
         QStringLiteral("."),
         QStringLiteral(","),
         QStringLiteral("utf-8"),
         false,
         {QStringLiteral("1,001"), QStringLiteral("200.00"), QStringLiteral("12.345")}},
        {QStringLiteral(";"),
         QStringLiteral(","),
         QStringLiteral("."),
         QStringLiteral("utf-8-sig"),
         true,
         {QStringLiteral("1.001"), QStringLiteral("200,00"), QStringLiteral("12,345")}},
    };
    for (const auto& c : cases) {
        // Each case writes a file of its own, so the second read cannot pick up the first case's
        // output.
        ExportJob job = fixture.Job(ExportFormat::Csv, c.list == QLatin1String(";")
                                                           ? QStringLiteral("regional.csv")
                                                           : QStringLiteral("plain.csv"));
        job.Settings.CsvSeparator = c.list;
        job.Settings.Values.FormatStoredNumbers = true;
        job.Settings.Values.DecimalSeparator = c.decimal;
        job.Settings.Values.GroupSeparator = c.thousand;
        job.Settings.CsvByteOrderMark = c.mark;
        fixture.Export(1, job);
        const QList<QStringList> rows = ReadCsv(job.Target, c.list, c.encoding);
        // 1003 records: the header line, the titles and 1001 samples.
        ASSERT_EQ(rows.size(), 1003);
        EXPECT_EQ(rows[0], QStringList{QStringLiteral("B-01")});
        // rows[2] is the first sample; its reading must come out with the case's decimal
        // separator.
        EXPECT_EQ(rows[2][2], QStringLiteral("12") + c.decimal + QStringLiteral("345"));
        EXPECT_EQ(rows.last(), c.last);
    }
}

TEST(CsvExport, ReadsTextsStoredUnderAnotherLocale) {
    // Stored under de_DE as "0,2" and "-1,250": as they are by default, read and rewritten with
    // the settings' separator when asked.
    ExportFixture fixture(QLocale(QLocale::German, QLocale::Germany));
    StoredMeasurement test;
    test.Readings = {QStringLiteral("12,500"), QStringLiteral("-1,250")};
    fixture.Save(test);
    // Unformatted, the texts go out as stored, decimal comma included. Formatted, they are read
    // under the database's locale and rewritten with the default "." separator, and the time takes
    // its pattern's two decimals: "0,2" becomes "0.20".
    for (const bool format : {false, true}) {
        ExportJob job = fixture.Job(ExportFormat::Csv, QStringLiteral("de.csv"));
        job.Settings.CsvSeparator = QStringLiteral(";");
        job.Settings.Values.FormatStoredNumbers = format;
        fixture.Export(1, job);
        const QList<QStringList> rows = ReadCsv(job.Target, QStringLiteral(";"));
        // Four records: the header line, the titles and the two samples; rows[3] is the second
        // sample.
        ASSERT_EQ(rows.size(), 4);
        const QStringList expected =
            format
                ? QStringList{QStringLiteral("2"), QStringLiteral("0.20"), QStringLiteral("-1.250")}
                : QStringList{QStringLiteral("2"), QStringLiteral("0,2"), QStringLiteral("-1,250")};
        EXPECT_EQ(rows[3], expected);
    }
}

TEST(TextExport, AlignsTheColumns) {
    ExportFixture fixture;
    StoredMeasurement test;
    test.Readings = {QStringLiteral("5.000"), QStringLiteral("-1234.5"), QStringLiteral("超载")};
    fixture.Save(test);
    fixture.Export(1, fixture.Job(ExportFormat::Text, QStringLiteral("a.txt")));
    // The display column where each field of a row ends, East Asian wide characters counted
    // twice.
    const QString out = Python(QStringLiteral(R"(
import json, re, sys, unicodedata
def width(s):
    return sum(2 if unicodedata.east_asian_width(c) in 'WF' else 1 for c in s)
lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
print(json.dumps([lines[0], lines[1], lines[2]] +
                 [[width(l[:m.end()]) for m in re.finditer(r'\s*\S+', l)] for l in lines[3:6]]))
)"),
                               {fixture.Path(QStringLiteral("a.txt"))});
    // Six entries: the first three raw lines, then one list of field end columns for each of the
    // three sample lines.
    const QJsonArray lines = QJsonDocument::fromJson(out.toUtf8()).array();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].toString(), QStringLiteral("B-01"));
    EXPECT_EQ(lines[1].toString(), QStringLiteral("PID  Test time  Test data"));
    EXPECT_EQ(lines[2].toString(), QStringLiteral("---  ---------  ---------"));
    // Numbers end under the end of their titles: 3, 3 + 2 + 9, 14 + 2 + 9.
    EXPECT_EQ(lines[3].toArray(), QJsonArray({3, 14, 25}));
    // The second sample's reading "-1234.5" is longer than "5.000" but still ends at column 25.
    EXPECT_EQ(lines[4].toArray(), QJsonArray({3, 14, 25}));
    // A text starts where its column starts: "超载" begins after 16 columns and is 4 wide.
    // "-1234.5" goes out as it is stored, right-aligned under its title.
    EXPECT_EQ(lines[5].toArray(), QJsonArray({3, 14, 20}));
}

TEST(HtmlExport, WritesAnEscapedTable) {
    ExportFixture fixture;
    const StoredMeasurement test = Awkward();
    fixture.Save(test);
    fixture.Export(1, fixture.Job(ExportFormat::Html, QStringLiteral("a.html"), test));
    // The parser decodes entities, so the escaped output must decode back to exactly the raw
    // texts. Text is gathered only between a th, td, p or title tag and its end, so the batch's
    // line break must be written as a character rather than a tag.
    const QString out = Python(QStringLiteral(R"(
import json, sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def __init__(self):
        super().__init__()
        self.cells, self.paragraphs, self.title, self.now = [], [], '', None
    def handle_starttag(self, tag, attrs):
        if tag in ('th', 'td', 'p', 'title'):
            self.now, self.text = tag, ''
        if tag == 'tr':
            self.cells.append([])
    def handle_endtag(self, tag):
        if tag == self.now:
            if tag == 'p': self.paragraphs.append(self.text)
            elif tag == 'title': self.title = self.text
            else: self.cells[-1].append(self.text)
            self.now = None
    def handle_data(self, data):
        if self.now: self.text += data
reader = Reader()
reader.feed(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps([[reader.title], reader.paragraphs] + reader.cells))
)"),
                               {fixture.Path(QStringLiteral("a.html"))});
    // Expected order: the page title, the one paragraph holding the batch, then the title row and
    // the three samples.
    const QList<QStringList> expected{
        {test.Name},
        {test.Batch},
        Titles,
        {QStringLiteral("1"), QStringLiteral("0.0"), QStringLiteral("5.000")},
        {QStringLiteral("2"), QStringLiteral("0.2"), test.Readings[1]},
        {QStringLiteral("3"), QStringLiteral("0.4"), QStringLiteral("3.000")}};
    EXPECT_EQ(Rows(out), expected);
}

TEST(XmlExport, IsWellFormedWithTheTextsIntact) {
    ExportFixture fixture;
    const StoredMeasurement test = Awkward();
    fixture.Save(test);
    const QString path = fixture.Path(QStringLiteral("a.xml"));
    fixture.Export(1, fixture.Job(ExportFormat::Xml, QStringLiteral("a.xml"), test));

    // xmllint --noout prints nothing and exits with 0 only when the file is well-formed.
    const testing::ProgramRun check =
        RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_EQ(check.ExitCode, 0) << check.Err.toStdString();
    // Returns xmllint's XPath result with a single trailing newline removed, so string() and
    // count() results compare directly.
    auto xpath = [&](const QString& expression) {
        const testing::ProgramRun run =
            RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, path});
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        return run.Out.endsWith(QLatin1Char('\n')) ? run.Out.chopped(1) : run.Out;
    };
    EXPECT_EQ(xpath(QStringLiteral("string(/export/@title)")), test.Name);
    EXPECT_EQ(xpath(QStringLiteral("string(/export/header/line[1])")), test.Batch);
    EXPECT_EQ(xpath(QStringLiteral("string(/export/columns/column[2]/@title)")),
              QStringLiteral("Test time"));
    EXPECT_EQ(xpath(QStringLiteral("count(/export/rows/row)")), QStringLiteral("3"));
    // Columns become element names, so the reading is found under an element named after its
    // column, unchanged.
    EXPECT_EQ(xpath(QStringLiteral("string(/export/rows/row[2]/测试数据)")), test.Readings[1]);
    EXPECT_EQ(xpath(QStringLiteral("string(/export/rows/row[3]/PID)")), QStringLiteral("3"));
    EXPECT_EQ(xpath(QStringLiteral("string(/export/rows/row[3]/测试时间)")), QStringLiteral("0.4"));
}

// Every character not allowed in an XML name becomes "_". A leading digit or "-" gets a "_"
// prefix, as does the leading "Xml" of "XmlData", and an empty field becomes "_".
TEST(XmlExport, MakesColumnNamesValidXmlNames) {
    const struct {
        QString field, name;
    } cases[] = {
        {QStringLiteral("测试数据"), QStringLiteral("测试数据")},
        {QStringLiteral("PID"), QStringLiteral("PID")},
        {QStringLiteral("1st value"), QStringLiteral("_1st_value")},
        {QStringLiteral("a:b<c>&"), QStringLiteral("a_b_c__")},
        {QStringLiteral("-x"), QStringLiteral("_-x")},
        {QStringLiteral("XmlData"), QStringLiteral("_XmlData")},
        {QString(), QStringLiteral("_")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlName(c.field), c.name) << c.field.toStdString();
}

} // namespace
} // namespace gauge::exports
