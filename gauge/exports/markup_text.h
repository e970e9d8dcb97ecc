#pragma once
// Text made safe for HTML and XML.

#include <QString>

namespace gauge::exports {

// The text without the characters XML 1.0 does not allow (control characters other than tab
// and line breaks, lone surrogates, U+FFFE and U+FFFF), for texts that a library escapes itself.
QString XmlValid(QStringView text);

// Escapes &, <, >, " and ' and drops the characters XML 1.0 does not allow (control characters
// other than tab and line breaks, lone surrogates, U+FFFE and U+FFFF). In an attribute, line
// breaks and tabs are written as character references so that they survive reading.
QString MarkupEscaped(QStringView text, bool attribute = false);

// A name made valid as an XML element name: characters a name cannot hold become "_", a name
// that cannot start with its first character (or starts with "xml") gets "_" in front.
QString XmlName(const QString& text);

} // namespace gauge::exports
