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

namespace gauge::exports {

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
    connect(FBrowse, &QToolButton::clicked, this, &ExportFilePage::browseClicked);
}

void ExportFilePage::ClearHeaderLines() {
    FHeaderLines->clear();
}

void ExportFilePage::AddHeaderLine(const QString& line) {
    QStringList lines = HeaderLines();
    lines << line;
    FHeaderLines->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList ExportFilePage::HeaderLines() const {
    const QString text = FHeaderLines->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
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
    QString file = QDir::fromNativeSeparators(FFile->text().trimmed());
    if (file.isEmpty())
        return {};
    QFileInfo info(file);
    if (info.suffix().isEmpty() && !info.isDir())
        info.setFile(file + QLatin1Char('.') + format.Extension);
    file = info.absoluteFilePath();
    FFile->setText(QDir::toNativeSeparators(file));
    FFolder = info.absolutePath();
    return file;
}

void ExportFilePage::FollowFormat(const ExportFormatInfo& format) {
    const QString file = FFile->text().trimmed();
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix();
    for (const ExportFormatInfo& other : ExportFormats()) {
        if (suffix.compare(other.Extension, Qt::CaseInsensitive) == 0) {
            FFile->setText(file.left(file.size() - suffix.size()) + format.Extension);
            return;
        }
    }
}

void ExportFilePage::Browse(const ExportFormatInfo& format, const QString& name) {
    const QString current = FFile->text().trimmed();
    const QString folder = current.isEmpty() ? FFolder : QFileInfo(current).absolutePath();
    const QString suggested =
        QDir(folder).filePath(SafeFileName(name) + QLatin1Char('.') + format.Extension);
    QString chosen =
        FChooser(this, suggested, QStringLiteral("%1 (*.%2)").arg(format.Name, format.Extension));
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + format.Extension;
    FFile->setText(QDir::toNativeSeparators(chosen));
    FConfirmed = QFileInfo(chosen).absoluteFilePath();
    FFolder = QFileInfo(chosen).absolutePath();
}

void ExportFilePage::FocusFile() {
    FFile->setFocus();
}

} // namespace gauge::exports
