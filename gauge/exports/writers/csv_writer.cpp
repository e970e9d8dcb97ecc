/*
 * Writes each record as fields joined by the configured separator and ended by CR LF, quoting only
 * the fields that need it. Begin opens the sink and writes the optional byte-order mark, the
 * header lines and the column titles. WriteRow formats each cell through CellText, and Finish
 * closes the sink.
 */
#include "csv_writer.h"

namespace gauge::exports {

void CsvWriter::Begin(const QString& path, const ExportDocument& document) {
    FText = std::make_unique<CellText>(document.Settings.Values);
    FSeparator = document.Settings.CsvSeparator;
    FSink = std::make_unique<TextSink>(path);
    if (document.Settings.CsvByteOrderMark)
        FSink->Write(QStringView(u"\uFEFF"));
    for (const QString& line : document.HeaderLines)
        WriteRecord({line});
    QStringList titles;
    for (const ExportColumn& column : document.Columns)
        titles << column.Title;
    WriteRecord(titles);
}

void CsvWriter::WriteRow(std::span<const ExportCell> cells) {
    FFields.clear();
    for (const ExportCell& cell : cells)
        FFields << (*FText)(cell);
    WriteRecord(FFields);
}

void CsvWriter::Finish(const stats::MeasurementStatistics&) {
    FSink->Close();
}

void CsvWriter::WriteRecord(const QStringList& fields) {
    QString record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += FSeparator;
        record += Quoted(fields[i]);
    }
    record += QLatin1String("\r\n");
    FSink->Write(record);
}

QString CsvWriter::Quoted(const QString& field) const {
    if (!field.contains(FSeparator) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    // Example with separator ",": the field 5"3 becomes "5""3".
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace gauge::exports
