// libFuzzer over INI files: each input is read, every value asked in each of its forms, and the file written and
// read again, which must give the same sections, names and values.
//
//     tools/build fuzz kivo_fuzz_ini && build/fuzz/bin/kivo_fuzz_ini -max_total_time=600 CORPUS SEEDS...

#include "framework/core/ini_file.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

namespace {

QStringList contentOf(const IniFile& file) {
    QStringList content;
    for (const QString& section : file.sections())
        for (const QString& name : file.names(section))
            content << section + '\n' + name + '\n' + file.ReadString(section, name);
    return content;
}

} // namespace

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    const QString path = work.write("настройки.ini", input);
    IniFile file(path);
    for (const QString& section : file.sections())
        for (const QString& name : file.names(section)) {
            file.ReadInteger(section, name, 0);
            file.ReadBool(section, name, false);
        }
    const QStringList before = contentOf(file);
    file.WriteString("Новый раздел", "имя", "значение");
    file.EraseSection("Новый раздел");
    file.save();
    if (contentOf(IniFile(path)) != before) {
        std::fprintf(stderr, "the file read again differs from the one written\n");
        std::abort();
    }
}

} // namespace kivo
