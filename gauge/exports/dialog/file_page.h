#pragma once
// The File page of the export dialog: the file to write, with a "..." button that opens a save
// dialog, the sheet title and the header lines.

#include "exports/export_formats.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace gauge::exports {

class ExportFilePage : public QWidget {
    Q_OBJECT

public:
    // Asks for the file to write; returns "" when the operator gives up. By default a save
    // dialog, which itself asks before replacing a file.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;

    explicit ExportFilePage(QWidget* parent = nullptr);

    void ClearHeaderLines();
    void AddHeaderLine(const QString& line);
    // The lines of the editor, without empty lines at the end.
    QStringList HeaderLines() const;
    void SetSheetTitle(const QString& title);
    QString SheetTitle() const;

    // The file as an absolute path with `format`'s extension (see WithExtension); empty when
    // none is given.
    QString File(const ExportFormatInfo& format);
    // A file name given for another format takes `format`'s extension.
    void FollowFormat(const ExportFormatInfo& format);
    // Proposes the file `name` made safe, with `format`'s extension, in the last folder exported
    // to.
    void Propose(const ExportFormatInfo& format, const QString& name);
    // Asks for the file, suggesting `name` made safe with `format`'s extension, in the folder
    // of the file given or of the last one exported to.
    void Browse(const ExportFormatInfo& format, const QString& name);
    // Remembers `folder` as the last one exported to, for this and later sessions.
    void RememberFolder(const QString& folder);
    // Whether the operator already agreed to replace `file`; Confirm records that they did.
    bool Confirmed(const QString& file) const { return file == FConfirmed; }
    void Confirm(const QString& file) { FConfirmed = file; }
    void FocusFile();

    void SetFileChooser(FileChooser chooser) { FChooser = std::move(chooser); }

signals:
    void browseClicked();

private:
    QLineEdit* FFile;
    QToolButton* FBrowse;
    QLineEdit* FSheetTitle;
    QPlainTextEdit* FHeaderLines;
    FileChooser FChooser;
    QString FConfirmed;
    QString FFolder;
};

// A test's name made safe as a file name: no path separators, reserved or control characters,
// no dots or spaces at either end, never empty, and short enough for the file system with the
// extension `extension` added.
QString SafeFileName(const QString& name, const QString& extension = {});

// `file` with `format`'s extension: one of another format replaced, added to any other.
QString WithExtension(const QString& file, const ExportFormatInfo& format);

} // namespace gauge::exports
