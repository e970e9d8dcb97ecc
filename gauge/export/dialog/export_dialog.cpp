/*
 * Runs the export dialog: the user picks a format, file, columns and settings, and the export runs
 * through an ExportRunner. SetSource records the database path, test id and row count.
 * FormatChanged re-checks the row limit whenever the format changes. Export validates the choices,
 * builds an ExportJob and starts the runner, which reports back through Progressed and Finished.
 * While a run is active the inputs are disabled, and Cancel, Esc and the close button all turn
 * into a cancel request. If the user asked to close, the dialog closes only after Finished
 * arrives.
 */
#include "export_dialog.h"

#include "column_list.h"
#include "file_page.h"
#include "settings_form.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gauge {
namespace {

constexpr int ProgressSteps = 1000;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent), FRunner(new ExportRunner(this)), FStoredLocale(QLocale()) {
    setObjectName(QStringLiteral("QExport4Dialog1"));
    setWindowTitle(tr("Export data"));

    F格式列表 = new QListWidget;
    F格式列表->setObjectName(QStringLiteral("formatList"));
    for (const ExportFormatInfo& format : ExportFormats())
        F格式列表->addItem(format.名称);
    F格式列表->setCurrentRow(0);
    // The list is sized to its widest format name plus both frame edges and 16 pixels of slack, so
    // the names are not cut off.
    F格式列表->setFixedWidth(F格式列表->sizeHintForColumn(0) + 2 * F格式列表->frameWidth() + 16);
    auto* formatLabel = new QLabel(tr("F&ormat:"));
    formatLabel->setBuddy(F格式列表);
    F格式列表->setAccessibleName(tr("Format"));

    F来源 = new QLabel;
    F来源->setObjectName(QStringLiteral("sourceLabel"));
    F来源->setAccessibleDescription(tr("Exported test"));

    F文件页 = new ExportFilePage;
    F列 = new ColumnList;
    F设置 = new ExportSettingsForm;
    F页 = new QTabWidget;
    F页->setObjectName(QStringLiteral("exportPages"));
    F页->addTab(F文件页, tr("File"));
    F页->addTab(F列, tr("&Columns"));
    F页->addTab(F设置, tr("&Settings"));

    F消息 = new QLabel;
    F消息->setObjectName(QStringLiteral("messageLabel"));
    F消息->setAccessibleDescription(tr("Export message"));
    F消息->setWordWrap(true);
    F消息->setTextInteractionFlags(Qt::TextSelectableByMouse);
    F进度 = new QProgressBar;
    F进度->setObjectName(QStringLiteral("progressBar"));
    F进度->setAccessibleName(tr("Export progress"));
    F进度->setRange(0, ProgressSteps);
    F进度->setVisible(false);

    auto* buttons = new QDialogButtonBox;
    F导出按钮 = buttons->addButton(tr("&Export"), QDialogButtonBox::AcceptRole);
    F导出按钮->setObjectName(QStringLiteral("exportButton"));
    F导出按钮->setDefault(true);
    F取消按钮 = buttons->addButton(QDialogButtonBox::Cancel);
    F取消按钮->setObjectName(QStringLiteral("cancelButton"));
    F取消按钮->setText(tr("Cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(formatLabel);
    left->addWidget(F格式列表, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(F来源);
    right->addWidget(F页, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(F消息);
    layout->addWidget(F进度);
    layout->addWidget(buttons);

    // The default question defaults to No, so pressing Enter does not overwrite a file.
    // SetQuestion can replace this function.
    FQuestion = [](QWidget* parentWidget, const QString& text) {
        return QMessageBox::question(parentWidget, tr("Export data"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };

    connect(F格式列表, &QListWidget::currentRowChanged, this, [this] { FormatChanged(); });
    connect(F文件页, &ExportFilePage::browseClicked, this, [this] {
        // Browse suggests the test name as the file name, falling back to the sheet title when the
        // name is unknown.
        F文件页->Browse(CurrentFormat(), FTestName.isEmpty() ? SheetTitle() : FTestName);
    });
    connect(F导出按钮, &QPushButton::clicked, this, [this] { Export(); });
    // The same button cancels a running export or closes the dialog. Cancelling only asks the
    // runner to stop; the final message comes later from Finished.
    connect(F取消按钮, &QPushButton::clicked, this, [this] {
        if (IsExporting()) {
            FRunner->Cancel();
            Say(tr("Cancelling..."), Tone::Plain);
        } else {
            QDialog::reject();
        }
    });
    connect(FRunner, &ExportRunner::progressed, this, &ExportDialog::Progressed);
    connect(FRunner, &ExportRunner::finished, this, &ExportDialog::Finished);
    resize(720, 480);
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::ClearHeaderLines() {
    F文件页->ClearHeaderLines();
}

void ExportDialog::AddHeaderLine(const QString& line) {
    F文件页->AddHeaderLine(line);
}

QStringList ExportDialog::HeaderLines() const {
    return F文件页->HeaderLines();
}

void ExportDialog::SetSheetTitle(const QString& title) {
    F文件页->SetSheetTitle(title);
}

QString ExportDialog::SheetTitle() const {
    return F文件页->SheetTitle();
}

void ExportDialog::SetSource(const TestDatabase& database, qint64 SID) {
    FDatabase = database.Path();
    FSID = SID;
    FTestName.clear();
    // The state is reset before the read. If the test is missing or the read throws, FRows stays
    // at -1, meaning the row count is unknown.
    FRows = -1;
    try {
        if (const std::optional<TestHeader> header = database.读取测试(SID)) {
            FTestName = header->测试名称;
            FRows = database.样本数(SID);
        }
    } catch (const DatabaseError&) {
        // The export reads the test again and reports what is wrong with it.
    }
    // With an unknown row count only the id is shown, e.g. "Test 42". Otherwise the name and the
    // locale-formatted count are shown.
    F来源->setText(FRows < 0
                       ? tr("Test %1").arg(SID)
                       : tr("Test \"%1\", %2 samples").arg(FTestName, QLocale().toString(FRows)));
    // A new source can change whether the current format can hold the rows, so the limit is
    // checked again.
    FormatChanged();
}

void ExportDialog::SetChartPainter(ChartPainter painter) {
    FChart = std::move(painter);
}

void ExportDialog::SetStoredLocale(const QLocale& locale) {
    FStoredLocale = locale;
}

void ExportDialog::SetFileChooser(FileChooser chooser) {
    F文件页->SetFileChooser(std::move(chooser));
}

void ExportDialog::SetQuestion(Question question) {
    FQuestion = std::move(question);
}

const ExportFormatInfo& ExportDialog::CurrentFormat() const {
    const std::span<const ExportFormatInfo> formats = ExportFormats();
    const int row = F格式列表->currentRow();
    // A row outside the list, such as -1 when nothing is selected, falls back to the first format.
    return row >= 0 && std::size_t(row) < formats.size() ? formats[std::size_t(row)]
                                                         : formats.front();
}

void ExportDialog::FormatChanged() {
    const ExportFormatInfo& format = CurrentFormat();
    F文件页->FollowFormat(format);
    // The warning needs a known row count. LinesOf combines the rows with the number of header
    // lines before the result is compared with the format's 最多行数.
    if (FRows >= 0 && LinesOf(FRows, HeaderLines().size()) > format.最多行数)
        Say(tr("This test has %1 samples, more than the %2 format holds. Choose another format.")
                .arg(QLocale().toString(FRows), format.名称),
            Tone::Warning);
    else if (!IsExporting())
        Say(QString(), Tone::Plain);
}

void ExportDialog::Export() {
    if (IsExporting())
        return;
    if (FDatabase.isEmpty()) {
        Say(tr("There is nothing to export: no test is selected."), Tone::Error);
        return;
    }
    const ExportFormatInfo& format = CurrentFormat();
    const QString file = F文件页->File(format);
    if (file.isEmpty()) {
        Say(tr("No file chosen: choose the file to export to."), Tone::Error);
        F文件页->FocusFile();
        return;
    }
    // The question is only asked for an existing regular file that the file page does not report
    // as already confirmed. Answering Yes records the confirmation so the next export does not ask
    // again.
    if (QFileInfo(file).isFile() && !F文件页->Confirmed(file)) {
        if (!FQuestion(this,
                       tr("\"%1\" already exists. Do you want to replace it?").arg(Native(file)))) {
            Say(tr("Not exported: \"%1\" was left as it was.").arg(Native(file)), Tone::Plain);
            return;
        }
        F文件页->Confirm(file);
    }

    // The job takes a snapshot of every input at this moment. FTarget keeps the file name for the
    // progress and result messages that come later.
    ExportJob job;
    job.格式 = format.格式;
    job.目标 = file;
    job.列 = F列->Chosen();
    job.表头行 = HeaderLines();
    job.工作表标题 = SheetTitle();
    job.设置 = F设置->Read();
    job.图表 = FChart;
    job.区域 = FStoredLocale;
    FTarget = file;
    SetBusy(true);
    Say(tr("Exporting to \"%1\"...").arg(Native(file)), Tone::Plain);
    FRunner->Start(FDatabase, FSID, std::move(job));
}

// Signals with a total of zero or less are ignored. Otherwise done is scaled to 0..1000,
// multiplying before dividing in qint64, e.g. 3 of 7 gives 3000 / 7 = 428.
void ExportDialog::Progressed(qint64 done, qint64 total) {
    if (total > 0 && done >= total) {
        // Completing a large file takes a moment of its own with nothing to count.
        F进度->setRange(0, 0);
        Say(tr("Writing \"%1\"...").arg(Native(FTarget)), Tone::Plain);
    } else if (total > 0) {
        F进度->setValue(int(done * ProgressSteps / total));
    }
}

void ExportDialog::Finished(bool written, qint64 rows, const QString& error) {
    SetBusy(false);
    // The range is restored first, because the last progress signal may have left the bar as a
    // busy indicator.
    F进度->setRange(0, ProgressSteps);
    // An error takes precedence over the written flag. When nothing was written and there was no
    // error, the export was cancelled, and the message depends on whether a file still exists at
    // the target.
    if (!error.isEmpty()) {
        F进度->setVisible(false);
        Say(error, Tone::Error);
    } else if (written) {
        F进度->setValue(ProgressSteps);
        Say((rows == 1 ? tr("Exported %1 row to \"%2\".") : tr("Exported %1 rows to \"%2\"."))
                .arg(QLocale().toString(rows), Native(FTarget)),
            Tone::Plain);
        // After a successful export the button label becomes Close. SetBusy sets it back to Cancel
        // when the next export starts.
        F取消按钮->setText(tr("Close"));
    } else {
        F进度->setVisible(false);
        Say((QFileInfo::exists(FTarget) ? tr("Export cancelled: \"%1\" was left as it was.")
                                        : tr("Export cancelled: nothing was written to \"%1\"."))
                .arg(Native(FTarget)),
            Tone::Plain);
    }
    // Set by reject while exporting, so a close requested mid-export happens only now.
    if (FClosePending) {
        FClosePending = false;
        QDialog::reject();
    }
}

// The cancel button is never disabled. Leaving the busy state does not hide the progress bar;
// Finished decides that for each outcome.
void ExportDialog::SetBusy(bool busy) {
    F格式列表->setEnabled(!busy);
    F页->setEnabled(!busy);
    F导出按钮->setEnabled(!busy);
    if (busy) {
        F进度->setValue(0);
        F进度->setVisible(true);
        F取消按钮->setText(tr("Cancel"));
    }
}

// Each call replaces both the text and its colour. Plain clears the style sheet so an earlier
// warning colour does not remain.
void ExportDialog::Say(const QString& text, Tone tone) {
    F消息->setText(text);
    switch (tone) {
    case Tone::Plain:
        F消息->setStyleSheet(QString());
        break;
    case Tone::Warning:
        F消息->setStyleSheet(QStringLiteral("color: #8a5300;"));
        break;
    case Tone::Error:
        F消息->setStyleSheet(QStringLiteral("color: #b00020;"));
        break;
    }
}

// Esc and the Cancel role go through here, so they also cancel rather than close during an export.
void ExportDialog::reject() {
    // Closing while exporting cancels first; the dialog closes once the file is cleaned up.
    if (IsExporting()) {
        FClosePending = true;
        FRunner->Cancel();
        Say(tr("Cancelling..."), Tone::Plain);
        return;
    }
    QDialog::reject();
}

// The close event is ignored during an export, and the close is routed through reject so it waits
// for Finished.
void ExportDialog::closeEvent(QCloseEvent* event) {
    if (IsExporting()) {
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

// On reopening, the leftover progress bar, the Close label and the old message from the last run
// are reset. This is skipped while an export is still running.
void ExportDialog::showEvent(QShowEvent* event) {
    if (!IsExporting()) {
        F进度->setVisible(false);
        F取消按钮->setText(tr("Cancel"));
        FormatChanged();
    }
    QDialog::showEvent(event);
}

} // namespace gauge
