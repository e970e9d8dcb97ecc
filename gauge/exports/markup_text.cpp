/*
 * Makes text fit for XML and HTML in three ways: dropping the characters XML 1.0 forbids, escaping
 * the markup characters, and turning any text into a usable element name. XmlValid and
 * MarkupEscaped first scan the whole text and return it unchanged when nothing needs doing, so a
 * plain cell costs one scan and a copy. XmlName always rebuilds the name character by character.
 */
#include "markup_text.h"

#include <QList>
#include <algorithm>

namespace gauge::exports {
namespace {

// The Char production of XML 1.0, tested on whole code points.
bool AllowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The start characters and name characters of XML 1.0, fifth edition.
bool NameStart(char32_t c) {
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool NameChar(char32_t c) {
    return NameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

QString XmlValid(QStringView text) {
    // toUcs4 joins each surrogate pair into one code point, so characters above U+FFFF are tested
    // whole rather than as two halves.
    const QList<uint> characters = text.toUcs4();
    if (std::all_of(characters.begin(), characters.end(), AllowedInXml))
        return text.toString();
    QString valid;
    valid.reserve(text.size());
    for (const char32_t c : characters) {
        if (AllowedInXml(c))
            valid += QString::fromUcs4(&c, 1);
    }
    return valid;
}

QString MarkupEscaped(QStringView text, bool attribute) {
    // Most cells are plain number texts: nothing to escape.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0xD800 && c != QLatin1Char('&') &&
               c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('"') &&
               c != QLatin1Char('\'');
    });
    if (plain)
        return text.toString();
    QString escaped;
    escaped.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        // A reader turns a bare CR into LF, and line breaks and tabs in an attribute into spaces.
        case '\r':
            escaped += QLatin1String("&#13;");
            break;
        case '\n':
            escaped += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            escaped += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        // Any other character XML does not allow is dropped without a replacement.
        default:
            if (AllowedInXml(c))
                escaped += QString::fromUcs4(&c, 1);
        }
    }
    return escaped;
}

QString XmlName(const QString& text) {
    QString name;
    for (const char32_t c : text.toUcs4()) {
        // A colon would make a namespace prefix of what is a plain name.
        name += c != ':' && NameChar(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
    }
    // isEmpty is tested first so front() is never taken on an empty list. The first character then
    // meets the stricter start rule: "1x" becomes "_1x", an empty text "_", and "xmlData"
    // "_xmlData".
    if (name.isEmpty() || !NameStart(name.toUcs4().front()) ||
        name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace gauge::exports
