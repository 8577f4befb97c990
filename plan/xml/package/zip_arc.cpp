#include "plan/xml/package/zip_arc.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace kivo {
namespace {

/// What an element's name tells of the files it names.
enum NameTraits : unsigned char {
    NamesFileByAttribute = 1, ///< its attribute Name, when it has one, is an attached file
    NamesFileByText = 2,      ///< its text is one
    NamesFileInFile = 4,      ///< its text is one within an element whose name speaks of a file
    SpeaksOfFile = 8,
};

/// Whether the word stands at `where`, whose first letter is the word's: a name ends before a longer word does.
template <std::size_t size>
bool at(const char* where, const char (&word)[size]) {
    for (std::size_t letter = 1; letter + 1 < size; ++letter)
        if (where[letter] != word[letter])
            return false;
    return true;
}

/// The traits of a name, read in one pass over it: every element is asked, and a lookup of the name would cost more.
unsigned char traitsOf(const char* element) {
    // Each word that tells a trait, by its first letter: a letter that begins none is passed at once.
    bool applied = false, appliedFiles = false, image = false;
    unsigned char traits = 0;
    static constexpr auto begins = [] {
        std::array<bool, 256> letters{};
        for (const unsigned char letter : {'A', 'D', 'S', 'f', 'n'})
            letters[letter] = true;
        return letters;
    }();
    for (const char* where = element; *where; ++where) {
        if (!begins[static_cast<unsigned char>(*where)])
            continue;
        switch (*where) {
        case 'A':
            if (at(where, "AppliedFile")) {
                applied = true;
                appliedFiles = appliedFiles || where[11] == 's';
            }
            image = image || at(where, "AgreementDocument");
            break;
        case 'D':
            image = image || at(where, "DiagramParcelsSubParcels") || at(where, "DiagramContour");
            break;
        case 'S':
            image = image || at(where, "SchemeDisposition") || at(where, "SchemeGeodesicPlotting");
            break;
        case 'f':
            if (at(where, "file")) {
                traits |= SpeaksOfFile;
                if (at(where + 3, "eID") || at(where + 3, "eURI"))
                    traits |= NamesFileByText;
            }
            break;
        case 'n':
            if (at(where, "name"))
                traits |= NamesFileInFile;
            break;
        default:
            break;
        }
    }
    const bool plan = element[0] == 'P' && at(element, "Plan") && element[4] == '\0';
    const bool byAttribute = applied ? !appliedFiles : image || plan;
    return traits | (byAttribute ? NamesFileByAttribute : 0);
}

/// Whether the walk for named files stops at the element, having read its name there.
bool namesItself(XmlNode element, unsigned char traits, unsigned char parent) {
    return ((traits & NamesFileByAttribute) && element.hasAttr("Name")) || (traits & NamesFileByText) ||
           ((traits & NamesFileInFile) && (parent & SpeaksOfFile));
}

/// Those of the element's parent; the root is its own.
unsigned char parentTraits(pugi::xml_node element) {
    const pugi::xml_node parent = element.parent();
    return traitsOf(parent.type() == pugi::node_element ? parent.name() : element.name());
}

/// Whether a name holds "fileID" or "fileURI", which the traits of its name call NamesFileByText.
bool namesFileByText(const char* name) {
    for (const char* file = std::strstr(name, "file"); file; file = std::strstr(file + 1, "file"))
        if (at(file + 3, "eID") || at(file + 3, "eURI"))
            return true;
    return false;
}

/// Whether an element that holds no element and no attribute Name names a file by its text: the traits of its name
/// have nothing else to tell. Most elements of a large document are such, and are passed without reading the traits.
bool leafNamesFile(const char* name, unsigned char parent) {
    return namesFileByText(name) || ((parent & SpeaksOfFile) && std::strstr(name, "name"));
}

/// Whether the element holds an element.
bool holdsElement(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

/// Walks a document's elements for the files they name.
void find(pugi::xml_node element, unsigned char parent, const KeptWhole& kept, QStringList& names) {
    if (leftWhole(element, kept))
        return;
    if (!element.attribute("Name") && !holdsElement(element)) {
        if (leafNamesFile(element.name(), parent))
            names << XmlNode(element).text();
        return;
    }
    const unsigned char own = traitsOf(element.name());
    if ((own & NamesFileByAttribute) && element.attribute("Name"))
        names << XmlNode(element).attr("Name");
    else if (namesItself(XmlNode(element), own, parent))
        names << XmlNode(element).text();
    else
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                find(child, own, kept, names);
}

} // namespace

NamedFiles::NamedFiles(const KeptWhole& kept) : kept_(kept) {}

bool NamedFiles::opens(XmlNode element) const {
    return !leftWhole(element.raw(), kept_) &&
           !namesItself(element, traitsOf(element.raw().name()), parentTraits(element.raw()));
}

void NamedFiles::read(XmlNode part) {
    if (part)
        find(part.raw(), parentTraits(part.raw()), kept_, names_);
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
