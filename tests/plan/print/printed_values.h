#pragma once

// Whether a printed form shows what its document files: every value of the exported XML is looked for in the text of
// the PDF, in the forms in which a print gives it, and a value that is not there is either named by the test's table
// of what the paper form leaves out, with the reason, or reported as dropped.

#include <QMap>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kivo::test {

/// One element text or attribute value of an XML file.
struct XmlValue {
    /// Local names from the root down, an attribute last as "@name": "/MP/Package/FormParcels/NewParcel/Area/Area".
    QString path;
    /// The same with the position of each element among its like-named siblings where it has any: "NewParcel[2]".
    QString where;
    /// Trimmed, with inner runs of white space as one blank.
    QString value;
    /// The attributes of its element (of the element that holds it, for an attribute), by local name: for a value
    /// that the print joins with another, as a point's prefix with its number.
    QMap<QString, QString> attributes;
};

/// Every non-empty element text and attribute value of the file, in document order; namespace declarations are not
/// values. Raises EgxCommonException when the file is not XML.
std::vector<XmlValue> valuesOfXml(const QString& xmlFile);

/// The text of a PDF in the forms that pdftotext gives it, in which a value is looked for.
struct PdfText {
    QString flowing; ///< as it reads, with white space as one blank
    QString layout;  ///< as laid out on the page (-layout), the same
    QString raw;     ///< in the order the PDF draws it (-raw): a cell whole, where the others interleave a row's cells
    QString joined;  ///< `flowing` with a word hyphenated at a line's end made whole again
    /// Without any white space: words wrapped in a narrow cell joined.
    QString squeezedFlowing, squeezedLayout, squeezedRaw;
    /// The rows of the page as laid out, each with white space as one blank: the cells of a table's row side by side.
    QStringList rows;

    /// Whether some form holds `form` as a whole word (nothing letter or digit right before or after it); a text of
    /// several words or of eight characters and more also where a narrow cell wrapped it.
    bool holds(const QString& form) const;
    /// Whether one row holds a form of each value, each as a whole word; the words of a text may wrap into the
    /// three rows above and below it, beside the lines of the next cell.
    bool holdsInOneRow(const std::vector<QStringList>& formsOfValues) const;
};
PdfText textOfPdf(const QString& pdf);

/// Names of codes, as a print gives a code of a classifier: code → every name it has.
using CodeNames = QMultiHash<QString, QString>;
/// The names of every enumeration in the schemas (*.xsd) of a folder, from their documentation.
CodeNames classifierNames(const QString& schemaFolder);

/// The forms in which a print may show a value: the value itself; a date (yyyy-mm-dd, with or without a time) as
/// dd.mm.yyyy and as "30 декабря 2026"; a number with a comma or a point, without trailing zeros, with two decimals,
/// with its thousands grouped; an insurance number (SNILS) as 123-456-789 01; a code by its names; and what `more` adds
/// for the value (a kind's own forms, as a Boolean printed as "Да"). Where `instead` gives forms for a value, only
/// those are looked for.
struct PrintedForms {
    CodeNames names;
    std::function<QStringList(const XmlValue&)> more;
    std::function<QStringList(const XmlValue&)> instead;

    QStringList of(const XmlValue& value) const;
};

/// A value that the paper form does not show, and why; `path` is a regular expression that matches the whole path of
/// the values it names ("/MP/@GUID", ".*/Document/CodeDocument").
struct Unprinted {
    QString path;
    QString reason;
};

/// What a print shows of its XML.
struct PrintedValues {
    std::vector<XmlValue> values;
    int found = 0;
    /// Values not found, with the reason that the table gives, by reason.
    QMap<QString, std::vector<XmlValue>> named;
    /// Values not found that the table does not name: what the print drops.
    std::vector<XmlValue> missing;
    /// Entries of the table that name no missing value: a reason that no longer holds.
    std::vector<Unprinted> unused;
    /// The points whose attributes (number, coordinates, error, fixing) are each printed, but in no one row together:
    /// found somewhere, not in the point's row.
    std::vector<std::vector<XmlValue>> apart;
    /// What the print shows as the form stores it, not as a person reads it: a classifier's "code=name", an
    /// address's "#code###…".
    QStringList stored;

    int namedCount() const;
    /// One line a dropped value, "where = value", at most `limit` lines.
    QString missingText(int limit = 400) const;
    /// One line a point whose values stand apart, "where: @X = 1, @Y = 2", at most `limit` lines.
    QString apartText(int limit = 100) const;
    /// "values 2100, found 1900, named 200 (reason: 150; reason: 50), missing 0".
    QString summary() const;
};

/// Looks for every value of `xmlFile` in the text of `pdf`; `table` names what the paper form leaves out.
PrintedValues valuesMissingFromPrint(const QString& xmlFile, const QString& pdf, const std::vector<Unprinted>& table,
                                     const PrintedForms& forms = {});
/// The same with the values and the text at hand.
PrintedValues valuesMissingFromPrint(std::vector<XmlValue> values, const PdfText& text,
                                     const std::vector<Unprinted>& table, const PrintedForms& forms = {});

} // namespace kivo::test
