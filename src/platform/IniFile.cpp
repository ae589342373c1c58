/*
 * Parses the file into an ordered list of sections, each holding its lines either as key/value
 * pairs or as raw text, so that lines nobody touches come back out unchanged. Lookups search
 * sections and keys in order, ignoring case, and the first match wins. Lines before the first
 * header go into a section with no header, which lookups skip. ToText rebuilds the text with CR LF
 * line ends, and UpdateFile writes that text through TSafeFile and then commits it.
 */
#include "IniFile.h"

#include "SysUtils.h"

#include <QFile>
#include "SafeFile.h"

#include <iterator>

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Replacing CR and LF with spaces keeps a written value on one line, so reading the file again
// finds no extra lines.
QString oneLine(QString v)
{
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = f.readAll();
    QString text;
    // A leading UTF-8 byte-order mark is dropped, so it does not sit in front of the first header
    // and hide it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(u'\n');
    TSection* cur = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Text that ends in a line break splits into one last empty element: "a\n" gives "a" and
        // "". Skipping that element stops each save from adding a blank line.
        if (i == lines.size() - 1 && line.isEmpty())
            break;  // the text after the last line break
        const QString trimmed = line.trimmed();
        // Headers match on the trimmed line, so "[ Main ]" names "Main". A repeated name opens a
        // second section, which findSection never reaches.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            FSections.push_back(TSection{trimmed.mid(1, trimmed.size() - 2).trimmed(), true, {}});
            // The pointer is taken right after each push_back, so growth of FSections cannot leave
            // cur pointing at freed storage.
            cur = &FSections.back();
            continue;
        }
        if (!cur) {
            FSections.push_back(TSection{QString(), false, {}});
            cur = &FSections.back();
        }
        const qsizetype eq = line.indexOf(u'=');
        // Only lines under a header become keys. eq > 0 keeps a line that starts with "=" as raw
        // text. The key is trimmed but the value is not: " a = b" gives key "a" and value " b".
        if (cur->HasHeader && eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#'))
            cur->Lines.push_back(TLine{line.left(eq).trimmed(), line.mid(eq + 1), QString()});
        else
            cur->Lines.push_back(TLine{QString(), QString(), line});
    }
}

const TIniFile::TSection* TIniFile::findSection(const QString& name) const
{
    for (const TSection& s : FSections)
        if (s.HasHeader && sameName(s.Name, name))
            return &s;
    return nullptr;
}

TIniFile::TSection* TIniFile::findSection(const QString& name)
{
    for (TSection& s : FSections)
        if (s.HasHeader && sameName(s.Name, name))
            return &s;
    return nullptr;
}

const TIniFile::TLine* TIniFile::findKey(const TSection& s, const QString& key)
{
    for (const TLine& l : s.Lines)
        if (!l.Key.isEmpty() && sameName(l.Key, key))
            return &l;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const TSection* s = findSection(section);
    return s && findKey(*s, key);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const TSection* s = findSection(section);
    if (!s)
        return def;
    const TLine* l = findKey(*s, key);
    return l ? l->Value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    // The empty default lets a missing key and a blank value both fall back to def. Base 10 makes
    // "0x10" give def.
    const QString v = ReadString(section, key, QString()).trimmed();
    if (v.isEmpty())
        return def;
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    return ok ? n : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    TSection* s = findSection(section);
    if (!s) {
        // An unknown section is added at the end of the file. No later push_back in this call can
        // move s.
        FSections.push_back(TSection{section, true, {}});
        s = &FSections.back();
    }
    // An existing key keeps its spelling and its place; only its value changes.
    for (TLine& l : s->Lines) {
        if (!l.Key.isEmpty() && sameName(l.Key, key)) {
            l.Value = oneLine(value);
            return;
        }
    }
    // New keys go after the section's last key line, before trailing blank lines.
    auto pos = s->Lines.end();
    while (pos != s->Lines.begin() && std::prev(pos)->Key.isEmpty() &&
           std::prev(pos)->Raw.trimmed().isEmpty())
        --pos;
    // With lines "a=1", "" the new key goes at index 1, so the blank line still separates this
    // section from the next.
    s->Lines.insert(pos, TLine{key, oneLine(value), QString()});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const TSection* s = findSection(section))
        for (const TLine& l : s->Lines)
            if (!l.Key.isEmpty())
                keys.append(l.Key);
    return keys;
}

void TIniFile::EraseSection(const QString& section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (it->HasHeader && sameName(it->Name, section)) {
            // Only the first section with that name is removed. The return is needed because erase
            // invalidates it.
            FSections.erase(it);
            return;
        }
    }
}

QString TIniFile::ToText() const
{
    QString out;
    for (const TSection& s : FSections) {
        if (s.HasHeader)
            out += QStringLiteral("[") + s.Name + QStringLiteral("]\r\n");
        for (const TLine& l : s.Lines) {
            if (l.Key.isEmpty())
                out += l.Raw;
            else
                out += l.Key + u'=' + l.Value;
            out += u"\r\n";
        }
    }
    return out;
}

void TIniFile::UpdateFile() const
{
    TSafeFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, f.errorString()));
    const QByteArray bytes = ToText().toUtf8();
    // A short write and a failed commit both throw, so a partial file is never reported as
    // written.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw Exception(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, f.errorString()));
}
