#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/guide.h"
#include "plan/document/edit/table_commands.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/save.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/xml/validation/xsd_validator.h"

#include <algorithm>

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

namespace {

/// What the schemas hold against one document of a package: the fewest findings of either schema; 0 when one takes
/// it.
int documentFindings(const DocumentSchemas& schemas, const QByteArray& document) {
    int fewest = -1;
    for (const QString& schema : {schemas.primary, schemas.second}) {
        TXSDValidator validator;
        if (schema.isEmpty() || !validator.AddXsdFile(schema) || !validator.ParseXmlBytes(document))
            continue;
        const int found = validator.Valid() ? 0 : std::max(1, int(validator.Found().size()));
        fewest = fewest < 0 ? found : std::min(fewest, found);
    }
    return std::max(fewest, 0);
}

/// The packages in the work folder whose documents the schemas of the document's format refuse, each with the number
/// of findings, as "Пакет.zip (ошибок: 3)"; a package that cannot be read is named as such.
QStringList refusedPackages(const Document& document, const QString& folder, const QString& archive) {
    DocumentSchemas schemas = chosenSchemas(document);
    for (QString* schema : {&schemas.primary, &schemas.second})
        if (!schema->isEmpty())
            *schema = resolvePath(document.description().fSchemaPath, *schema);
    QStringList refused;
    for (const QString& package : listFiles(folder, ".zip", true)) {
        if (EqualText(resolvePath(package), resolvePath(archive)))
            continue;
        const QString name = relativePath(folder, package).value_or(ExtractFileName(package));
        try {
            int findings = 0;
            for (const ZipEntry& entry : readZip(package))
                if (entry.name.endsWith(".xml", Qt::CaseInsensitive))
                    findings += documentFindings(schemas, entry.content);
            if (findings > 0)
                refused << Format("%s (ошибок: %d)", name, findings);
        } catch (const EgxException& error) {
            refused << Format("%s (не прочитан: %s)", name, error.message());
        }
    }
    return refused;
}

} // namespace

void archiveWorkFolder(TfrmTPlan& editor) {
    Document& document = editor.document();
    const QString archive = ZipWorkPath(document, editor.ui());
    if (archive.isEmpty())
        return;
    const QStringList refused = refusedPackages(document, resolvePath(document.workFolder()), archive);
    const QString written = Format("Рабочая папка упакована в архив:\n%s", QDir::toNativeSeparators(archive));
    // A package that its schema refuses is packed as it lies, and would be refused again where it is filed.
    editor.ui().Note(refused.isEmpty() ? written
                                       : Format("%s\nВ нём есть пакеты, документы которых не соответствуют схеме, — "
                                                "их подавать нельзя:\n%s",
                                                written, refused.join('\n')),
                     refused.isEmpty() ? DialogType::Information : DialogType::Warning);
    // A file manager, where there is one, shows the folder and not which file in it is new.
    if (desktopOpens("inode/directory"))
        editor.ui().ShowFolder(archive);
}

} // namespace kivo
