/*
 * Shows an ExportSettings value as editable fields grouped under Numbers, CSV, Excel, Database and
 * Pages, and reads it back. The constructor builds every field through AddText, AddNumber or
 * AddPixels, each of which names the field and adds it to a group's form. It then fills the fields
 * with default-constructed settings. Show and Read map the same fields in both directions, so a
 * value put in with Show comes back from Read unless a spin box clamped it. The groups sit inside
 * a scroll area, so the form fits in small dialogs.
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

namespace gauge {
namespace {

// Each group gets its own form layout inside a group box. Fields widen with the box.
QFormLayout* Group(QVBoxLayout* page, const QString& title) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    page->addWidget(box);
    return form;
}

// Screen readers name a field after its label.
void Name(QWidget* field, const QString& label, const QString& name) {
    // The label is copied before '&' and ':' are removed. "&Decimal separator:" gives the
    // accessible name "Decimal separator" and leaves the visible label as it was.
    field->setObjectName(name);
    QString accessible = label;
    field->setAccessibleName(accessible.remove(QLatin1Char('&')).remove(QLatin1Char(':')));
}

} // namespace

ExportSettingsForm::ExportSettingsForm(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    // Zero outer margins keep the scroll area flush with the tab page.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // A resizable scroll widget stretches the groups to the page width and scrolls only vertically
    // when they do not fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    scroll->setWidget(content);

    QFormLayout* values = Group(page, tr("Numbers, dates and truth values"));
    F小数分隔符 =
        AddText(values, tr("&Decimal separator:"), QStringLiteral("decimalSeparatorEdit"));
    F千位分隔符 =
        AddText(values, tr("T&housand separator:"), QStringLiteral("thousandSeparatorEdit"));
    F整数格式 = AddText(values, tr("&Integer format:"), QStringLiteral("integerFormatEdit"));
    F小数格式 = AddText(values, tr("&Float format:"), QStringLiteral("floatFormatEdit"));
    F货币格式 = AddText(values, tr("C&urrency format:"), QStringLiteral("currencyFormatEdit"));
    F日期分隔符 = AddText(values, tr("Date separator:"), QStringLiteral("dateSeparatorEdit"));
    F时间分隔符 = AddText(values, tr("Time separator:"), QStringLiteral("timeSeparatorEdit"));
    F日期格式 = AddText(values, tr("Date format:"), QStringLiteral("dateFormatEdit"));
    F时间格式 = AddText(values, tr("Time format:"), QStringLiteral("timeFormatEdit"));
    F日期时间格式 =
        AddText(values, tr("Date and time format:"), QStringLiteral("dateTimeFormatEdit"));
    F真值 = AddText(values, tr("True:"), QStringLiteral("booleanTrueEdit"));
    F假值 = AddText(values, tr("False:"), QStringLiteral("booleanFalseEdit"));

    QFormLayout* csv = Group(page, tr("CSV"));
    FCSV分隔符 = AddText(csv, tr("&Separator:"), QStringLiteral("csvSeparatorEdit"));
    // The checkbox is not passed through Name, so it keeps its own text for screen readers.
    FCSV字节顺序标记 = new QCheckBox(tr("Begin with a UTF-8 &byte-order mark (for Excel)"));
    FCSV字节顺序标记->setObjectName(QStringLiteral("csvByteOrderMarkCheck"));
    csv->addRow(FCSV字节顺序标记);

    QFormLayout* excel = Group(page, tr("Excel"));
    FXLSX页脚 = AddText(excel, tr("Page f&ooter:"), QStringLiteral("xlsxFooterEdit"));
    FXLSX默认行高 = AddNumber(excel, tr("Default &row height:"),
                              QStringLiteral("xlsxRowHeightSpin"), 1, 409, 0.25, tr(" pt"));
    FXLSX字体 = AddText(excel, tr("Font:"), QStringLiteral("xlsxFontEdit"));
    FXLSX字号 = AddPixels(excel, tr("Font size:"), QStringLiteral("xlsxFontSizeSpin"));

    QFormLayout* database = Group(page, tr("Database"));
    F表名 = AddText(database, tr("T&able name:"), QStringLiteral("tableNameEdit"));

    QFormLayout* pages = Group(page, tr("Pages (PDF, RTF)"));
    F左边距 = AddNumber(pages, tr("&Left margin:"), QStringLiteral("leftMarginSpin"), 0, 5, 0.01,
                        tr(" in"));
    F右边距 = AddNumber(pages, tr("Right margin:"), QStringLiteral("rightMarginSpin"), 0, 5, 0.01,
                        tr(" in"));
    F上边距 =
        AddNumber(pages, tr("Top margin:"), QStringLiteral("topMarginSpin"), 0, 5, 0.01, tr(" in"));
    F下边距 = AddNumber(pages, tr("Bottom margin:"), QStringLiteral("bottomMarginSpin"), 0, 5, 0.01,
                        tr(" in"));
    F文档字体 = AddText(pages, tr("Fo&nt:"), QStringLiteral("documentFontEdit"));
    F文档字号 = AddPixels(pages, tr("Font si&ze:"), QStringLiteral("documentFontSizeSpin"));

    auto* defaults = new QPushButton(tr("R&estore defaults"));
    defaults->setObjectName(QStringLiteral("restoreDefaultsButton"));
    // Restoring defaults reuses Show with a default-constructed ExportSettings, the same values
    // the form starts with.
    connect(defaults, &QPushButton::clicked, this, [this] { Show(ExportSettings{}); });
    page->addWidget(defaults, 0, Qt::AlignLeft);
    page->addStretch();

    // Every field exists by this point, which Show requires because it writes to all of them.
    Show(ExportSettings{});
}

QLineEdit* ExportSettingsForm::AddText(QFormLayout* form, const QString& label,
                                       const QString& name) {
    auto* field = new QLineEdit;
    Name(field, label, name);
    form->addRow(label, field);
    return field;
}

// Every number field shows two decimals. The callers use 1 to 409 pt in steps of 0.25 for row
// height, and 0 to 5 in in steps of 0.01 for margins.
QDoubleSpinBox* ExportSettingsForm::AddNumber(QFormLayout* form, const QString& label,
                                              const QString& name, double least, double most,
                                              double step, const QString& suffix) {
    auto* field = new QDoubleSpinBox;
    Name(field, label, name);
    field->setRange(least, most);
    field->setSingleStep(step);
    field->setDecimals(2);
    field->setSuffix(suffix);
    form->addRow(label, field);
    return field;
}

QSpinBox* ExportSettingsForm::AddPixels(QFormLayout* form, const QString& label,
                                        const QString& name) {
    auto* field = new QSpinBox;
    Name(field, label, name);
    // Font sizes for both Excel and documents are limited to 1 to 400 px.
    field->setRange(1, 400);
    field->setSuffix(tr(" px"));
    form->addRow(label, field);
    return field;
}

// Spin boxes clamp values outside their range, so a stored margin of 7 in is shown, and later read
// back, as 5.
void ExportSettingsForm::Show(const ExportSettings& settings) {
    const ValueFormats& formats = settings.格式;
    F小数分隔符->setText(formats.小数分隔符);
    F千位分隔符->setText(formats.千位分隔符);
    F日期分隔符->setText(formats.日期分隔符);
    F时间分隔符->setText(formats.时间分隔符);
    F真值->setText(formats.真值);
    F假值->setText(formats.假值);
    F整数格式->setText(formats.整数格式);
    F小数格式->setText(formats.小数格式);
    F日期格式->setText(formats.日期格式);
    F时间格式->setText(formats.时间格式);
    F日期时间格式->setText(formats.日期时间格式);
    F货币格式->setText(formats.货币格式);
    FCSV分隔符->setText(settings.CSV分隔符);
    FCSV字节顺序标记->setChecked(settings.CSV字节顺序标记);
    FXLSX页脚->setText(settings.XLSX页脚);
    FXLSX默认行高->setValue(settings.XLSX默认行高);
    FXLSX字体->setText(settings.XLSX字体.字体);
    FXLSX字号->setValue(settings.XLSX字体.像素);
    F表名->setText(settings.表名);
    F左边距->setValue(settings.左边距);
    F右边距->setValue(settings.右边距);
    F上边距->setValue(settings.上边距);
    F下边距->setValue(settings.下边距);
    F文档字体->setText(settings.文档字体.字体);
    F文档字号->setValue(settings.文档字体.像素);
}

// Read starts from a default ExportSettings and overwrites each field the form shows. A field
// added to the settings but not to the form therefore keeps its default.
ExportSettings ExportSettingsForm::Read() const {
    ExportSettings settings;
    ValueFormats& formats = settings.格式;
    formats.小数分隔符 = F小数分隔符->text();
    formats.千位分隔符 = F千位分隔符->text();
    formats.日期分隔符 = F日期分隔符->text();
    formats.时间分隔符 = F时间分隔符->text();
    formats.真值 = F真值->text();
    formats.假值 = F假值->text();
    formats.整数格式 = F整数格式->text();
    formats.小数格式 = F小数格式->text();
    formats.日期格式 = F日期格式->text();
    formats.时间格式 = F时间格式->text();
    formats.日期时间格式 = F日期时间格式->text();
    formats.货币格式 = F货币格式->text();
    settings.CSV分隔符 = FCSV分隔符->text();
    settings.CSV字节顺序标记 = FCSV字节顺序标记->isChecked();
    settings.XLSX页脚 = FXLSX页脚->text();
    settings.XLSX默认行高 = FXLSX默认行高->value();
    settings.XLSX字体 = {FXLSX字体->text(), FXLSX字号->value()};
    settings.表名 = F表名->text();
    settings.左边距 = F左边距->value();
    settings.右边距 = F右边距->value();
    settings.上边距 = F上边距->value();
    settings.下边距 = F下边距->value();
    settings.文档字体 = {F文档字体->text(), F文档字号->value()};
    return settings;
}

} // namespace gauge
