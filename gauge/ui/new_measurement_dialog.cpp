/*
 * Builds the fixed-size New test dialog from four caption-and-input rows and checks it on OK. An
 * empty name, batch or description brings up the incomplete-input warning. Otherwise the optional
 * confirm hook runs under the error display's guard, and only when that passes is the trimmed
 * operator stored in QSettings and the dialog accepted. The operator box is prefilled from the
 * same setting at construction.
 */
#include "new_measurement_dialog.h"

#include "error_display.h"
#include "message_boxes.h"
#include "messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace gauge::ui {
namespace {

constexpr int CaptionLeft = 16;
constexpr int CaptionWidth = 92;
constexpr int InputLeft = 112;
constexpr int InputWidth = 262;
constexpr int RowHeight = 24;
// Tops of the four rows, 30 pixels apart; each row is 24 high, which leaves 6 pixels between rows.
constexpr int RowTops[] = {12, 42, 72, 102};
// Who records is asked once and kept for the next tests.
constexpr char OperatorKey[] = "newTest/operator";

// A caption box: an edit box like the input beside it, but never read and never focused.
QLineEdit* AddCaptionBox(QWidget* parent, const char* name, const QString& text, int top) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleDescription(box->objectName());
    box->setGeometry(CaptionLeft, top, CaptionWidth, RowHeight);
    // Setting Base to the Window colour makes the read-only caption box look like part of the
    // dialog rather than an input.
    QPalette looksReadOnly = box->palette();
    looksReadOnly.setColor(QPalette::Base, looksReadOnly.color(QPalette::Window));
    box->setPalette(looksReadOnly);
    return box;
}

QLineEdit* AddInputBox(QWidget* parent, const char* name, int top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setAccessibleDescription(box->objectName());
    box->setGeometry(InputLeft, top, InputWidth, RowHeight);
    return box;
}

} // namespace

NewMeasurementDialog::NewMeasurementDialog(MessageBoxes& boxes, ErrorDisplay& errors,
                                           QWidget* parent)
    : QDialog(parent), FBoxes(boxes), FErrors(errors) {
    setObjectName(QStringLiteral("Frm_New"));
    setWindowTitle(QStringLiteral("New test"));
    setFixedSize(390, 178);

    AddCaptionBox(this, "名称标题框", QStringLiteral("Test name"), RowTops[0]);
    AddCaptionBox(this, "批次标题框", QStringLiteral("Test number"), RowTops[1]);
    AddCaptionBox(this, "描述标题框", QStringLiteral("Describe"), RowTops[2]);
    FNameBox = AddInputBox(this, "名称框", RowTops[0]);
    FBatchBox = AddInputBox(this, "批次框", RowTops[1]);
    FDescriptionBox = AddInputBox(this, "描述框", RowTops[2]);
    AddCaptionBox(this, "operatorCaption", QStringLiteral("Operator"), RowTops[3]);
    FOperatorBox = AddInputBox(this, "operatorBox", RowTops[3]);
    // A missing key gives an invalid QVariant, which converts to an empty string, so the box then
    // starts empty.
    FOperatorBox->setText(QSettings().value(QLatin1String(OperatorKey)).toString());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn1"));
    ok->setGeometry(96, 138, 90, 30);
    // As the default button, OK is pressed by Enter in any input box, which runs the same check.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    cancel->setGeometry(204, 138, 90, 30);

    connect(ok, &QPushButton::clicked, this, &NewMeasurementDialog::RzBitBtn1Click);
    // Cancel closes without any check, and the operator is not stored.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NewMeasurementDialog::ClearInputs() {
    FNameBox->clear();
    FBatchBox->clear();
    FDescriptionBox->clear();
}

QString NewMeasurementDialog::Name() const {
    return FNameBox->text();
}

QString NewMeasurementDialog::Batch() const {
    return FBatchBox->text();
}

QString NewMeasurementDialog::Description() const {
    return FDescriptionBox->text();
}

QString NewMeasurementDialog::Operator() const {
    // Only the operator is trimmed; the other three values come back exactly as typed.
    return FOperatorBox->text().trimmed();
}

void NewMeasurementDialog::RzBitBtn1Click() {
    // Blanks count as filled: only an empty box is refused.
    if (Name().isEmpty() || Batch().isEmpty() || Description().isEmpty()) {
        FBoxes.Ask(this, messages::IncompleteInput());
        return;
    }
    // When the guard reports that the hook failed, the dialog stays open for a correction and
    // nothing is stored.
    if (FConfirmHook && !FErrors.Guard(FConfirmHook))
        return;
    // Stored only after a successful hook, so the next dialog opens with this operator.
    QSettings().setValue(QLatin1String(OperatorKey), Operator());
    accept();
}

} // namespace gauge::ui
