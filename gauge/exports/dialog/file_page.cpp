/*
 * Backs the File page: a line edit for the target file, a browse button, the sheet title and a
 * header-line editor, plus two free helpers that fix a path's extension and turn a test name into
 * a file name. The last folder exported to is read from QSettings when the page is built and
 * written back by RememberFolder, so Propose and Browse start there. The browse button only emits
 * browseClicked, so the owner calls Browse with the current format and name. Browse records in
 * FConfirmed the path the chooser already agreed to replace, Propose clears it, and Confirmed
 * compares against it.
 */
#include "file_page.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace gauge::exports {
namespace {

// QSettings key for the last folder exported to; read in the constructor, written by
// RememberFolder.
const QString FolderKey = QStringLiteral("export/folder");
// The most bytes of a file name on the file systems in use.
constexpr qsizetype MostNameBytes = 255;

// Returns the known format whose extension equals `suffix` ignoring case, e.g. "ABC" matches an
// extension "abc", or null when none does; this is how a format's extension is told apart from any
// other suffix.
const ExportFormatInfo* FormatWithExtension(const QString& suffix) {
    for (const ExportFormatInfo& format : ExportFormats()) {
        if (suffix.compare(format.Extension, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

// A line break inside a header line is a line separator in the editor, so that each paragraph of
// the editor stays one header line.
QString EditorText(const QString& line) {
    QString text = line;
    // "\r\n" is replaced first so a Windows line break becomes one separator rather than two.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

// With a format extension "csv": "a.CSV" is kept as is, "a.b" becomes "a.b.csv" when "b" is no
// format's extension, and "a" becomes "a.csv"; a suffix that belongs to another format is swapped
// instead.
QString WithExtension(const QString& file, const ExportFormatInfo& format) {
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.compare(format.Extension, Qt::CaseInsensitive) == 0)
        return file;
    if (!suffix.isEmpty() && FormatWithExtension(suffix))
        return file.left(file.size() - suffix.size()) + format.Extension;
    return file + QLatin1Char('.') + format.Extension;
}

QString SafeFileName(const QString& name, const QString& extension) {
    QString safe;
    for (const QChar c : name) {
        // Control characters below 0x20 and the characters Windows refuses in file names each
        // become '_', so the result can never leave the folder it is put in.
        const bool refused = c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
        safe += refused ? QLatin1Char('_') : c;
    }
    // A name made only of dots or spaces ends up empty here and falls back to "export" below.
    while (!safe.isEmpty() && (safe.front() == QLatin1Char('.') || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace()))
        safe.chop(1);
    // Room is counted in UTF-8 bytes: with extension "csv" it is 255 - 3 - 1 = 251 bytes, the 1
    // being the dot.
    const qsizetype room =
        MostNameBytes - (extension.isEmpty() ? 0 : extension.toUtf8().size() + 1);
    while (safe.toUtf8().size() > room) {
        // A low surrogate at the end means a surrogate pair, which is chopped whole so no half
        // character is left; each pass re-encodes, so a multibyte character may take one chop
        // while saving several bytes.
        safe.chop(safe.size() > 1 && safe.back().isLowSurrogate() ? 2 : 1);
        // A name cut short may end in a space or a dot again.
        while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace()))
            safe.chop(1);
    }
    return safe.isEmpty() ? QStringLiteral("export") : safe;
}

ExportFilePage::ExportFilePage(QWidget* parent)
    : QWidget(parent), FFolder(QSettings().value(FolderKey, QDir::currentPath()).toString()) {
    FFile = new QLineEdit;
    FFile->setObjectName(QStringLiteral("fileEdit"));
    FFile->setAccessibleName(tr("File"));
    FFile->setPlaceholderText(tr("Choose the file to export to"));
    FBrowse = new QToolButton;
    FBrowse->setText(tr("..."));
    FBrowse->setObjectName(QStringLiteral("browseButton"));
    FBrowse->setAccessibleName(tr("Choose file"));
    FBrowse->setToolTip(tr("Choose the file to export to"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FFile, 1);
    fileRow->addWidget(FBrowse);
    FSheetTitle = new QLineEdit;
    FSheetTitle->setObjectName(QStringLiteral("sheetTitleEdit"));
    FSheetTitle->setAccessibleName(tr("Sheet title"));
    FHeaderLines = new QPlainTextEdit;
    FHeaderLines->setObjectName(QStringLiteral("headerLinesEdit"));
    FHeaderLines->setAccessibleName(tr("Header lines"));
    FHeaderLines->setTabChangesFocus(true);
    FHeaderLines->setFixedHeight(FHeaderLines->fontMetrics().lineSpacing() * 5);

    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(tr("F&ile:"));
    fileLabel->setBuddy(FFile);
    form->addRow(fileLabel, fileRow);
    form->addRow(tr("Sheet &title:"), FSheetTitle);
    form->addRow(tr("&Header lines:"), FHeaderLines);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();

    FChooser = [](QWidget* parentWidget, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parentWidget, tr("Export data"), suggested, filter);
    };
    // The page knows neither the format nor the test name, so it only signals and the owner calls
    // Browse.
    connect(FBrowse, &QToolButton::clicked, this, &ExportFilePage::browseClicked);
}

void ExportFilePage::ClearHeaderLines() {
    FHeaderLines->clear();
}

// The whole text is rebuilt: present lines are read back and escaped again so each stays one
// block, then joined with '\n', which the editor turns into paragraphs.
void ExportFilePage::AddHeaderLine(const QString& line) {
    QStringList lines;
    for (const QString& present : HeaderLines())
        lines << EditorText(present);
    lines << EditorText(line);
    FHeaderLines->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList ExportFilePage::HeaderLines() const {
    QStringList lines;
    for (QTextBlock block = FHeaderLines->document()->begin(); block.isValid();
         block = block.next()) {
        QString line = block.text();
        line.replace(QChar::LineSeparator, QLatin1Char('\n'));
        lines << line;
    }
    // Empty lines at the end are dropped, so text ending in a newline adds no header line; empty
    // lines between others are kept.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ExportFilePage::SetSheetTitle(const QString& title) {
    FSheetTitle->setText(title);
}

QString ExportFilePage::SheetTitle() const {
    return FSheetTitle->text();
}

QString ExportFilePage::File(const ExportFormatInfo& format) {
    // Native separators are turned into '/' so QFileInfo reads the path the same on every
    // platform.
    QString file = QDir::fromNativeSeparators(FFile->text().trimmed());
    if (file.isEmpty())
        return {};
    QFileInfo info(file);
    // An existing folder gets no extension and is returned as a folder.
    if (!info.isDir())
        info.setFile(WithExtension(file, format));
    // A relative name is resolved against the current directory, and the edit shows the result so
    // the operator sees which file will be written.
    file = info.absoluteFilePath();
    FFile->setText(QDir::toNativeSeparators(file));
    return file;
}

void ExportFilePage::FollowFormat(const ExportFormatInfo& format) {
    const QString file = FFile->text().trimmed();
    if (file.isEmpty())
        return;
    // Only a suffix of a known format is swapped; a file with any other suffix or none is left for
    // File to complete.
    if (FormatWithExtension(QFileInfo(file).suffix()))
        FFile->setText(WithExtension(file, format));
}

void ExportFilePage::Propose(const ExportFormatInfo& format, const QString& name) {
    // A remembered folder may have gone since.
    const QDir folder(QDir(FFolder).exists() ? FFolder : QDir::currentPath());
    // SafeFileName is given the extension so that name, dot and extension together fit in 255
    // bytes.
    FFile->setText(QDir::toNativeSeparators(folder.filePath(SafeFileName(name, format.Extension) +
                                                            QLatin1Char('.') + format.Extension)));
    // A new proposal voids any replacement agreed to before.
    FConfirmed.clear();
}

void ExportFilePage::RememberFolder(const QString& folder) {
    FFolder = folder;
    QSettings().setValue(FolderKey, folder);
}

void ExportFilePage::Browse(const ExportFormatInfo& format, const QString& name) {
    const QString current = FFile->text().trimmed();
    // The folder of the typed file wins over the remembered one; it is used only when the edit is
    // empty.
    const QString folder = current.isEmpty() ? FFolder : QFileInfo(current).absolutePath();
    const QString suggested = QDir(folder).filePath(SafeFileName(name, format.Extension) +
                                                    QLatin1Char('.') + format.Extension);
    QString chosen =
        FChooser(this, suggested, QStringLiteral("%1 (*.%2)").arg(format.Name, format.Extension));
    if (chosen.isEmpty())
        return;
    // The extension added here can name a different file than the one the chooser checked.
    const QString withExtension = WithExtension(chosen, format);
    FFile->setText(QDir::toNativeSeparators(withExtension));
    // The save dialog asked before replacing only the file it was given.
    if (withExtension == chosen)
        FConfirmed = QFileInfo(chosen).absoluteFilePath();
}

void ExportFilePage::FocusFile() {
    FFile->setFocus();
}

} // namespace gauge::exports
