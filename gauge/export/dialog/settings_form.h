#pragma once
// The export's settings as a form: value formats, CSV, Excel, database and page settings, each
// row labelled, with a button that brings the design values back.

#include "export_settings.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace gauge {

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

    QLineEdit* F小数分隔符;
    QLineEdit* F千位分隔符;
    QLineEdit* F日期分隔符;
    QLineEdit* F时间分隔符;
    QLineEdit* F真值;
    QLineEdit* F假值;
    QLineEdit* F整数格式;
    QLineEdit* F小数格式;
    QLineEdit* F日期格式;
    QLineEdit* F时间格式;
    QLineEdit* F日期时间格式;
    QLineEdit* F货币格式;
    QLineEdit* FCSV分隔符;
    QCheckBox* FCSV字节顺序标记;
    QLineEdit* FXLSX页脚;
    QDoubleSpinBox* FXLSX默认行高;
    QLineEdit* FXLSX字体;
    QSpinBox* FXLSX字号;
    QLineEdit* F表名;
    QDoubleSpinBox* F左边距;
    QDoubleSpinBox* F右边距;
    QDoubleSpinBox* F上边距;
    QDoubleSpinBox* F下边距;
    QLineEdit* F文档字体;
    QSpinBox* F文档字号;
};

} // namespace gauge
