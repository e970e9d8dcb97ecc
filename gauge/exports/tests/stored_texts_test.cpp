// Every format read back by its own independent reader holds the texts the database stores:
// readings of no, one and three decimals, sample numbers past 999 and a reading that is no
// number, none of them rewritten.
#include "export_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::Python;
using testing::StoredMeasurement;

// The samples checked in each file, with what sits between them.
const QStringList Checked{QStringLiteral("1"),   QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("4"),   QStringLiteral("5"), QStringLiteral("1000"),
                          QStringLiteral("1001")};

StoredMeasurement TestOfAllKinds() {
    StoredMeasurement test;
    test.Readings = QStringList(1001, QStringLiteral("5.000"));
    test.Readings[0] = QStringLiteral("1107");   // no decimals, four digits
    test.Readings[1] = QStringLiteral("12.5");   // one decimal
    test.Readings[2] = QStringLiteral("-7.125"); // three decimals
    test.Readings[3] = QStringLiteral("OL");     // no number
    test.Readings[4] = QStringLiteral("0");
    test.Readings[999] = QStringLiteral("1000");
    test.Readings[1000] = QStringLiteral("0.010");
    return test;
}

// The PID, time and reading texts of the checked samples, keyed by PID, as the database holds
// them.
QJsonObject Stored(const QString& database) {
    return QJsonDocument::fromJson(Python(QStringLiteral(R"(
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute('SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE SID = 1').fetchall()
print(json.dumps({str(p): [str(p), t, r] for p, t, r in rows if str(p) in sys.argv[2:]}))
)"),
                                          QStringList{database} + Checked)
                                       .toUtf8())
        .object();
}

// Python that reads the file sys.argv[1] and sets `rows` to the data rows as lists of texts.
struct Reader {
    ExportFormat Format;
    QString Code;
};

const QString Header = QStringLiteral(R"(
import csv, html, json, re, sqlite3, subprocess, sys
from html.parser import HTMLParser
class Cells(HTMLParser):
    def __init__(self, cell):
        super().__init__()
        self.cell, self.rows, self.text = cell, [], None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag == self.cell: self.text = ''
    def handle_endtag(self, tag):
        if tag == self.cell and self.text is not None:
            self.rows[-1].append(' '.join(self.text.split())); self.text = None
    def handle_data(self, data):
        if self.text is not None: self.text += data
def table(markup, cell):
    reader = Cells(cell); reader.feed(markup); return reader.rows
)");

const QString Footer = QStringLiteral(R"(
wanted = sys.argv[2:]
print(json.dumps({r[0]: r for r in rows if r and r[0] in wanted}, ensure_ascii=False))
)");

const Reader Readers[] = {
    {ExportFormat::Csv, QStringLiteral("rows = list(csv.reader(open(sys.argv[1], newline='', "
                                       "encoding='utf-8')))[2:]")},
    {ExportFormat::Text,
     QStringLiteral("rows = [l.split() for l in open(sys.argv[1], encoding='utf-8')][3:]")},
    {ExportFormat::Html,
     QStringLiteral("rows = table(open(sys.argv[1], encoding='utf-8').read(), 'td')")},
    {ExportFormat::Xml, QStringLiteral(R"(
import xml.etree.ElementTree as ET
rows = [[c.text or '' for c in row] for row in ET.parse(sys.argv[1]).getroot().iter('row')])")},
    {ExportFormat::Rtf, QStringLiteral(R"(
out = subprocess.run(['unrtf', '--html', sys.argv[1]], capture_output=True, text=True,
                     check=True).stdout
rows = table(out, 'td'))")},
    {ExportFormat::Odt, QStringLiteral(R"(
from odf.opendocument import load
from odf import table as odt, teletype
rows = [[teletype.extractText(c).strip() for c in r.getElementsByType(odt.TableCell)]
        for r in load(sys.argv[1]).getElementsByType(odt.TableRow)])")},
    {ExportFormat::Pdf, QStringLiteral(R"(
out = subprocess.run(['pdftotext', '-layout', sys.argv[1], '-'], capture_output=True,
                     text=True, check=True).stdout
rows = [l.split() for l in out.splitlines() if re.fullmatch(r'\s*\d+\s+\S+\s+\S+\s*', l)])")},
    {ExportFormat::PdfReport, QStringLiteral(R"(
out = subprocess.run(['pdftotext', '-layout', sys.argv[1], '-'], capture_output=True,
                     text=True, check=True).stdout
rows = [l.split() for l in out.splitlines() if re.fullmatch(r'\s*\d+\s+\S+\s+\S+\s*', l)])")},
    {ExportFormat::Sqlite, QStringLiteral(R"(
db = sqlite3.connect(sys.argv[1])
rows = [[str(p) if kp == 'integer' else None, t if kt == 'text' else None,
         r if kr == 'text' else None] for p, kp, t, kt, r, kr in db.execute(
    'SELECT PID, typeof(PID), 测试时间, typeof(测试时间), 测试数据, typeof(测试数据) '
    'FROM EXPORT_TABLE')])")},
    // A number is a number whose format shows exactly the stored decimals, without groups: the
    // text a spreadsheet shows is then the stored text.
    {ExportFormat::Xlsx, QStringLiteral(R"(
import openpyxl
def shown(cell):
    if isinstance(cell.value, str): return cell.value
    if isinstance(cell.value, bool) or cell.value is None: return None
    if cell.number_format == '0': return str(int(cell.value)) if cell.value == int(cell.value) else None
    m = re.fullmatch(r'0\.(0+)', cell.number_format)
    return f'{cell.value:.{len(m.group(1))}f}' if m else None
rows = [[shown(c) for c in row] for row in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows()][2:])")},
};

TEST(StoredTexts, EveryFormatHoldsTheStoredTexts) {
    ExportFixture fixture;
    const StoredMeasurement test = TestOfAllKinds();
    fixture.Save(test);
    const QJsonObject stored = Stored(fixture.Path(QStringLiteral("db.mdb")));
    ASSERT_EQ(stored.size(), Checked.size());
    ASSERT_EQ(stored[QStringLiteral("1001")].toArray()[2].toString(), QStringLiteral("0.010"));

    for (const Reader& reader : Readers) {
        const ExportFormatInfo& format = FormatInfo(reader.Format);
        SCOPED_TRACE(format.Name.toStdString());
        const ExportJob job = fixture.Job(
            reader.Format, QStringLiteral("%1.%2").arg(int(reader.Format)).arg(format.Extension),
            test);
        fixture.Export(1, job);
        const QJsonObject read =
            QJsonDocument::fromJson(
                Python(Header + reader.Code + Footer, QStringList{job.Target} + Checked).toUtf8())
                .object();
        EXPECT_EQ(read, stored) << QJsonDocument(read).toJson(QJsonDocument::Compact).toStdString();
    }
}

} // namespace
} // namespace gauge::exports
