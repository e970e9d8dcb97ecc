// PDF, the PDF report, ODT and RTF read back by pdftotext, python3-odf and unrtf.
#include "export_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::Python;
using testing::RunProgram;
using testing::StoredMeasurement;

// The text of each page, as pdftotext lays it out.
QStringList PdfPages(const QString& path) {
    // -layout keeps the table's columns apart by runs of spaces, and "-" sends the text to
    // standard output.
    const testing::ProgramRun run = RunProgram(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // pdftotext ends every page with a form feed, so the split leaves a blank piece after the last
    // page. It is removed so that the count equals the pages.
    QStringList pages = run.Out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A row of the table as pdftotext lays it out: the fields apart by spaces.
QRegularExpression RowPattern(const QStringList& fields) {
    // Each field is escaped, so the dots in "0.0" or "12.345" match only dots.
    QStringList escaped;
    for (const QString& field : fields)
        escaped << QRegularExpression::escape(field);
    // For {"1", "0.0", "12.345"} the pattern is (^|\n)\s*1\s+0\.0\s+12\.345\s*(\n|$). The fields
    // must fill a line by themselves, so "1" cannot match inside "500".
    return QRegularExpression(QStringLiteral("(^|\\n)\\s*") + escaped.join(QStringLiteral("\\s+")) +
                              QStringLiteral("\\s*(\\n|$)"));
}

// 500 samples must run to three pages or more. Every page must repeat the column titles and carry
// "Page p of n", while the header line appears on the first page only.
TEST(PdfExport, RunsTheTableOverNumberedPages) {
    ExportFixture fixture;
    fixture.SaveLong(1, 500);
    ExportJob job = fixture.Job(ExportFormat::Pdf, QStringLiteral("long.pdf"));
    job.HeaderLines = QStringList{QStringLiteral("L-1 弹簧")};
    fixture.Export(1, job);

    const QStringList pages = PdfPages(job.Target);
    ASSERT_GE(pages.size(), 3);
    const QString count = QString::number(pages.size());
    for (qsizetype p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(
            pages[p].contains(QRegularExpression(QStringLiteral("PID\\s+Test time\\s+Test data"))))
            << "titles on page " << p + 1;
        EXPECT_TRUE(
            pages[p].contains(QStringLiteral("Page %1 of %2").arg(QString::number(p + 1), count)));
    }
    // The header line, with its CJK characters, must be read back from the first page, and the
    // second page must not hold it.
    EXPECT_TRUE(pages.first().contains(QStringLiteral("L-1 弹簧")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("L-1")));
    // Sample 1 is at 0.2 × 0 = 0.0 s with reading 12.345 + 0.001 × 0.
    EXPECT_TRUE(pages.first().contains(
        RowPattern({QStringLiteral("1"), QStringLiteral("0.0"), QStringLiteral("12.345")})));
    // Sample 500: 99.8 s, 12.345 + 0.499.
    EXPECT_TRUE(pages.last().contains(
        RowPattern({QStringLiteral("500"), QStringLiteral("99.8"), QStringLiteral("12.844")})));
}

// The painter records whether it was given a non-empty area and draws a mark that pdftotext reads
// back. This places the chart among the report's other texts, and the samples follow on the second
// page.
TEST(PdfExport, ReportsTheTestBeforeItsSamples) {
    ExportFixture fixture;
    fixture.Save({});
    ExportJob job = fixture.Job(ExportFormat::PdfReport, QStringLiteral("report.pdf"));
    bool painted = false;
    job.Subject.Chart = [&](QPainter& painter, const QRectF& area) {
        painted = area.width() > 0 && area.height() > 0;
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("CHART-MARK"));
    };
    fixture.Export(1, job);
    EXPECT_TRUE(painted);

    const QStringList pages = PdfPages(job.Target);
    ASSERT_EQ(pages.size(), 2);
    const QString& report = pages[0];
    const QStringList inOrder{QStringLiteral("B-01"),
                              QStringLiteral("Spring 5N"),
                              QStringLiteral("Test num"),
                              QStringLiteral("Unit"),
                              QStringLiteral("Up limit"),
                              QStringLiteral("6"),
                              QStringLiteral("Down limit"),
                              QStringLiteral("4"),
                              QStringLiteral("Return spring, lot 7"),
                              QStringLiteral("CHART-MARK"),
                              QStringLiteral("Statistaics"),
                              QStringLiteral("Max"),
                              QStringLiteral("Average"),
                              QStringLiteral("Page 1 of 2")};
    // Each text is searched for from where the one before it was found, so a text out of order
    // fails. Taking the max keeps a miss (-1) from sending the search back to the start.
    qsizetype at = 0;
    for (const QString& text : inOrder) {
        const qsizetype found = report.indexOf(text, at);
        EXPECT_GE(found, 0) << text.toStdString() << " after position " << at;
        at = std::max(at, found);
    }
    // The expected figures match the readings taken without their sign. 5, 7 and 3 give max 7, min
    // 3 and average 15 / 3 = 5. Only 7 is above the upper limit 6, and only 3 is below the lower
    // limit 4. Each value must end its line, so "7" does not match "70".
    for (const auto& [caption, value] : {std::pair{"Max", "7"},
                                         {"Min", "3"},
                                         {"Average", "5"},
                                         {"Counter", "3"},
                                         {"> Up limit", "1"},
                                         {"< Down limit", "1"}})
        EXPECT_TRUE(report.contains(QRegularExpression(
            QRegularExpression::escape(QLatin1String(caption)) + QStringLiteral("\\s+") +
            QLatin1String(value) + QStringLiteral("\\s*\\n"))))
            << caption;
    // Sample 2 keeps its sign in the table: PID 2, 0.2 s, -7.000.
    EXPECT_TRUE(pages[1].contains(
        RowPattern({QStringLiteral("2"), QStringLiteral("0.2"), QStringLiteral("-7.000")})));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 2 of 2")));
}

// The batch holds CJK text and the markup characters <&>, and it must return unchanged as the
// first paragraph. The five rows are that paragraph, the titles and three samples. The overload
// text "超载" must stay in its cell.
TEST(OdtExport, HoldsTheHeaderAndATable) {
    ExportFixture fixture;
    StoredMeasurement test;
    test.Batch = QStringLiteral("B-01 弹簧 <&>");
    test.Readings = {QStringLiteral("5.000"), QStringLiteral("超载"), QStringLiteral("3.000")};
    fixture.Save(test);
    fixture.Export(1, fixture.Job(ExportFormat::Odt, QStringLiteral("a.odt"), test));
    const QString out = Python(QStringLiteral(R"(
import json, sys
from odf.opendocument import load
from odf import table, text, teletype
# White space in a paragraph collapses to one space, as the format has it.
def content(element):
    return ' '.join(teletype.extractText(element).split())
doc = load(sys.argv[1])
first = content(doc.getElementsByType(text.P)[0])
rows = [[content(c) for c in r.getElementsByType(table.TableCell)]
        for r in doc.getElementsByType(table.TableRow)]
print(json.dumps([[first]] + rows, ensure_ascii=False))
)"),
                               {fixture.Path(QStringLiteral("a.odt"))});
    const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QJsonArray({test.Batch}));
    EXPECT_EQ(rows[1], QJsonArray({QStringLiteral("PID"), QStringLiteral("Test time"),
                                   QStringLiteral("Test data")}));
    EXPECT_EQ(rows[3],
              QJsonArray({QStringLiteral("2"), QStringLiteral("0.2"), QStringLiteral("超载")}));
    EXPECT_EQ(rows[4],
              QJsonArray({QStringLiteral("3"), QStringLiteral("0.4"), QStringLiteral("3.000")}));
}

