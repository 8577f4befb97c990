#pragma once

#include "plan/address/address_value.h"

#include <QHash>

#include <optional>
#include <vector>

namespace kivo {

/// A region, district, town, locality or street of the address classifier.
struct KladrEntry {
    /// Region 2, district 3, town 3, locality 3, for a street 4 more digits, and 2 that are "00" while it is current.
    QString code;
    QString name;
    QString type;
    QString postalCode;
    QString okato;

    /// Nothing for a region.
    std::optional<AddressLevel> level() const;
};

/// The user's local copy of KLADR: an index and one file a region, read when that region is first looked into.
class KladrStore {
public:
    static QString defaultFolder();
    static QString indexFile(const QString& folder);
    static QString regionFile(const QString& folder, const QString& code);
    /// The journal of a load that puts a new copy in the place of the old; it lies beside the folder.
    static QString exchangeJournal(const QString& folder);
    /// Finishes the exchange of copies that a load ended suddenly left: the new copy takes the old one's place.
    static void finishExchange(const QString& folder);

    /// Reads the index alone, after finishing an exchange that a load left. Raises when it is missing or damaged.
    explicit KladrStore(const QString& folder);

    /// Whether it was built from the invented tables that ship with the product.
    bool isSample() const { return sample_; }
    const std::vector<KladrEntry>& regions() const { return regions_; }
    /// What lies directly inside an entry, by name. Raises when the region's file is missing or damaged.
    std::vector<KladrEntry> children(const QString& code);
    bool hasChildren(const QString& code);
    /// The entries from the region down to this code, as far as they exist. The code may lack its last two digits.
    std::vector<KladrEntry> pathTo(const QString& code);
    /// The full word for an entry's type, or the abbreviation when the classifier has none.
    QString typeName(const KladrEntry& entry) const;

private:
    using Children = QHash<QString, std::vector<KladrEntry>>;
    const Children& region(const QString& code);

    QString folder_;
    bool sample_ = false;
    std::vector<KladrEntry> regions_;
    QHash<QString, QString> typeNames_;
    QString loadedRegion_;
    Children loaded_;
};

/// Puts a path through the classifier, from its region down, in place of that part of an address.
void applyKladrPath(AddressValue& address, const std::vector<KladrEntry>& path);

} // namespace kivo
