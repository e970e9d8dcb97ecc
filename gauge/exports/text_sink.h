#pragma once
// A file written as UTF-8 text through a large buffer, for the formats written row by row.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace gauge::exports {

class TextSink {
public:
    // Raises ExportError when the file cannot be opened.
    explicit TextSink(const QString& path);

    void Write(QStringView text) { Append(text.toUtf8()); }
    void Write(QLatin1StringView text) { Append(QByteArrayView(text.data(), text.size())); }
    // Raises ExportError when the disk refuses the rest of the file.
    void Close();

private:
    void Append(QByteArrayView bytes);
    void Flush();

    QFile FFile;
    QByteArray FBuffer;
};

} // namespace gauge::exports
