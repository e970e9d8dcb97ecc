/*
 * Builds the cells of exported rows and the texts they are written as. SampleCells resolves each
 * chosen column to a sample field once, in its constructor, and Of then refills one reused cell
 * vector for each row. CellText, built from the value formats, turns any such cell into text:
 * either its stored text or its number formatted through a NumberPattern. Every cell carries its
 * stored text, so the as-stored path never has to convert a number back to text.
 */
#include "export_cell.h"

#include "export_error.h"

#include <cmath>

namespace gauge::exports {
ExportCell ExportCell::Integer(qint64 value) {
    ExportCell cell;
    cell.Type = Kind::Integer;
    cell.IntegerValue = value;
    // Integers keep a text too, so that CellText's as-stored path is the same for every kind of
    // cell.
    cell.TextValue = QString::number(value);
    return cell;
}

ExportCell ExportCell::Number(double value, int decimals, const QString& stored) {
    ExportCell cell;
    cell.Type = Kind::Number;
    cell.NumberValue = value;
    cell.Decimals = decimals;
    cell.TextValue = stored;
    return cell;
}

ExportCell ExportCell::Text(const QString& text) {
    ExportCell cell;
    cell.Type = Kind::Text;
    cell.TextValue = text;
    return cell;
}

std::vector<ExportColumn> DefaultExportColumns() {
    return {{QStringLiteral("PID"), QStringLiteral("PID")},
            {QStringLiteral("测试时间"), QStringLiteral("Test time")},
            {QStringLiteral("测试数据"), QStringLiteral("Test data")}};
}

SampleCells::SampleCells(std::span<const ExportColumn> columns, const QLocale& locale)
    : FRead(locale) {
    // Raised here, before any row is read, so an empty choice fails before a file is begun.
    if (columns.empty())
        throw ExportError(QStringLiteral("No column is chosen: choose at least one column."));
    for (const ExportColumn& column : columns) {
        if (column.Field == QLatin1String("PID"))
            FFields.push_back(Field::PID);
        else if (column.Field == QStringLiteral("测试时间"))
            FFields.push_back(Field::Time);
        else if (column.Field == QStringLiteral("测试数据"))
            FFields.push_back(Field::Reading);
        else
            throw ExportError(
                QStringLiteral("The samples have no field \"%1\".").arg(column.Field));
    }
    // Sized once. Of overwrites every slot for each row and returns a span over this vector, which
    // stays valid only until the next call.
    FCells.resize(FFields.size());
}

std::span<const ExportCell> SampleCells::Of(const storage::SampleRow& row) {
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        switch (FFields[i]) {
        case Field::PID:
            FCells[i] = ExportCell::Integer(row.PID);
            break;
        case Field::Time:
        case Field::Reading: {
            const QString& text = FFields[i] == Field::Time ? row.Time : row.Reading;
            // A text that is no number (a display showing "OL") is exported as it stands.
            const auto number = FRead.WithDecimals(text);
            // The stored decimals go with the number, so a text such as "1.50" keeps two decimals
            // when a pattern writes it.
            FCells[i] = number ? ExportCell::Number(number->Value, number->Decimals, text)
                               : ExportCell::Text(text);
            break;
        }
        }
    }
    return FCells;
}

namespace {

// Without the opt-in, numbers are plain: no group separator, no decimals added, and a computed
// figure with the decimals it needs.
const QString PlainInteger = QStringLiteral("0");
// Up to nine optional decimals, so 0.1 is written as "0.1" and not as "0.100000000".
const QString PlainFloat = QStringLiteral("0.#########");

} // namespace

CellText::CellText(const ValueFormats& formats)
    : FInteger(formats.FormatStoredNumbers ? formats.IntegerPattern : PlainInteger),
      FFloat(formats.FormatStoredNumbers ? formats.FloatPattern : PlainFloat),
      FStatistics(QStringLiteral("0.###")), FDecimalSeparator(formats.DecimalSeparator),
      FGroupSeparator(formats.GroupSeparator), FAsStored(!formats.FormatStoredNumbers) {}

QString CellText::operator()(const ExportCell& cell) const {
    // When numbers are not formatted, every kind of cell, including Empty, is written as its
    // stored text.
    if (FAsStored)
        return cell.TextValue;
    switch (cell.Type) {
    case ExportCell::Kind::Integer:
        return FInteger.Format(cell.IntegerValue, FDecimalSeparator, FGroupSeparator);
    case ExportCell::Kind::Number:
        return FFloat.Format(cell.NumberValue, cell.Decimals, FDecimalSeparator, FGroupSeparator);
    case ExportCell::Kind::Text:
        return cell.TextValue;
    case ExportCell::Kind::Empty:
        break;
    }
    return {};
}

QString CellText::Figure(double value) const {
    // A computed value has no stored decimals, so the float pattern decides how many to use for
    // it.
    return FFloat.Format(value, FFloat.DecimalsOf(value), FDecimalSeparator, FGroupSeparator);
}

QString CellText::StatisticsFigure(double value) const {
    // No group separator is passed, so statistics are never grouped: 12345.6 is written as
    // "12345.6".
    return FStatistics.Format(value, FStatistics.DecimalsOf(value), FDecimalSeparator, QString());
}

} // namespace gauge::exports
