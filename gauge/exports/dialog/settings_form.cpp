/*
 * Builds a scrollable form of the export settings in five titled groups and converts between it
 * and ExportSettings: Show copies each field of an ExportSettings into the widgets and Read builds
 * a new one from them. The constructor shows default-constructed settings, and "Restore defaults"
 * calls Show with them again, so the defaults come from ExportSettings alone. The integer and
 * float pattern edits are enabled only while the stored-numbers box is checked; both the toggle
 * handler and Show set this. Numbers pass through spin boxes, so values outside their ranges are
 * clamped on Show and Read returns the clamped value.
 */
#include "settings_form.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gauge::exports {
namespace {

// Adds a titled group box to the page and returns its form, whose fields widen with the dialog.
QFormLayout* Group(QVBoxLayout* page, const QString& title) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    page->addWidget(box);
    return form;
}

// Screen readers name a field after its label.
void Name(QWidget* field, const QString& label, const QString& name) {
    field->setObjectName(name);
    // Copied because QString::remove changes the string in place and `label` is const.
    QString accessible = label;
    // Every '&' and ':' is removed, so "&Decimal separator:" gives the accessible name "Decimal
    // separator".
    field->setAccessibleName(accessible.remove(QLatin1Char('&')).remove(QLatin1Char(':')));
}

} // namespace

ExportSettingsForm::ExportSettingsForm(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    // No margins, so the scroll area fills the form and the groups scroll when the dialog is
    // short.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the scroll area, so line edits widen with the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    scroll->setWidget(content);

    QFormLayout* values = Group(page, tr("Numbers, dates and truth values"));
    FFormatStoredNumbers = new QCheckBox(tr("&Write the stored numbers with these formats"));
    FFormatStoredNumbers->setObjectName(QStringLiteral("formatStoredNumbersCheck"));
    FFormatStoredNumbers->setToolTip(
        tr("When off, every number goes out as it is stored, with its own decimals"));
    values->addRow(FFormatStoredNumbers);
    FDecimalSeparator =
        AddText(values, tr("&Decimal separator:"), QStringLiteral("decimalSeparatorEdit"));
    FGroupSeparator =
        AddText(values, tr("T&housand separator:"), QStringLiteral("thousandSeparatorEdit"));
    FIntegerPattern = AddText(values, tr("&Integer format:"), QStringLiteral("integerFormatEdit"));
    FFloatPattern = AddText(values, tr("&Float format:"), QStringLiteral("floatFormatEdit"));
    FCurrencyPattern =
        AddText(values, tr("C&urrency format:"), QStringLiteral("currencyFormatEdit"));
    FDateSeparator = AddText(values, tr("Date separator:"), QStringLiteral("dateSeparatorEdit"));
    FTimeSeparator = AddText(values, tr("Time separator:"), QStringLiteral("timeSeparatorEdit"));
    FDatePattern = AddText(values, tr("Date format:"), QStringLiteral("dateFormatEdit"));
    FTimePattern = AddText(values, tr("Time format:"), QStringLiteral("timeFormatEdit"));
    FDateTimePattern =
        AddText(values, tr("Date and time format:"), QStringLiteral("dateTimeFormatEdit"));
    FTrueText = AddText(values, tr("True:"), QStringLiteral("booleanTrueEdit"));
    FFalseText = AddText(values, tr("False:"), QStringLiteral("booleanFalseEdit"));
    // Only the integer and float patterns depend on the box; separators, currency and the other
    // patterns stay editable either way.
    connect(FFormatStoredNumbers, &QCheckBox::toggled, this, [this](bool on) {
        FIntegerPattern->setEnabled(on);
        FFloatPattern->setEnabled(on);
    });

    QFormLayout* csv = Group(page, tr("CSV"));
    FCsvSeparator = AddText(csv, tr("&Separator:"), QStringLiteral("csvSeparatorEdit"));
    FCsvByteOrderMark = new QCheckBox(tr("Begin with a UTF-8 &byte-order mark (for Excel)"));
    FCsvByteOrderMark->setObjectName(QStringLiteral("csvByteOrderMarkCheck"));
    csv->addRow(FCsvByteOrderMark);

    QFormLayout* excel = Group(page, tr("Excel"));
    FXlsxFooter = AddText(excel, tr("Page f&ooter:"), QStringLiteral("xlsxFooterEdit"));
    // Row height from 1 to 409 points in quarter-point steps.
    FXlsxRowHeight = AddNumber(excel, tr("Default &row height:"),
                               QStringLiteral("xlsxRowHeightSpin"), 1, 409, 0.25, tr(" pt"));
    FXlsxFont = AddText(excel, tr("Font:"), QStringLiteral("xlsxFontEdit"));
    FXlsxFontSize = AddPixels(excel, tr("Font size:"), QStringLiteral("xlsxFontSizeSpin"));

    QFormLayout* database = Group(page, tr("Database"));
    FTableName = AddText(database, tr("T&able name:"), QStringLiteral("tableNameEdit"));

    QFormLayout* pages = Group(page, tr("Pages (PDF, RTF)"));
    // Each page margin ranges from 0 to 5 inches in steps of 0.01.
    FLeftMargin = AddNumber(pages, tr("&Left margin:"), QStringLiteral("leftMarginSpin"), 0, 5,
                            0.01, tr(" in"));
    FRightMargin = AddNumber(pages, tr("Right margin:"), QStringLiteral("rightMarginSpin"), 0, 5,
                             0.01, tr(" in"));
    FTopMargin =
        AddNumber(pages, tr("Top margin:"), QStringLiteral("topMarginSpin"), 0, 5, 0.01, tr(" in"));
    FBottomMargin = AddNumber(pages, tr("Bottom margin:"), QStringLiteral("bottomMarginSpin"), 0, 5,
                              0.01, tr(" in"));
    FDocumentFont = AddText(pages, tr("Fo&nt:"), QStringLiteral("documentFontEdit"));
    FDocumentFontSize = AddPixels(pages, tr("Font si&ze:"), QStringLiteral("documentFontSizeSpin"));

    auto* defaults = new QPushButton(tr("R&estore defaults"));
    defaults->setObjectName(QStringLiteral("restoreDefaultsButton"));
    // Overwrites every field, including the edits not yet read, with the defaults of
    // ExportSettings.
    connect(defaults, &QPushButton::clicked, this, [this] { Show(ExportSettings{}); });
    page->addWidget(defaults, 0, Qt::AlignLeft);
    page->addStretch();

    // Fills the form once, so a dialog that never calls Show still reads back the defaults.
    Show(ExportSettings{});
}

