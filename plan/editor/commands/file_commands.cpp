#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/guide.h"
#include "plan/document/edit/table_commands.h"
#include "plan/document/storage/save.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"

#include <QDir>

namespace kivo {

void loadExample(TfrmTPlan& editor) {
    const DocumentKind kind = editor.opened().kind;
    const QString version = editor.document().GetVersion();
    if (!editor.replaceDocument(kind.example, DataRole::Sample))
        return;
    // The example is filled in one format version; a user who had another chosen is told of the change.
    if (const QString exampleVersion = editor.document().GetVersion(); exampleVersion != version)
        editor.ui().Note(Format("Пример заполнен в версии формата %s, и она выбрана вместо %s. Другая версия "
                                "выбирается в поле «Версия формата».",
                                exampleVersion, version));
    const QString folder = GetMyDocumentsPath() + "Примеры Киво/" + ChangeFileExt(ExtractFileName(kind.file), "/");
    ForceDirectories(folder);
    for (const QString& attachment : listFiles(ExtractFilePath(kind.example) + "Files")) {
        if (const QString copy = folder + ExtractFileName(attachment); !FileExists(copy))
            copyFile(attachment, copy);
    }
    editor.document().setWorkFolder(folder);
    editor.document().setModified(false);
}

void saveDocument(TfrmTPlan& editor) {
    Document& document = editor.document();
    FillEmptyGridCells(document);
    if (!document.ControlByControlName("WorkPath"))
        return SaveNamedData(document, GetTempPath2() + "ДанныеРедактораТП.xml", true);

    const bool hadFolder = !document.workFolder().isEmpty();
    if (!hadFolder) {
        const QString folder = editor.ui().chooseFolder("Выберите рабочую папку документа", GetMyDocumentsPath());
        if (folder.isEmpty())
            return;
        document.setWorkFolder(folder);
    }
    ForceDirectories(document.workFolder());
    // A folder that turned out to be another document's is asked for again.
    if (!SaveData(document, editor.ui()) && !hadFolder)
        document.setWorkFolder({});
}

bool saveBeforeOutput(TfrmTPlan& editor) {
    if (editor.document().ControlByControlName("WorkPath"))
        return SaveData(editor.document(), editor.ui());
    editor.ui().Note("Не указана рабочая папка.");
    return false;
}

void saveCopy(TfrmTPlan& editor) {
    const QString folder = editor.document().workFolder();
    const QString file = editor.ui().saveFile(
        "Сохранить как", (folder.isEmpty() ? GetMyDocumentsPath() : folder) + dataFileName, "Файлы *.xml (*.xml)");
    if (!file.isEmpty())
        SaveNamedData(editor.document(), file, false);
}

void archiveWorkFolder(TfrmTPlan& editor) {
    const QString archive = ZipWorkPath(editor.document(), editor.ui());
    if (archive.isEmpty())
        return;
    // A file manager, where there is one, shows the folder and not which file in it is new.
    editor.ui().Note(Format("Рабочая папка упакована в архив:\n%s", QDir::toNativeSeparators(archive)));
    if (desktopOpens("inode/directory"))
        editor.ui().ShowFolder(archive);
}

} // namespace kivo
