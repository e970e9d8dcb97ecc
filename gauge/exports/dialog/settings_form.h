/*
 * A QWidget form for editing ExportSettings. Show copies a settings value into the widgets, and
 * Read builds a new value from what the widgets hold, so callers call Show first and Read later.
 * AddText, AddNumber and AddPixels each put one labelled row on a form layout and return its
 * editor, and the fields below keep those editors for Show and Read. The dialog test looks these
 * editors up by object name, so renaming one breaks that lookup.
 */
#pragma once
// The export's settings as a form: value formats, CSV, Excel, database and page settings, each
// row labelled, with a button that brings the design values back.

#include "exports/export_settings.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace gauge::exports {

class ExportSettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit ExportSettingsForm(QWidget* parent = nullptr);

    void Show(const ExportSettings& settings);
    ExportSettings Read() const;

private:
    QLineEdit* AddText(QFormLayout* form, const QString& label, const QString& name);
    QDoubleSpinBox* AddNumber(QFormLayout* form, const QString& label, const QString& name,
                              double least, double most, double step, const QString& suffix);
    QSpinBox* AddPixels(QFormLayout* form, const QString& label, const QString& name);

    QCheckBox* FFormatStoredNumbers;
    QLineEdit* FDecimalSeparator;
    QLineEdit* FGroupSeparator;
    QLineEdit* FDateSeparator;
    QLineEdit* FTimeSeparator;
    QLineEdit* FTrueText;
    QLineEdit* FFalseText;
    QLineEdit* FIntegerPattern;
    QLineEdit* FFloatPattern;
    QLineEdit* FDatePattern;
    QLineEdit* FTimePattern;
    QLineEdit* FDateTimePattern;
    QLineEdit* FCurrencyPattern;
    QLineEdit* FCsvSeparator;
    QCheckBox* FCsvByteOrderMark;
    QLineEdit* FXlsxFooter;
    QDoubleSpinBox* FXlsxRowHeight;
    QLineEdit* FXlsxFont;
    QSpinBox* FXlsxFontSize;
    QLineEdit* FTableName;
    // The dialog test expects these four to start at 1.17, 0.57, 0.78 and 0.78 (left, right, top,
    // bottom).
    QDoubleSpinBox* FLeftMargin;
    QDoubleSpinBox* FRightMargin;
    QDoubleSpinBox* FTopMargin;
    QDoubleSpinBox* FBottomMargin;
    QLineEdit* FDocumentFont;
    QSpinBox* FDocumentFontSize;
};

} // namespace gauge::exports
