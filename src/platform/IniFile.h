// TIniFile: a small initialisation-file reader and writer that keeps the file as it is.
//
// Format: "[Section]" lines open a section, "Key=Value" lines inside it hold values; the
// value is everything after the first "=", taken literally (no list splitting, no quoting,
// no escapes). Lines of other shapes (comments, blank lines) are kept as they are. Keys and
// section names compare case-insensitively. Sections and keys stay in the order they were
// read or first written, so a file written key by key lists its keys in that order (unlike
// QSettings, which sorts keys and reads commas as lists).
//
// Values cannot hold line breaks: a CR or LF written into a value becomes a space, so the
// file always reads back as the same keys.
//
// QtCore only.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file counts as empty.
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal (an optional sign, then digits); anything else gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    void EraseSection(const QString& section);

    // The whole file as text (lines end with CR LF).
    QString ToText() const;
    // Writes the file back (UTF-8, no byte-order mark). Raises Exception when the file
    // cannot be written; the old file then stays as it was.
    void UpdateFile() const;

private:
    struct TLine {
        QString Key;  // empty for a line that is no key line
        QString Value;
        QString Raw;  // the line as read, for lines that are no key lines
    };
    struct TSection {
        QString Name;
        bool HasHeader = true;  // false for the lines before the first section
        std::vector<TLine> Lines;
    };
    const TSection* findSection(const QString& name) const;
    TSection* findSection(const QString& name);
    static const TLine* findKey(const TSection& s, const QString& key);

    QString FFileName;
    std::vector<TSection> FSections;
};
