#pragma once

#include "framework/core/xml.h"
#include "plan/address/address_value.h"

namespace kivo {

/// Checks, prints and writes address values (see AddressValue) by the dictionaries of one schema folder.
/// Cheap to create.
class TPlanAddress {
public:
    explicit TPlanAddress(QString schemaFolder) : schemaFolder_(std::move(schemaFolder)) {}

    /// The newer formats: any type abbreviation is allowed, and there are a planning element and a note.
    bool NewStyle = false;

    /// True when the value has errors; `errorText` is then a heading and one message a line, else empty.
    bool TestControls(const QString& value, QString& errorText) const;

    /// The readable text; empty for an empty value. Styles: 0 the whole address, 1 without its free text, 2 the free
    /// text alone, 3 down to the locality and then the free text, 4 the whole address after its OKATO and KLADR codes.
    QString GetStructAdr(const QString& value, int style) const;

    /// Appends the address elements that are set to `out`, each under `prefix` and ":" when there is a prefix.
    /// Style 1 ends with the locality. Style 0 is the whole address, and sets AddressOrLocation="0" unless it is
    /// written for a technical plan, whose form has a field for that.
    void WriteStructAdr(const QString& value, XmlNode out, int style, const QString& prefix = {},
                        bool technicalPlan = false) const;

private:
    QString schemaFolder_;
};

} // namespace kivo
