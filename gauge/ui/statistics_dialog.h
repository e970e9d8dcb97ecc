#pragma once
// "Statistaics": the figures of the selected test in two columns of cells. Created once and
// kept, so the cells hold the figures of the last computation between showings.

#include "stats/statistics_texts.h"

#include <QDialog>

class QLineEdit;

namespace gauge::ui {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(QWidget* parent = nullptr);

    void SetValues(const stats::StatisticsTexts& texts);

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

} // namespace gauge::ui
