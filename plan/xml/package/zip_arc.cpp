#include "plan/xml/package/zip_arc.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace kivo {
namespace {

/// What an element's name tells of the files it names.
enum NameTraits : unsigned char {
    NamesFileByAttribute = 1, ///< its attribute Name, when it has one, is an attached file
    NamesFileByText = 2,      ///< its text is one
    NamesFileInFile = 4,      ///< its text is one within an element whose name speaks of a file
    SpeaksOfFile = 8,
};

unsigned char traitsOf(const char* element) {
    constexpr const char* images[] = {"DiagramParcelsSubParcels", "SchemeDisposition", "AgreementDocument",
                                      "DiagramContour", "SchemeGeodesicPlotting"};
    const bool byAttribute =
        std::strstr(element, "AppliedFile")
            ? !std::strstr(element, "AppliedFiles")
            : std::strcmp(element, "Plan") == 0 ||
                  std::ranges::any_of(images, [&](const char* image) { return std::strstr(element, image); });
    return (byAttribute ? NamesFileByAttribute : 0) |
           (std::strstr(element, "fileID") || std::strstr(element, "fileURI") ? NamesFileByText : 0) |
           (std::strstr(element, "name") ? NamesFileInFile : 0) | (std::strstr(element, "file") ? SpeaksOfFile : 0);
}

/// Walks a document's elements for the files they name. A document has few names, each asked of many elements, so
/// what each tells is worked out once.
class References {
public:
    References(const KeptWhole& kept, QStringList& names) : kept_(kept), names_(names) {}

    void find(XmlNode element, unsigned char parent) {
        if (leftWhole(element.raw(), kept_))
            return;
        const unsigned char traits = of(element.raw().name());
        if ((traits & NamesFileByAttribute) && element.hasAttr("Name"))
            names_ << element.attr("Name");
        else if ((traits & NamesFileByText) || ((traits & NamesFileInFile) && (parent & SpeaksOfFile)))
            names_ << element.text();
        else
            for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
                find(child, traits);
    }

private:
    unsigned char of(const char* name) {
        const auto [known, added] = traits_.try_emplace(name, 0);
        if (added)
            known->second = traitsOf(name);
        return known->second;
    }

    const KeptWhole& kept_;
    QStringList& names_;
    std::unordered_map<std::string_view, unsigned char> traits_; ///< the names live as long as the walk
};

/// Spelt as the document spells it where that is possible, for the receiver looks the file up by that name.
QString entryName(const QString& workFolder, const QString& name, const QString& file) {
    const QString onDisk = relativePath(workFolder, file).value();
    return CText(normalPath(name), onDisk) ? normalPath(name) : onDisk;
}

} // namespace

QStringList namedFiles(XmlNode root, const KeptWhole& kept) {
    QStringList names;
    if (root)
        References(kept, names).find(root, traitsOf(root.raw().name()));
    return names;
}

TZipArc::TZipArc(const QString& workFolder, const QString& firstXml, const QString& secondXml)
    : workFolder_(workFolder), documents_{secondXml, firstXml} {
    documents_.removeAll(QString());
}

QString TZipArc::Execute() {
    errors_.clear();
    if (documents_.isEmpty())
        return {};
    log(Format("Временная папка (%s)", workFolder_));
    const QString archive = ChangeFileExt(documents_.first(), ".zip");
    try {
        collect();
        if (errors_.isEmpty() && signMembers()) {
            write(archive);
            return archive;
        }
    } catch (const std::exception& error) {
        errors_ << errorText(error);
    }
    errors_ << Format("Архив (%s) не создан.", ExtractFileName(archive));
    return {};
}

void TZipArc::collect() {
    members_.clear();
    QStringList names = documents_;
    for (const QString& document : documents_) {
        if (namedFiles_.contains(document))
            names += namedFiles_.at(document);
        else if (FileExists(document))
            names += namedFiles(XmlDocument::load(document).root());
    }
    // A file that many elements name is looked for once.
    names += listedFiles;
    names.removeDuplicates();
    for (const QString& name : names)
        if (!isBlank(name))
            addMember(name);
    errors_.removeDuplicates();
}

void TZipArc::addMember(const QString& name) {
    const std::optional<QString> file = confinedPath(workFolder_, name);
    if (!file)
        errors_ << Format("Приложенный файл (%s) находится вне рабочей папки.", name);
    else if (!FileExists(*file))
        errors_ << Format("Не найден приложенный файл (%s).", *file);
    else if (std::ranges::none_of(members_, [&](const Member& member) { return member.file == *file; }))
        members_.push_back({*file, entryName(workFolder_, name, *file)});
}

bool TZipArc::signMembers() {
    for (const Member& member : members_) {
        if (signer && !signer(member.file)) {
            errors_ << Format("Файл (%s) не подписан.", member.file);
            return false;
        }
    }
    return true;
}

void TZipArc::write(const QString& archive) const {
    std::vector<ZipEntry> entries;
    QStringList folders;
    const auto add = [&](const QString& file, const QString& entry) {
        log(Format("Добавили в архив (%s) как (%s)", file, entry));
        entries.push_back({.name = entry, .sourceFile = file});
    };
    for (const auto& [file, entry] : members_) {
        const QString folder = textBefore(entry, "/");
        if (folder != entry && !folders.contains(folder)) {
            folders << folder;
            log(Format("Добавили папку: (%s)", folder));
            entries.push_back({.name = folder + '/'});
        }
        add(file, entry);
        if (signer)
            add(file + ".sig", entry + ".sig");
    }
    writeZip(archive, entries);
}

} // namespace kivo
