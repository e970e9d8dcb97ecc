/*
 * Lets the operator pick a format, a file, the columns and the settings for one test, and runs the
 * export through ExportRunner. SetSubject supplies the test. Export gathers the pages into an
 * ExportJob and starts the runner, which reports back through Progressed and Finished. While busy,
 * the inputs are disabled and every way of closing becomes a cancel; FClosePending makes Finished
 * close the dialog once the runner has stopped. Say is where each message and its colour are set.
 */
#include "export_dialog.h"

#include "column_list.h"
#include "elided_label.h"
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
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gauge::exports {
namespace {

// The progress bar's range; Progressed scales done and total onto it.
constexpr int ProgressSteps = 1000;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent), FRunner(new ExportRunner(this)), FStoredLocale(QLocale()) {
    setObjectName(QStringLiteral("QExport4Dialog1"));
    setWindowTitle(tr("Export data"));

    FFormatList = new QListWidget;
    FFormatList->setObjectName(QStringLiteral("formatList"));
    for (const ExportFormatInfo& format : ExportFormats())
        FFormatList->addItem(format.Name);
    FFormatList->setCurrentRow(0);
    // The list is as wide as its widest format name, plus both frame edges and 16 more pixels.
    FFormatList->setFixedWidth(FFormatList->sizeHintForColumn(0) + 2 * FFormatList->frameWidth() +
                               16);
    auto* formatLabel = new QLabel(tr("F&ormat:"));
    formatLabel->setBuddy(FFormatList);
    FFormatList->setAccessibleName(tr("Format"));

    FSource = new ElidedLabel;
    FSource->setObjectName(QStringLiteral("sourceLabel"));
    FSource->setAccessibleDescription(tr("Exported test"));

    FFilePage = new ExportFilePage;
    FColumns = new ColumnList;
    FSettings = new ExportSettingsForm;
    FPages = new QTabWidget;
    FPages->setObjectName(QStringLiteral("exportPages"));
    FPages->addTab(FFilePage, tr("File"));
    FPages->addTab(FColumns, tr("&Columns"));
    FPages->addTab(FSettings, tr("&Settings"));

    FMessage = new QLabel;
    FMessage->setObjectName(QStringLiteral("messageLabel"));
    FMessage->setAccessibleDescription(tr("Export message"));
    FMessage->setWordWrap(true);
    FMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A message naming a long file wraps or is cut at the dialog's width, never widens it.
    FMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FProgress = new QProgressBar;
    FProgress->setObjectName(QStringLiteral("progressBar"));
    FProgress->setAccessibleName(tr("Export progress"));
    FProgress->setRange(0, ProgressSteps);
    FProgress->setVisible(false);

    auto* buttons = new QDialogButtonBox;
    FExportButton = buttons->addButton(tr("&Export"), QDialogButtonBox::AcceptRole);
    FExportButton->setObjectName(QStringLiteral("exportButton"));
    FExportButton->setDefault(true);
    FCancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    FCancelButton->setObjectName(QStringLiteral("cancelButton"));
    FCancelButton->setText(tr("Cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(formatLabel);
    left->addWidget(FFormatList, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(FSource);
    right->addWidget(FPages, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(FMessage);
    layout->addWidget(FProgress);
    layout->addWidget(buttons);

    // The default asks with a message box whose preselected answer is No. SetQuestion can replace
    // it.
    FQuestion = [](QWidget* parentWidget, const QString& text) {
        return QMessageBox::question(parentWidget, tr("Export data"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };

    connect(FFormatList, &QListWidget::currentRowChanged, this, [this] { FormatChanged(); });
    connect(FFilePage, &ExportFilePage::browseClicked, this, [this] {
        // Without a subject, the sheet title stands in for the test name.
        FFilePage->Browse(CurrentFormat(), FSubject ? FSubject->Header.Name : SheetTitle());
    });
    connect(FExportButton, &QPushButton::clicked, this, [this] { Export(); });
    // The same button cancels a running export and otherwise closes the dialog. Its text becomes
    // Close after a successful export.
    connect(FCancelButton, &QPushButton::clicked, this, [this] {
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
    FFilePage->ClearHeaderLines();
}

void ExportDialog::AddHeaderLine(const QString& line) {
    FFilePage->AddHeaderLine(line);
}

QStringList ExportDialog::HeaderLines() const {
    return FFilePage->HeaderLines();
}

void ExportDialog::SetSheetTitle(const QString& title) {
    FFilePage->SetSheetTitle(title);
}

QString ExportDialog::SheetTitle() const {
    return FFilePage->SheetTitle();
}

void ExportDialog::SetSubject(ExportSubject subject) {
    FSubject = std::move(subject);
    const storage::MeasurementHeader& header = FSubject->Header;
    ClearHeaderLines();
    AddHeaderLine(header.Batch);
    SetSheetTitle(header.Name);
    FSource->SetFullText(
        tr("Test \"%1\", %2 samples").arg(header.Name, QLocale().toString(FSubject->RowCount)));
    // Propose runs before FormatChanged, which then calls FollowFormat for the current format and
    // checks the new row count against it.
    FFilePage->Propose(CurrentFormat(), header.Name);
    FormatChanged();
}

void ExportDialog::SetStoredLocale(const QLocale& locale) {
    FStoredLocale = locale;
}

void ExportDialog::SetFileChooser(FileChooser chooser) {
    FFilePage->SetFileChooser(std::move(chooser));
}

void ExportDialog::SetQuestion(Question question) {
    FQuestion = std::move(question);
}

const ExportFormatInfo& ExportDialog::CurrentFormat() const {
    const std::span<const ExportFormatInfo> formats = ExportFormats();
    const int row = FFormatList->currentRow();
    // A list with no current row falls back to the first format.
    return row >= 0 && std::size_t(row) < formats.size() ? formats[std::size_t(row)]
                                                         : formats.front();
}

void ExportDialog::FormatChanged() {
    const ExportFormatInfo& format = CurrentFormat();
    FFilePage->FollowFormat(format);
    // The limit is checked on the header lines together with the samples.
    if (FSubject && LinesOf(FSubject->RowCount, HeaderLines().size()) > format.MaxLines)
        Say(tr("This test has %1 samples, more than the %2 format holds. Choose another format.")
                .arg(QLocale().toString(FSubject->RowCount), format.Name),
            Tone::Warning);
    else if (!IsExporting())
        Say(QString(), Tone::Plain);
}

void ExportDialog::Export() {
    if (IsExporting())
        return;
    if (!FSubject) {
        Say(tr("There is nothing to export: no test is selected."), Tone::Error);
        return;
    }
    const ExportFormatInfo& format = CurrentFormat();
    const QString file = FFilePage->File(format);
    if (file.isEmpty()) {
        Say(tr("No file chosen: choose the file to export to."), Tone::Error);
        FFilePage->FocusFile();
        return;
    }
    // Only an existing regular file triggers the question, not a folder. A file already confirmed
    // for replacement is not asked about again.
    if (QFileInfo(file).isFile() && !FFilePage->Confirmed(file)) {
        if (!FQuestion(this,
                       tr("\"%1\" already exists. Do you want to replace it?").arg(Native(file)))) {
            Say(tr("Not exported: \"%1\" was left as it was.").arg(Native(file)), Tone::Plain);
            return;
        }
        FFilePage->Confirm(file);
    }

    ExportJob job;
    job.Subject = *FSubject;
    job.Format = format.Format;
    job.Target = file;
    job.Columns = FColumns->Chosen();
    job.HeaderLines = HeaderLines();
    job.SheetTitle = SheetTitle();
    job.Settings = FSettings->Read();
    // This is the locale given to SetStoredLocale, or else the default locale taken at
    // construction.
    job.Locale = FStoredLocale;
    // Kept for the messages of Progressed and Finished, which run after the job has been handed
    // over.
    FTarget = file;
    SetBusy(true);
    Say(tr("Exporting to \"%1\"...").arg(Native(file)), Tone::Plain);
    FRunner->Start(std::move(job));
}

void ExportDialog::Progressed(qint64 done, qint64 total) {
    // When done reaches total, all rows have been handed over, so the bar switches to busy mode
    // while the file is completed.
    if (total > 0 && done >= total) {
        // Completing a large file takes a moment of its own with nothing to count.
        FProgress->setRange(0, 0);
        Say(tr("Writing \"%1\"...").arg(Native(FTarget)), Tone::Plain);
    } else if (total > 0) {
        // Example: 2048 of 6000 rows gives 2048 * 1000 / 6000 = 341. The product is formed in
        // qint64 before dividing.
        FProgress->setValue(int(done * ProgressSteps / total));
    }
}

void ExportDialog::Finished(bool written, qint64 rows, const QString& error) {
    SetBusy(false);
    // Restores the range that busy mode set to 0, 0.
    FProgress->setRange(0, ProgressSteps);
    // An error outranks the other outcomes and hides the bar.
    if (!error.isEmpty()) {
        FProgress->setVisible(false);
        Say(error, Tone::Error);
    } else if (written) {
        FFilePage->RememberFolder(QFileInfo(FTarget).absolutePath());
        FProgress->setValue(ProgressSteps);
        Say((rows == 1 ? tr("Exported %1 row to \"%2\".") : tr("Exported %1 rows to \"%2\"."))
                .arg(QLocale().toString(rows), Native(FTarget)),
            Tone::Plain);
        FCancelButton->setText(tr("Close"));
    } else {
        FProgress->setVisible(false);
        // A cancelled export leaves an existing file as it was, so the message depends on whether
        // the target exists now.
        Say((QFileInfo::exists(FTarget) ? tr("Export cancelled: \"%1\" was left as it was.")
                                        : tr("Export cancelled: nothing was written to \"%1\"."))
                .arg(Native(FTarget)),
            Tone::Plain);
    }
    // A close asked for during the export happens only now that the runner has finished.
    if (FClosePending) {
        FClosePending = false;
        QDialog::reject();
    }
}

void ExportDialog::SetBusy(bool busy) {
    FFormatList->setEnabled(!busy);
    FPages->setEnabled(!busy);
    FExportButton->setEnabled(!busy);
    // Only becoming busy resets the bar and the cancel text; becoming idle leaves them for
    // Finished to set.
    if (busy) {
        FProgress->setValue(0);
        FProgress->setVisible(true);
        FCancelButton->setText(tr("Cancel"));
    }
}

void ExportDialog::Say(const QString& text, Tone tone) {
    FMessage->setText(text);
    // The tooltip repeats the text because the label may cut it at the dialog's width.
    FMessage->setToolTip(text);
    switch (tone) {
    case Tone::Plain:
        FMessage->setStyleSheet(QString());
        break;
    case Tone::Warning:
        FMessage->setStyleSheet(QStringLiteral("color: #8a5300;"));
        break;
    case Tone::Error:
        FMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
        break;
    }
}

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

void ExportDialog::closeEvent(QCloseEvent* event) {
    if (IsExporting()) {
        // The window's close request is ignored here and handled as a cancel by reject.
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

void ExportDialog::showEvent(QShowEvent* event) {
    // Reopening after a finished export resets the bar and the button text and rechecks the
    // format.
    if (!IsExporting()) {
        FProgress->setVisible(false);
        FCancelButton->setText(tr("Cancel"));
        FormatChanged();
    }
    // Never larger than the screen, whatever a text asked for.
    if (const QScreen* shown = screen()) {
        const QSize room = shown->availableGeometry().size();
        setMaximumSize(room);
        resize(size().boundedTo(room));
    }
    QDialog::showEvent(event);
}

} // namespace gauge::exports
