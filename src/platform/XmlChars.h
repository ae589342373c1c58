/// @file
/// Characters that XML cannot hold, for every writer of an XML-based format.
#pragma once

#include <QString>
#include <QXmlStreamReader>

/// True for a UTF-16 unit that XML cannot hold wherever it stands: the control
/// characters other than tab, line feed and carriage return, U+FFFE and
/// U+FFFF.  Surrogates are judged by ReplaceNonXmlChars, which sees their pairs.
inline bool IsNonXmlUnit(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

/// The text with every character that XML cannot hold (IsNonXmlUnit, and
/// unpaired surrogates) replaced by U+FFFD, which shows where one was: for
/// formats that have no way to write them (HTML, XHTML, OpenDocument).
inline QString ReplaceNonXmlChars(QString text)
{
    const qsizetype n = text.size();
    QChar* d = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        bool bad = IsNonXmlUnit(u);
        if (!bad && QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()))
                ++i;  // a pair: one character
            else
                bad = true;
        } else if (!bad && QChar::isLowSurrogate(u)) {
            bad = true;
        }
        if (bad) {
            if (!d)
                d = text.data();  // detaches only when something changes
            d[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return text;
}

// What went wrong reading the XML part `part`, as "the part P is no
// well-formed XML (line N: why)"; the empty text when the reader has no error.
// Every reader of XML parts reports its parser's errors in these words.
inline QString XmlReadFailure(const QXmlStreamReader& x, const QString& part)
{
    if (!x.hasError())
        return QString();
    return QStringLiteral("the part %1 is no well-formed XML (line %2: %3)")
        .arg(part)
        .arg(x.lineNumber())
        .arg(x.errorString());
}
