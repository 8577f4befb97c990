#include "plan/document/description/kinds.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "plan/document/storage/data_file.h"

namespace kivo {

DocumentKinds DocumentKinds::load(const QString& appsFolder) {
    const QString listFile = resolvePath(appsFolder, "VRSchemes.xml");
    const XmlDocument list = XmlDocument::load(listFile);
    DocumentKinds result;
    for (XmlNode group : list.root().children("Group")) {
        for (XmlNode item : group.children("Item")) {
            const QString caption = item.attr("Caption");
            const auto file = item.attr("File").isEmpty() ? std::nullopt : confinedPath(appsFolder, item.attr("File"));
            if (!file || result.bySchema(ExtractFileName(*file)))
                throw EgxException(Format("Ошибка в списке видов документов %s: у вида «%s» должен быть свой файл "
                                          "описания в папке списка, с неповторяющимся именем.",
                                          listFile, caption));
            const QString example = item.attr("Example");
            result.kinds_.push_back(
                {group.attr("Caption"), caption, *file,
                 example.isEmpty() ? QString() : confinedPath(ExtractFilePath(*file), example).value_or(QString())});
        }
    }
    return result;
}

DocumentKinds DocumentKinds::shipped() {
    return load(productPath("Apps64"));
}

std::optional<DocumentKind> DocumentKinds::bySchema(const QString& fileName) const {
    for (const DocumentKind& kind : kinds_)
        if (EqualText(ExtractFileName(kind.file), fileName))
            return kind;
    return std::nullopt;
}

DocumentKind DocumentKinds::ofDataFile(const QString& dataFile) const {
    const QString schema = loadDataFile(dataFile).root().attr("Schema");
    if (const auto kind = bySchema(schema))
        return *kind;
    throw EgxException(Format("Файл %s содержит документ неизвестного вида \"%s\".", dataFile, schema));
}

} // namespace kivo
