#include "plan/address/kladr/kladr_store.h"

#include "framework/core/errors.h"
#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/xml.h"

#include <QDir>
#include <QFileInfo>

namespace kivo {
namespace {

// Where the digits of the region, district, town, locality and street end.
constexpr std::array levelEnds = {2, 5, 8, 11, 15};
constexpr int streetDepth = 4;

/// The code without its last two digits, as long as a street's.
QString keyOf(const QString& code) {
    return code.left(code.size() < levelEnds[streetDepth] ? levelEnds[3] : levelEnds[streetDepth])
        .leftJustified(levelEnds[streetDepth], '0');
}

QString ancestorKey(const QString& key, int depth) {
    return key.left(levelEnds[depth]).leftJustified(key.size(), '0');
}

int depthOf(const QString& key) {
    int depth = 0;
    while (ancestorKey(key, depth) != key)
        ++depth;
    return depth;
}

KladrEntry readEntry(XmlNode item) {
    return {item.attr("Code"), item.attr("Name"), item.attr("Type"), item.attr("Index"), item.attr("OKATO")};
}

void sortByName(std::vector<KladrEntry>& entries) {
    std::ranges::stable_sort(entries, [](const KladrEntry& a, const KladrEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

bool isWholeCopy(const QString& folder) {
    try {
        XmlDocument::load(KladrStore::indexFile(folder));
        return true;
    } catch (const EgxException&) {
        return false; // its index is written last: one cut or missing marks a copy that was not finished
    }
}

/// Loads of earlier versions wrote their copy into "<store>-XXXXXX/new", moved the old one to "old" beside it and
/// the new one into place, without a journal: one that ended between the two renames left no copy in place. The new
/// copy, or else the old, is put back; what such loads left beside a copy in place is removed.
void recoverUnjournaledLoad(const QString& folder) {
    const QFileInfo store(normalPath(folder));
    const QDir parent(store.path());
    for (const QString& name : parent.entryList({store.fileName() + "-??????"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString aside = parent.filePath(name);
        const QStringList entries = QDir(aside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!std::ranges::all_of(entries, [](const QString& entry) { return entry == "new" || entry == "old"; }))
            continue; // not one of ours
        for (const char* copy : {"new", "old"}) {
            if (!FileExists(KladrStore::indexFile(store.filePath())) && isWholeCopy(joinPath(aside, copy)))
                QDir().rename(joinPath(aside, copy), store.filePath());
        }
        if (FileExists(KladrStore::indexFile(store.filePath())))
            removePath(aside);
    }
}

} // namespace

std::optional<AddressLevel> KladrEntry::level() const {
    constexpr std::optional<AddressLevel> levels[] = {std::nullopt, AddressLevel::District, AddressLevel::City,
                                                      AddressLevel::Locality, AddressLevel::Street};
    return levels[depthOf(keyOf(code))];
}

QString KladrStore::defaultFolder() {
    return GetMyDocumentsPath() + "vrKivoKladr";
}

QString KladrStore::indexFile(const QString& folder) {
    return joinPath(folder, "Index.xml");
}

QString KladrStore::regionFile(const QString& folder, const QString& code) {
    return joinPath(folder, safeFileName(code.left(levelEnds[0])) + ".xml");
}

QString KladrStore::exchangeJournal(const QString& folder) {
    const QFileInfo store(normalPath(folder));
    return joinPath(store.path(), '.' + store.fileName() + ".exchange");
}

void KladrStore::finishExchange(const QString& folder) {
    kivo::finishExchange(exchangeJournal(folder));
    recoverUnjournaledLoad(folder);
}

KladrStore::KladrStore(const QString& folder) : folder_(folder) {
    finishExchange(folder);
    const XmlDocument index = XmlDocument::load(indexFile(folder));
    sample_ = index.root().attr("Sample") == "true";
    for (const XmlNode& type : index.root().children("Type"))
        typeNames_.insert(type.attr("Level") + type.attr("Short"), type.attr("Name"));
    for (const XmlNode& item : index.root().children("Item"))
        regions_.push_back(readEntry(item));
    sortByName(regions_);
}

const KladrStore::Children& KladrStore::region(const QString& code) {
    if (code.left(levelEnds[0]) == loadedRegion_)
        return loaded_;
    const XmlDocument file = XmlDocument::load(regionFile(folder_, code));
    Children children;
    for (XmlNode item = file.root().firstChild(); item; item = item.nextSibling()) {
        if (const QString key = keyOf(item.attr("Code")); depthOf(key) < streetDepth)
            children[key];
    }
    for (XmlNode item = file.root().firstChild(); item; item = item.nextSibling()) {
        KladrEntry entry = readEntry(item);
        const QString key = keyOf(entry.code);
        // The tables have entries whose district or town is no longer current: they hang on the next one above.
        int above = depthOf(key) - 1;
        while (above > 0 && !children.contains(ancestorKey(key, above)))
            --above;
        if (above >= 0)
            children[ancestorKey(key, above)].push_back(std::move(entry));
    }
    loaded_ = std::move(children);
    loadedRegion_ = code.left(levelEnds[0]);
    return loaded_;
}

std::vector<KladrEntry> KladrStore::children(const QString& code) {
    std::vector<KladrEntry> entries = region(code).value(keyOf(code));
    sortByName(entries);
    return entries;
}

bool KladrStore::hasChildren(const QString& code) {
    const Children& entries = region(code);
    const auto found = entries.find(keyOf(code));
    return found != entries.end() && !found->empty();
}

std::vector<KladrEntry> KladrStore::pathTo(const QString& code) {
    const QString key = keyOf(code);
    std::vector<KladrEntry> path;
    for (std::vector<KladrEntry> entries = regions_;; entries = children(path.back().code)) {
        const auto above = std::ranges::find_if(entries, [&](const KladrEntry& entry) {
            const QString own = keyOf(entry.code);
            return own == ancestorKey(key, depthOf(own));
        });
        if (above == entries.end())
            return path;
        path.push_back(*above);
    }
}

QString KladrStore::typeName(const KladrEntry& entry) const {
    return typeNames_.value(QString::number(depthOf(keyOf(entry.code)) + 1) + entry.type, entry.type);
}

void applyKladrPath(AddressValue& address, const std::vector<KladrEntry>& path) {
    if (path.empty())
        return;
    for (AddressLevel level :
         {AddressLevel::District, AddressLevel::City, AddressLevel::Locality, AddressLevel::Street})
        address[level] = {};
    for (const KladrEntry& entry : path) {
        if (const auto level = entry.level())
            address[*level] = {entry.name, entry.type};
    }
    address.region = path.front().code.left(levelEnds[0]);
    address.kladr = path.back().code;
    address.okato = path.back().okato;
    address.postalCode = path.back().postalCode;
}

} // namespace kivo
