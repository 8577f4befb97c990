#pragma once

#include "plan/address/address_value.h"

#include <vector>

namespace kivo {

struct AddressTerm {
    QString code;
    QString name;
};

/// The regions, and the type abbreviations of each level, that a document kind's schemas allow.
/// A list that the schemas do not enumerate is the built-in one.
class AddressDictionaries {
public:
    /// Read once for each schema folder and kept for the life of the process.
    static const AddressDictionaries& of(const QString& schemaFolder);

    const std::vector<AddressTerm>& regions() const { return regions_; }
    const std::vector<AddressTerm>& types(AddressLevel level) const { return types_[static_cast<size_t>(level)]; }
    /// Empty for an unknown code.
    QString regionName(const QString& code) const;

private:
    explicit AddressDictionaries(const QString& schemaFolder);

    std::vector<AddressTerm> regions_;
    std::array<std::vector<AddressTerm>, addressLevels.size()> types_;
};

} // namespace kivo
