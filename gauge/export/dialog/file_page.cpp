/*
 * Builds the File tab of the export dialog: the target file, the sheet title and the header lines.
 * File turns what was typed into an absolute path with an extension. FollowFormat and Browse keep
 * the extension in line with the selected format. FFolder remembers the last folder used so the
 * chooser can start there.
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
#include <QToolButton>
#include <QVBoxLayout>

namespace gauge {

QString SafeFileName(const QString& name) {
    QString safe;
    for (const QChar c : name) {
        const bool refused = c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
        safe += refused ? QLatin1Char('_') : c;
    }
    while (!safe.isEmpty() && (safe.front() == QLatin1Char('.') || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace()))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("export") : safe;
}

ExportFilePage::ExportFilePage(QWidget* parent) : QWidget(parent), FFolder(QDir::currentPath()) {
    F文件 = new QLineEdit;
    F文件->setObjectName(QStringLiteral("fileEdit"));
    F文件->setAccessibleName(tr("File"));
    F文件->setPlaceholderText(tr("Choose the file to export to"));
    F浏览 = new QToolButton;
    F浏览->setText(tr("..."));
    F浏览->setObjectName(QStringLiteral("browseButton"));
    F浏览->setAccessibleName(tr("Choose file"));
    F浏览->setToolTip(tr("Choose the file to export to"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(F文件, 1);
    fileRow->addWidget(F浏览);
    F工作表标题 = new QLineEdit;
    F工作表标题->setObjectName(QStringLiteral("sheetTitleEdit"));
    F工作表标题->setAccessibleName(tr("Sheet title"));
    F表头行 = new QPlainTextEdit;
    F表头行->setObjectName(QStringLiteral("headerLinesEdit"));
    F表头行->setAccessibleName(tr("Header lines"));
    F表头行->setTabChangesFocus(true);
    // The header-lines box is five text lines high. Tab moves the focus on instead of inserting a
    // tab character.
    F表头行->setFixedHeight(F表头行->fontMetrics().lineSpacing() * 5);

    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(tr("F&ile:"));
    fileLabel->setBuddy(F文件);
    form->addRow(fileLabel, fileRow);
    form->addRow(tr("Sheet &title:"), F工作表标题);
    form->addRow(tr("&Header lines:"), F表头行);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();

    // The default chooser is the platform save dialog. SetFileChooser can replace it.
    FChooser = [](QWidget* parentWidget, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parentWidget, tr("Export data"), suggested, filter);
    };
    connect(F浏览, &QToolButton::clicked, this, &ExportFilePage::browseClicked);
}

void ExportFilePage::ClearHeaderLines() {
    F表头行->clear();
}

void ExportFilePage::AddHeaderLine(const QString& line) {
    // Going through HeaderLines drops trailing empty lines before the new line is appended.
    QStringList lines = HeaderLines();
    lines << line;
    F表头行->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList ExportFilePage::HeaderLines() const {
    const QString text = F表头行->toPlainText();
    if (text.isEmpty())
        return {};
    // Empty text gives an empty list rather than one empty line. Only trailing empty lines are
    // removed, so "a\n\nb\n\n" gives "a", "" and "b".
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ExportFilePage::SetSheetTitle(const QString& title) {
    F工作表标题->setText(title);
}

QString ExportFilePage::SheetTitle() const {
    return F工作表标题->text();
}

QString ExportFilePage::File(const ExportFormatInfo& format) {
    // The edit is normalised and written back. "out" with the extension "csv" becomes out.csv,
    // resolved against the current directory. FFolder follows the resolved file.
    QString file = QDir::fromNativeSeparators(F文件->text().trimmed());
    if (file.isEmpty())
        return {};
    QFileInfo info(file);
    // An existing directory is left without an extension.
    if (info.suffix().isEmpty() && !info.isDir())
        info.setFile(file + QLatin1Char('.') + format.扩展名);
    file = info.absoluteFilePath();
    F文件->setText(QDir::toNativeSeparators(file));
    FFolder = info.absolutePath();
    return file;
}

void ExportFilePage::FollowFormat(const ExportFormatInfo& format) {
    const QString file = F文件->text().trimmed();
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix();
    for (const ExportFormatInfo& other : ExportFormats()) {
        if (suffix.compare(other.扩展名, Qt::CaseInsensitive) == 0) {
            // The extension is swapped only when it belongs to a known format, so "run.CSV"
            // becomes "run.xlsx" while a custom extension stays. Cutting suffix.size() characters
            // keeps the dot.
            F文件->setText(file.left(file.size() - suffix.size()) + format.扩展名);
            return;
        }
    }
}

void ExportFilePage::Browse(const ExportFormatInfo& format, const QString& name) {
    const QString current = F文件->text().trimmed();
    // The chooser starts in the folder of the typed file, or in FFolder when the edit is empty.
    const QString folder = current.isEmpty() ? FFolder : QFileInfo(current).absolutePath();
    const QString suggested =
        QDir(folder).filePath(SafeFileName(name) + QLatin1Char('.') + format.扩展名);
    QString chosen =
        FChooser(this, suggested, QStringLiteral("%1 (*.%2)").arg(format.名称, format.扩展名));
    // An empty result means the chooser was cancelled, and nothing changes.
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + format.扩展名;
    F文件->setText(QDir::toNativeSeparators(chosen));
    // The extension is added before the path is recorded, so FConfirmed holds the same absolute
    // path that File later returns for this text.
    FConfirmed = QFileInfo(chosen).absoluteFilePath();
    FFolder = QFileInfo(chosen).absolutePath();
}

void ExportFilePage::FocusFile() {
    F文件->setFocus();
}

} // namespace gauge
