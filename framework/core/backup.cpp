#include "framework/core/backup.h"

#include "framework/core/files.h"
#include "framework/core/text.h"

namespace kivo {

QString keepBackup(const QString& file) {
    QString backup = file + ".bak";
    for (int number = 1; FileExists(backup); ++number)
        backup = Format("%s.bak%d", file, number);
    copyFile(file, backup);
    return backup;
}

} // namespace kivo