// Braces and backslashes are control characters in RTF, so the batch "{x} \y" must come back
// literally, together with its CJK text.
TEST(RtfExport, KeepsChineseTextIntact) {
    ExportFixture fixture;
    StoredMeasurement test;
    test.Batch = QStringLiteral("批次 B-01 {x} \\y");
    test.Readings = {QStringLiteral("5.000"), QStringLiteral("超载"), QStringLiteral("3.000")};
    fixture.Save(test);
    fixture.Export(1, fixture.Job(ExportFormat::Rtf, QStringLiteral("a.rtf"), test));
    // unrtf's plain text has no characters beyond ASCII; its HTML writes them as references.
    const QString text = Python(QStringLiteral(R"(
import html, re, subprocess, sys
out = subprocess.run(['unrtf', '--html', sys.argv[1]], capture_output=True, text=True,
                     check=True).stdout
body = out[out.index('<body'):]
print(' '.join(html.unescape(re.sub(r'<[^>]+>', ' ', body)).split()))
)"),
                                {fixture.Path(QStringLiteral("a.rtf"))});
    EXPECT_TRUE(text.contains(test.Batch)) << text.toStdString();
    // Tags are replaced by spaces and white space is collapsed, so the table reads as one run of
    // text: the titles, then each row's PID, time and reading.
    EXPECT_TRUE(text.contains(QStringLiteral("PID Test time Test data 1 0.0 5.000 2 0.2 超载 3 "
                                             "0.4 3.000")))
        << text.toStdString();
}

} // namespace
} // namespace gauge::exports
