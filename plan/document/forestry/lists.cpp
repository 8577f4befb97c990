#include "plan/document/forestry/lists.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/extension.h"
#include "plan/document/lookup.h"

namespace kivo {
namespace {

/// A forestry list: the "row" children of any root, every value an attribute. A missing file has no rows.
class RowFile {
public:
    explicit RowFile(const QString& fileName) {
        if (FileExists(fileName))
            xml_ = XmlDocument::load(fileName);
    }

    std::vector<XmlNode> rows() const { return childrenNamed(xml_.root(), "row"); }

    std::vector<XmlNode> where(const QString& attribute, const QString& value) const {
        std::vector<XmlNode> found = rows();
        const XmlName name(attribute);
        std::erase_if(found, [&](XmlNode row) { return !row.hasAttr(name) || !EqualText(row.attr(name), value); });
        return found;
    }

    /// The first row with this id that has the attribute.
    XmlNode byId(const QString& id, const char* attribute) const {
        for (XmlNode row : where("id", id))
            if (row.hasAttr(attribute))
                return row;
        return {};
    }

private:
    XmlDocument xml_;
};

QString listFile(const Document& document, const QString& name) {
    const QString& folder = forestryOf(document.kind()).listFolder;
    return folder.isEmpty() ? QString() : resolvePath(document.description().fSchemaPath, joinPath(folder, name));
}

/// The field that holds the document's subject; null for a form that has none.
const TComplexControl* subjectField(const Document& document) {
    for (const ForestKind& kind : forestKinds())
        if (const TComplexControl* subject =
                kind.subjectPath.isEmpty() ? nullptr : document.ControlByXSDPath(kind.subjectPath))
            return subject;
    return nullptr;
}

QString subjectCode(const Document& document) {
    const TComplexControl* subject = subjectField(document);
    return subject ? classifierCode(subject->text()) : QString();
}

} // namespace

void LoadForestrys(Document& document) {
    ForestExtension* forest = forestPart(document);
    if (!forest)
        return;
    forest->fForestrys.clear();
    // A form without a subject field, as a usage report, finds its places' forestries among those of every subject.
    const bool bySubject = subjectField(document) != nullptr;
    const QString subject = subjectCode(document);
    const QString forestryFile = listFile(document, "forestry.xml"),
                  subforestryFile = listFile(document, "subforestry.xml");
    if ((bySubject && subject.isEmpty()) || forestryFile.isEmpty())
        return;
    // Without them every forestry would be written nameless, and the document would pass for whole.
    for (const QString& file : {forestryFile, subforestryFile})
        if (!FileExists(file))
            throw EgxException(Format("Не найден классификатор лесничеств (%s).", file));

    const RowFile forestries(forestryFile);
    QHash<QString, QString> names;
    for (XmlNode row : bySubject ? forestries.where("subjectId", subject) : forestries.rows())
        if (const QString id = UpperCase(row.attr("id")); !names.contains(id))
            names.insert(id, row.attr("name"));

    const RowFile subforestries(subforestryFile);
    for (XmlNode row : bySubject ? subforestries.where("subjectId", subject) : subforestries.rows()) {
        const QString forestry = row.attr("forestryId");
        forest->fForestrys.push_back({forestry, names.value(UpperCase(forestry)), row.attr("id"), row.attr("name"),
                                      StrToIntDef(row.attr("tractCount"), 0)});
    }
}

TSubForestry ForestryBySubForestryId(const Document& document, const QString& subforestryId) {
    if (const ForestExtension* forest = forestPart(document))
        for (const TSubForestry& entry : forest->fForestrys)
            if (EqualText(entry.subforestryId, subforestryId))
                return entry;
    return {};
}

QStringList forestriesOfSubject(const Document& document) {
    const RowFile file(listFile(document, "forestry.xml"));
    QStringList forestries;
    for (XmlNode row : file.where("subjectId", subjectCode(document)))
        forestries << CodeName::join(row.attr("id"), row.attr("name"));
    return forestries;
}

std::vector<QStringList> subforestriesOf(const Document& document, const QString& forestryId) {
    const RowFile file(listFile(document, "subforestry.xml"));
    std::vector<QStringList> rows;
    for (XmlNode row : file.where("forestryId", forestryId))
        rows.push_back({row.attr("id"), row.attr("name")});
    return rows;
}

std::vector<QStringList> readPickList(const QString& fileName, XmlNode definition, const QString& filterName,
                                      const QString& filterCode, int reportKind) {
    QStringList attributes;
    for (XmlNode column : definition.children("Column"))
        attributes << column.attr("XPath").section('/', -1).remove('@');
    const RowFile file(fileName);
    std::vector<QStringList> rows;
    for (XmlNode row :
         filterName.isEmpty() || filterCode.isEmpty() ? file.rows() : file.where(filterName, filterCode)) {
        if (reportKind > 0 && row.hasAttr("reportRateTypeId") &&
            Trim(row.attr("reportRateTypeId")) != QString::number(reportKind))
            continue;
        QStringList& values = rows.emplace_back();
        for (const QString& attribute : attributes)
            values << row.attr(attribute);
    }
    return rows;
}

QString OkpdByCode(const QString& value, const QString& fileName) {
    const CodeName product(value);
    return product.paired() ? RowFile(fileName).byId(product.code(), "okpd").attr("okpd") : QString();
}

QString UnitTypeByReportRate(const QString& value, const QString& fileName, bool useName) {
    const CodeName reportRate(value);
    if (!reportRate.paired())
        return {};
    const RowFile rates(fileName);
    const XmlNode rate = rates.byId(reportRate.code(), "unitTypeId");
    if (!rate)
        return {};
    const RowFile units(ExtractFilePath(fileName) + ExtractFileName(fileName).replace("reportRate", "unitType"));
    const XmlNode unit = units.byId(rate.attr("unitTypeId"), "abbreviation");
    return unit ? CodeName::join(unit.attr("id"), unit.attr(useName ? "name" : "abbreviation")) : QString();
}

QString LoadReportRates(const TStorage& description, const QString& code, int kind) {
    const XmlDocument rates = XmlDocument::load(resolvePath(description.XSDPath, "../../reportRate.xml"));
    for (XmlNode row : childrenNamed(rates.root(), "Row"))
        if (row.attr("reportRateTypeId") == QString::number(kind) && row.attr("id") == code)
            return row.attr("codeLine");
    return {};
}

} // namespace kivo
