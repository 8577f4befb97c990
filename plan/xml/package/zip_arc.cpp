#include "plan/xml/package/zip_arc.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <algorithm>
#include <cstring>
#include <string>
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

/// What each name tells is worked out once: a document has few names, each asked of many elements.
class Traits {
public:
    unsigned char of(const char* name) {
        const auto known = traits_.find(std::string_view(name));
        return known != traits_.end() ? known->second : traits_.emplace(name, traitsOf(name)).first->second;
    }

    /// Those of the element's parent; the root is its own.
    unsigned char ofParent(pugi::xml_node element) {
        const pugi::xml_node parent = element.parent();
        return of(parent.type() == pugi::node_element ? parent.name() : element.name());
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    /// Copies of the names, for those of a part go with it.
    std::unordered_map<std::string, unsigned char, Hash, std::equal_to<>> traits_;
};

/// Whether the walk for named files stops at the element, having read its name there.
bool namesItself(XmlNode element, unsigned char traits, unsigned char parent) {
    return ((traits & NamesFileByAttribute) && element.hasAttr("Name")) || (traits & NamesFileByText) ||
           ((traits & NamesFileInFile) && (parent & SpeaksOfFile));
}

/// Walks a document's elements for the files they name.
void find(XmlNode element, unsigned char parent, Traits& traits, const KeptWhole& kept, QStringList& names) {
    if (leftWhole(element.raw(), kept))
        return;
    const unsigned char own = traits.of(element.raw().name());
    if ((own & NamesFileByAttribute) && element.hasAttr("Name"))
        names << element.attr("Name");
    else if (namesItself(element, own, parent))
        names << element.text();
    else
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
            find(child, own, traits, kept, names);
}

} // namespace

struct NamedFiles::State {
    Traits traits;
};

NamedFiles::NamedFiles(const KeptWhole& kept) : kept_(kept), state_(std::make_unique<State>()) {}

NamedFiles::~NamedFiles() = default;

bool NamedFiles::opens(XmlNode element) const {
    return !leftWhole(element.raw(), kept_) &&
           !namesItself(element, state_->traits.of(element.raw().name()), state_->traits.ofParent(element.raw()));
}

void NamedFiles::read(XmlNode part) {
    find(part, state_->traits.ofParent(part.raw()), state_->traits, kept_, names_);
}

namespace {

/// Spelt as the document spells it where that is possible, for the receiver looks the file up by that name.
QString entryName(const QString& workFolder, const QString& name, const QString& file) {
    const QString onDisk = relativePath(workFolder, file).value();
    return CText(normalPath(name), onDisk) ? normalPath(name) : onDisk;
}

} // namespace

QStringList namedFiles(XmlNode root, const KeptWhole& kept) {
    NamedFiles names(kept);
    if (root)
        names.read(root);
    return names.names();
}

TZipArc::TZipArc(const QString& workFolder, const QString& firstXml, const QString& secondXml)
    : workFolder_(workFolder), documents_{secondXml, firstXml} {
    documents_.removeAll(QString());
}

void TZipArc::setPackedContent(const QString& xmlFile, std::shared_ptr<const DeflatedContent> packed) {
    if (const std::optional<QString> file = confinedPath(workFolder_, xmlFile); file && packed)
        packed_[*file] = std::move(packed);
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
        const auto packed = packed_.find(file);
        entries.push_back(
            {.name = entry, .sourceFile = file, .deflated = packed == packed_.end() ? nullptr : packed->second});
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
