#pragma once
// "New test": name, batch and description of the test about to be recorded, and who records it
// (optional, kept for the next test). OK with the first three boxes filled hands over to the
// window's hook and closes once the hook has succeeded; an error of the hook is shown and the
// dialog stays open for a correction.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace gauge::ui {

class ErrorDisplay;
class MessageBoxes;

class NewMeasurementDialog : public QDialog {
    Q_OBJECT
public:
    NewMeasurementDialog(MessageBoxes& boxes, ErrorDisplay& errors, QWidget* parent = nullptr);

    // Called by OK with every box filled; may raise (a limit that is not a number, say).
    void SetConfirmHook(std::function<void()> hook) { FConfirmHook = std::move(hook); }
    // Empties the name, batch and description, before the dialog is shown for a new test; the
    // operator stays.
    void ClearInputs();

    QString Name() const;
    QString Batch() const;
    QString Description() const;
    QString Operator() const;

private:
    void RzBitBtn1Click();

    MessageBoxes& FBoxes;
    ErrorDisplay& FErrors;
    std::function<void()> FConfirmHook;
    QLineEdit* FNameBox;
    QLineEdit* FBatchBox;
    QLineEdit* FDescriptionBox;
    QLineEdit* FOperatorBox;
};

} // namespace gauge::ui
