#include "framework/core/ini_file.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>

namespace kivo {

IniFile::IniFile(const QString& path) : path_(path) {
    QStringList lines;
    try {
        lines = readLines(path);
    } catch (const EgxCommonException&) {
        return;
    }
    QString section;
    for (const QString& raw : lines) {
        const QString line = Trim(raw);
        if (line.startsWith('[') && line.endsWith(']'))
            section = Trim(line.mid(1, line.size() - 2));
        else if (!line.startsWith(';') && line.contains('='))
            entries_.push_back({section, Trim(textBefore(line, "=")), Trim(textAfter(line, "="))});
    }
}

int IniFile::indexOf(const QString& section, const QString& name) const {
    const auto found = std::ranges::find_if(
        entries_, [&](const Entry& entry) { return CText(entry.section, section) && CText(entry.name, name); });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

void IniFile::EraseSection(const QString& section) {
    std::erase_if(entries_, [&](const Entry& entry) { return CText(entry.section, section); });
}

QStringList IniFile::sections() const {
    QStringList result;
    for (const Entry& entry : entries_) {
        if (!result.contains(entry.section, Qt::CaseInsensitive))
            result << entry.section;
    }
    return result;
}

QStringList IniFile::names(const QString& section) const {
    QStringList result;
    for (const Entry& entry : entries_) {
        if (CText(entry.section, section))
            result << entry.name;
    }
    return result;
}

QString IniFile::ReadString(const QString& section, const QString& name, const QString& fallback) const {
    const int index = indexOf(section, name);
    return index < 0 ? fallback : entries_[index].value;
}

int IniFile::ReadInteger(const QString& section, const QString& name, int fallback) const {
    return StrToIntDef(ReadString(section, name), fallback);
}

bool IniFile::ReadBool(const QString& section, const QString& name, bool fallback) const {
    return ReadInteger(section, name, fallback) != 0;
}

void IniFile::WriteString(const QString& section, const QString& name, const QString& value) {
    if (const int index = indexOf(section, name); index >= 0)
        entries_[index].value = oneLine(value);
    else
        entries_.push_back({section, name, oneLine(value)});
}

void IniFile::WriteInteger(const QString& section, const QString& name, int value) {
    WriteString(section, name, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& name, bool value) {
    WriteInteger(section, name, value);
}

void IniFile::save(TextEncoding encoding) const {
    QStringList lines;
    for (const QString& section : sections()) {
        lines << '[' + section + ']';
        for (const Entry& entry : entries_) {
            if (CText(entry.section, section))
                lines << entry.name + '=' + entry.value;
        }
    }
    writeLines(path_, lines, encoding);
}

} // namespace kivo
