#pragma once
// The export dialog: the operator picks a format, a file, the columns and their order, edits
// the format settings and the header lines, and exports with a progress bar and a working
// Cancel. The export runs on a thread of its own; errors are shown in the dialog in its own
// words.
//
// The window, for each export: SetSubject(the test as read from storage), then exec().

#include "exports/export_runner.h"
#include "file_page.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace gauge::exports {

class ColumnList;
class ElidedLabel;
class ExportSettingsForm;

class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // Asks for the file to write; returns "" when the operator gives up. By default a save
    // dialog, which itself asks before replacing a file.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;
    // Asks a yes-or-no question; by default a message box.
    using Question = std::function<bool(QWidget* parent, const QString& text)>;

    explicit ExportDialog(QWidget* parent = nullptr);
    ~ExportDialog() override;

    void ClearHeaderLines();
    void AddHeaderLine(const QString& line);
    QStringList HeaderLines() const;
    void SetSheetTitle(const QString& title);
    QString SheetTitle() const;
    // The test to export: shown above the pages, its batch as the one header line and its name
    // as the sheet title (both may be edited before exporting) and as the file name proposed in
    // the last folder exported to.
    void SetSubject(ExportSubject subject);
    // The locale the database's texts were stored in; the user's by default.
    void SetStoredLocale(const QLocale& locale);

    void SetFileChooser(FileChooser chooser);
    void SetQuestion(Question question);

    bool IsExporting() const { return FRunner->IsRunning(); }
    // What the Export button does.
    void Export();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const ExportFormatInfo& CurrentFormat() const;
    void FormatChanged();
    void Progressed(qint64 done, qint64 total);
    void Finished(bool written, qint64 rows, const QString& error);
    void SetBusy(bool busy);
    enum class Tone { Plain, Warning, Error };
    void Say(const QString& text, Tone tone);

    QListWidget* FFormatList;
    ElidedLabel* FSource;
    QTabWidget* FPages;
    ExportFilePage* FFilePage;
    ColumnList* FColumns;
    ExportSettingsForm* FSettings;
    QLabel* FMessage;
    QProgressBar* FProgress;
    QPushButton* FExportButton;
    QPushButton* FCancelButton;

    ExportRunner* FRunner;
    Question FQuestion;
    QLocale FStoredLocale;
    std::optional<ExportSubject> FSubject;
    QString FTarget; // the file being written
    bool FClosePending = false;
};

} // namespace gauge::exports
