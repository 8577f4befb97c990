#pragma once

#include "framework/core/files.h"

#include <vector>

namespace kivo {

/// Sections of name=value lines, kept in order and verbatim. Names are matched in any letter case.
class IniFile {
public:
    /// A file that is missing or unreadable reads as empty.
    explicit IniFile(const QString& path);

    QStringList sections() const;
    QStringList names(const QString& section) const;
    QString ReadString(const QString& section, const QString& name, const QString& fallback = {}) const;
    int ReadInteger(const QString& section, const QString& name, int fallback) const;
    bool ReadBool(const QString& section, const QString& name, bool fallback) const;

    /// Line breaks in the value become blanks.
    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteBool(const QString& section, const QString& name, bool value);
    /// Removes every name of the section.
    void EraseSection(const QString& section);

    void save(TextEncoding encoding = TextEncoding::Utf8) const;

private:
    struct Entry {
        QString section;
        QString name;
        QString value;
    };
    int indexOf(const QString& section, const QString& name) const;

    QString path_;
    std::vector<Entry> entries_;
};

} // namespace kivo
