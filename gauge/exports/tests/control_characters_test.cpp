// Texts holding control characters (a pasted vertical tab) still make files their readers open:
// the markup formats hold the texts without the characters they cannot carry.
#include "export_test_support.h"

#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::Python;
using testing::RunProgram;
using testing::StoredMeasurement;

// Each text the formats carry gets control characters: the name (the job's sheet title), the batch
// (its header line), the description, and the second reading, which has a vertical tab between two
// letters. With \v and \x01 dropped, the name reads "Spring5N", the value every check below
// expects.
StoredMeasurement WithControlCharacters() {
    StoredMeasurement test;
    test.Name = QStringLiteral("Spring\v5N\x01");
    test.Batch = QStringLiteral("B-01\v\x1b");
    test.Description = QStringLiteral("lot\f7");
    test.Readings = {QStringLiteral("5.000"), QStringLiteral("O\vL"), QStringLiteral("3.000")};
    return test;
}

// The checks run in openpyxl. Row 1 holds the header line, row 2 the column titles and rows 3
// onward the samples, so C4 is the Test data of sample 2, "O\vL". The second sheet's B1 must begin
// with the name.
TEST(ControlCharacters, LeaveAWorkbookThatOpenpyxlOpens) {
    ExportFixture fixture;
    const StoredMeasurement test = WithControlCharacters();
    fixture.Save(test);
    const ExportJob job = fixture.Job(ExportFormat::Xlsx, QStringLiteral("a.xlsx"), test);
    fixture.Export(1, job);
    const QString out = Python(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
sheet = wb.worksheets[0]
print(wb.sheetnames[0])
print(repr(sheet['A1'].value), repr(sheet['C4'].value))
print(repr(wb.worksheets[1]['B1'].value))
)"),
                               {job.Target});
    const QStringList lines = out.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    // The sheet name must have its control characters removed, not escaped.
    EXPECT_EQ(lines[0], QStringLiteral("Spring5N"));
    // A cell keeps what it can: openpyxl reads escaped control characters back.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("'B-01"))) << lines[1].toStdString();
    // repr quotes the value, so the reading is matched by its opening quote and first letter,
    // however its middle is escaped.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("'O"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("'Spring"))) << lines[2].toStdString();
}

// Each markup file must parse in a strict reader and print "Spring5N". XML prints its root's title
// attribute. HTML and RTF must contain no C0 character apart from tab, newline and carriage
// return. RTF must also read as pure ASCII. ODT must parse each XML part and show the batch as its
// first paragraph.
TEST(ControlCharacters, LeaveWellFormedMarkup) {
    ExportFixture fixture;
    const StoredMeasurement test = WithControlCharacters();
    fixture.Save(test);
    const struct {
        ExportFormat Format;
        QString Check; // Python that fails when sys.argv[1] is not whole
    } cases[] = {
        {ExportFormat::Xml, QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                           "print(ET.parse(sys.argv[1]).getroot().get('title'))")},
        {ExportFormat::Html,
         QStringLiteral("import sys, re\n"
                        "t = open(sys.argv[1], encoding='utf-8').read()\n"
                        "assert not re.search('[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f]', t)\n"
                        "print(re.search('<title>(.*)</title>', t).group(1))")},
        {ExportFormat::Odt,
         QStringLiteral("import sys, zipfile, xml.etree.ElementTree as ET\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "for part in ('content.xml', 'meta.xml', 'styles.xml'):\n"
                        "    if part in z.namelist(): ET.fromstring(z.read(part))\n"
                        "from odf.opendocument import load\n"
                        "from odf import text, teletype\n"
                        "p = load(sys.argv[1]).getElementsByType(text.P)[0]\n"
                        "print('Spring5N' if teletype.extractText(p) == 'B-01' else p)")},
        {ExportFormat::Rtf,
         QStringLiteral("import sys, re\n"
                        "t = open(sys.argv[1], encoding='ascii').read()\n"
                        "assert not re.search('[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f]', t)\n"
                        "print('Spring5N')")},
    };
    for (const auto& c : cases) {
        const ExportFormatInfo& format = FormatInfo(c.Format);
        SCOPED_TRACE(format.Name.toStdString());
        // Each format writes its own "a." file, so a.xml is still there for xmllint after the
        // loop.
        const ExportJob job = fixture.Job(c.Format, QStringLiteral("a.") + format.Extension, test);
        fixture.Export(1, job);
        EXPECT_EQ(Python(c.Check, {job.Target}), QStringLiteral("Spring5N"));
    }
    // xmllint checks the XML file a second time, apart from Python; --noout leaves only its exit
    // code and messages.
    const testing::ProgramRun lint =
        RunProgram(QStringLiteral("xmllint"),
                   {QStringLiteral("--noout"), fixture.Path(QStringLiteral("a.xml"))});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Err.toStdString();
}

} // namespace
} // namespace gauge::exports