QLineEdit* ExportSettingsForm::AddText(QFormLayout* form, const QString& label,
                                       const QString& name) {
    auto* field = new QLineEdit;
    // Object name and accessible name are set before the row is added; QFormLayout makes the label
    // for it from the same text.
    Name(field, label, name);
    form->addRow(label, field);
    return field;
}

QDoubleSpinBox* ExportSettingsForm::AddNumber(QFormLayout* form, const QString& label,
                                              const QString& name, double least, double most,
                                              double step, const QString& suffix) {
    auto* field = new QDoubleSpinBox;
    Name(field, label, name);
    field->setRange(least, most);
    field->setSingleStep(step);
    // Two decimals show the 0.25 and 0.01 steps exactly; a value with more decimals is rounded by
    // the spin box.
    field->setDecimals(2);
    field->setSuffix(suffix);
    form->addRow(label, field);
    return field;
}

QSpinBox* ExportSettingsForm::AddPixels(QFormLayout* form, const QString& label,
                                        const QString& name) {
    auto* field = new QSpinBox;
    Name(field, label, name);
    // Font sizes from 1 to 400 pixels; Show clamps a stored size outside this range.
    field->setRange(1, 400);
    field->setSuffix(tr(" px"));
    form->addRow(label, field);
    return field;
}

