/*
 * Collects UTF-8 bytes in memory and writes them to the file each time a megabyte has gathered.
 * Any failure to open, write or flush throws ExportError with the file's error text, and only
 * Close writes the last partial block.
 */
#include "text_sink.h"

#include "export_error.h"

namespace gauge::exports {
namespace {

constexpr qsizetype BufferSize = 1 << 20;

} // namespace

TextSink::TextSink(const QString& path) : FFile(path) {
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError(FFile.errorString());
    // The quarter above the threshold leaves room for the append that crosses it.
    FBuffer.reserve(BufferSize + BufferSize / 4);
}

void TextSink::Append(QByteArrayView bytes) {
    FBuffer.append(bytes);
    if (FBuffer.size() >= BufferSize)
        Flush();
}

void TextSink::Flush() {
    if (FFile.write(FBuffer) != FBuffer.size())
        throw ExportError(FFile.errorString());
    // The buffer is emptied only after a complete write; a short write throws first and keeps the
    // bytes.
    FBuffer.resize(0);
}

void TextSink::Close() {
    Flush();
    if (!FFile.flush())
        throw ExportError(FFile.errorString());
    FFile.close();
}

} // namespace gauge::exports
