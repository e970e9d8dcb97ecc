#pragma once
// The formats an export writes, what the dialog says of them, and their writers.

#include "export_writer.h"

#include <QString>
#include <memory>
#include <span>

namespace gauge::exports {

enum class ExportFormat { Xlsx, Csv, Text, Html, Xml, Pdf, PdfReport, Odt, Rtf, Sqlite };

struct ExportFormatInfo {
    ExportFormat Format;
    QString Name;      // as the format list shows it
    QString Extension; // without the dot
    // The most lines a file of the format holds, header lines and column titles included.
    qint64 MaxLines;
};

// Every format, in the order the format list shows them.
std::span<const ExportFormatInfo> ExportFormats();
const ExportFormatInfo& FormatInfo(ExportFormat format);

// The lines a test of `rows` rows takes with `headerLines` header lines above the titles.
qint64 LinesOf(qint64 rows, qsizetype headerLines);

std::unique_ptr<ExportWriter> MakeWriter(ExportFormat format);

} // namespace gauge::exports
