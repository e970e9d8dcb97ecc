#pragma once
// "Statistaics": the figures of the selected test in two columns of cells. Created once and
// kept, so the cells hold the figures of the last computation between showings.

#include <QDialog>

class QLineEdit;

namespace gauge {

// The texts of the nine value cells, top to bottom.
struct StatisticsTexts {
    QString 单位;
    QString 上限;
    QString 下限;
    QString 最大值;
    QString 最小值;
    QString 平均值;
    QString 计数;
    QString 超上限数;
    QString 低下限数;
};

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(QWidget* parent = nullptr);

    void SetValues(const StatisticsTexts& texts);

private:
    QLineEdit* FRzEdit1;
    QLineEdit* FRzEdit2;
    QLineEdit* FRzEdit3;
    QLineEdit* FRzEdit4;
    QLineEdit* FRzEdit5;
    QLineEdit* FRzEdit6;
    QLineEdit* FRzEdit17;
    QLineEdit* FRzEdit7;
    QLineEdit* FRzEdit8;
};

} // namespace gauge
