#include "plan/document/storage/save.h"

#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/document/storage/catalog.h"
#include "plan/document/storage/data_file.h"

#include <QFileInfo>

#include <QDirIterator>

namespace kivo {
namespace {

void writeDataFile(Document& document, const QString& fileName, bool own) {
    writeFile(fileName, WriteToXML(document));
    if (own) {
        document.dataFile = resolvePath(fileName);
        document.setModified(false);
    }
}

/// What follows a save and must not be taken for its failure.
void finishSaving(Document& document, const QString& fileName, bool createLink) {
    if (document.afterSave)
        document.afterSave();
    if (createLink) {
        Catalog catalog;
        catalog.AddToCatalog(document, fileName);
        catalog.save();
    }
}

QString askWorkFolder(Ui& ui) {
    if (!ui.Ask("Сохранить измененные данные?"))
        return {};
    return ExtractFilePath(ui.saveFile({}, dataFileName, "Файлы *.xml (*.xml)"));
}

bool belongsToAnotherDocument(const Document& document, const QString& fileName) {
    return FileExists(fileName) &&
           QFileInfo(resolvePath(fileName)).canonicalFilePath() != QFileInfo(document.dataFile).canonicalFilePath();
}

} // namespace

bool SaveData(Document& document, Ui& ui) {
    if (!document.ControlByControlName("WorkPath"))
        return false;
    const QString folder = document.workFolder().isEmpty() ? askWorkFolder(ui) : document.workFolder();
    if (folder.isEmpty())
        return false;
    if (!DirectoryExists(folder)) {
        ui.Note(Format("Рабочая папка %s не найдена. Данные не сохранены.", folder), DialogType::Error);
        return false;
    }
    const QString fileName = folder + dataFileName;
    if (belongsToAnotherDocument(document, fileName) &&
        ui.messageBox(Format("В папке %s уже есть данные другого документа. Заменить их?", folder),
                      DialogType::Confirmation, {Button::Yes, Button::No}, Button::No) != Button::Yes)
        return false;

    if (document.workFolder().isEmpty())
        document.setWorkFolder(folder);
    writeDataFile(document, fileName, true);
    try {
        finishSaving(document, fileName, true);
    } catch (const std::exception& error) {
        ui.Note("Данные сохранены, но не обновлены каталог документов или умолчания.\n" + errorText(error),
                DialogType::Warning);
    }
    return true;
}

void SaveNamedData(Document& document, const QString& fileName, bool createLink) {
    writeDataFile(document, fileName, createLink);
    finishSaving(document, fileName, createLink);
}

QString ZipWorkPath(const Document& document, Ui& ui) {
    const QString archiveName = "VrKivoArc.zip";
    if (document.workFolder().isEmpty()) {
        ui.Note("Не указана рабочая папка.");
        return {};
    }
    const QString folder = resolvePath(document.workFolder());
    if (!DirectoryExists(folder))
        throw EgxException(Format("Рабочая папка %s не найдена.", folder));

    const WaitCursor wait(ui);
    std::vector<ZipEntry> entries;
    for (QDirIterator folders(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         folders.hasNext();)
        entries.push_back({.name = QDir(folder).relativeFilePath(folders.next()) + '/'});
    for (const QString& file : listFiles(folder, {}, true))
        if (const QString name = relativePath(folder, file).value_or(QString()); !EqualText(name, archiveName))
            entries.push_back({.name = name, .sourceFile = file});
    const QString archive = joinPath(folder, archiveName);
    writeZip(archive, entries);
    return archive;
}

} // namespace kivo
