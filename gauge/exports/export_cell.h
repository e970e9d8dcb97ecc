#pragma once
// The cells of an exported row: a stored sample turned into numbers where its texts are
// numbers, and the text a cell is written as in the text formats.

#include "export_settings.h"
#include "number_pattern.h"
#include "numbers/number_text.h"
#include "storage/measurement.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace gauge::exports {

struct ExportCell {
    enum class Kind { Empty, Integer, Number, Text };

    Kind Type = Kind::Empty;
    qint64 IntegerValue = 0;
    double NumberValue = 0.0;
    int Decimals = 0;  // decimals of the stored text, kept when the number is written
    QString TextValue; // the stored text, for numbers too

    static ExportCell Integer(qint64 value);
    static ExportCell Number(double value, int decimals, const QString& stored);
    static ExportCell Text(const QString& text);

    bool IsNumber() const { return Type == Kind::Integer || Type == Kind::Number; }
    double AsDouble() const { return Type == Kind::Integer ? double(IntegerValue) : NumberValue; }
};

// A column of the export: a field of the stored samples and its title in the file.
struct ExportColumn {
    QString Field; // "PID", "测试时间" or "测试数据"
    QString Title;

    bool operator==(const ExportColumn&) const = default;
};

// PID, 测试时间 and 测试数据 titled as the data panel's grid titles them.
std::vector<ExportColumn> DefaultExportColumns();

// Turns stored samples into the cells of the chosen columns.
class SampleCells {
public:
    // Raises ExportError for no columns or a field the samples do not have.
    SampleCells(std::span<const ExportColumn> columns, const QLocale& locale);

    std::span<const ExportCell> Of(const storage::SampleRow& row);

private:
    enum class Field { PID, Time, Reading };
    std::vector<Field> FFields;
    numbers::Reader FRead;
    std::vector<ExportCell> FCells;
};

// The text of a cell in the text formats: stored texts as they are, or, when the settings ask for
// it, numbers with the settings' patterns and separators.
class CellText {
public:
    // Raises ExportError for a pattern that cannot be used.
    explicit CellText(const ValueFormats& formats);

    QString operator()(const ExportCell& cell) const;
    // A computed figure with the decimals the float pattern allows.
    QString Figure(double value) const;
    // A figure of the statistics: "0.###" with the settings' decimal separator.
    QString StatisticsFigure(double value) const;

    const NumberPattern& IntegerPattern() const { return FInteger; }
    const NumberPattern& FloatPattern() const { return FFloat; }
    const NumberPattern& StatisticsPattern() const { return FStatistics; }

private:
    NumberPattern FInteger;
    NumberPattern FFloat;
    NumberPattern FStatistics;
    QString FDecimalSeparator;
    QString FGroupSeparator;
    bool FAsStored;
};

} // namespace gauge::exports