void ExportSettingsForm::Show(const ExportSettings& settings) {
    const ValueFormats& formats = settings.Values;
    FFormatStoredNumbers->setChecked(formats.FormatStoredNumbers);
    // Set directly as well as through the toggle handler, because setChecked emits toggled only
    // when the state changes, and a box already in that state would leave the patterns wrongly
    // enabled or disabled.
    FIntegerPattern->setEnabled(formats.FormatStoredNumbers);
    FFloatPattern->setEnabled(formats.FormatStoredNumbers);
    FDecimalSeparator->setText(formats.DecimalSeparator);
    FGroupSeparator->setText(formats.GroupSeparator);
    FDateSeparator->setText(formats.DateSeparator);
    FTimeSeparator->setText(formats.TimeSeparator);
    FTrueText->setText(formats.TrueText);
    FFalseText->setText(formats.FalseText);
    FIntegerPattern->setText(formats.IntegerPattern);
    FFloatPattern->setText(formats.FloatPattern);
    FDatePattern->setText(formats.DatePattern);
    FTimePattern->setText(formats.TimePattern);
    FDateTimePattern->setText(formats.DateTimePattern);
    FCurrencyPattern->setText(formats.CurrencyPattern);
    FCsvSeparator->setText(settings.CsvSeparator);
    FCsvByteOrderMark->setChecked(settings.CsvByteOrderMark);
    FXlsxFooter->setText(settings.XlsxFooter);
    // A stored height outside 1 to 409 shows as the nearer bound, and Read then returns that
    // bound.
    FXlsxRowHeight->setValue(settings.XlsxRowHeight);
    FXlsxFont->setText(settings.XlsxFont.Family);
    FXlsxFontSize->setValue(settings.XlsxFont.Pixels);
    FTableName->setText(settings.TableName);
    FLeftMargin->setValue(settings.LeftMargin);
    FRightMargin->setValue(settings.RightMargin);
    FTopMargin->setValue(settings.TopMargin);
    FBottomMargin->setValue(settings.BottomMargin);
    FDocumentFont->setText(settings.DocumentFont.Family);
    FDocumentFontSize->setValue(settings.DocumentFont.Pixels);
}

ExportSettings ExportSettingsForm::Read() const {
    // Starts from default settings, so any field of ExportSettings the form does not set keeps its
    // default.
    ExportSettings settings;
    ValueFormats& formats = settings.Values;
    formats.FormatStoredNumbers = FFormatStoredNumbers->isChecked();
    formats.DecimalSeparator = FDecimalSeparator->text();
    formats.GroupSeparator = FGroupSeparator->text();
    formats.DateSeparator = FDateSeparator->text();
    formats.TimeSeparator = FTimeSeparator->text();
    formats.TrueText = FTrueText->text();
    formats.FalseText = FFalseText->text();
    // The patterns are read even while disabled, so the text shown greyed out still goes into the
    // settings.
    formats.IntegerPattern = FIntegerPattern->text();
    formats.FloatPattern = FFloatPattern->text();
    formats.DatePattern = FDatePattern->text();
    formats.TimePattern = FTimePattern->text();
    formats.DateTimePattern = FDateTimePattern->text();
    formats.CurrencyPattern = FCurrencyPattern->text();
    settings.CsvSeparator = FCsvSeparator->text();
    settings.CsvByteOrderMark = FCsvByteOrderMark->isChecked();
    settings.XlsxFooter = FXlsxFooter->text();
    settings.XlsxRowHeight = FXlsxRowHeight->value();
    // The family text and the pixel size are paired into one font value, as Show splits them.
    settings.XlsxFont = {FXlsxFont->text(), FXlsxFontSize->value()};
    settings.TableName = FTableName->text();
    settings.LeftMargin = FLeftMargin->value();
    settings.RightMargin = FRightMargin->value();
    settings.TopMargin = FTopMargin->value();
    settings.BottomMargin = FBottomMargin->value();
    settings.DocumentFont = {FDocumentFont->text(), FDocumentFontSize->value()};
    return settings;
}

} // namespace gauge::exports
