#include "plan/document/storage/catalog.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"

namespace kivo {
namespace {

/// Linux tells "Plan/" from "plan/", so paths are compared exactly.
XmlNode itemWith(XmlNode parent, const char* attribute, const QString& path) {
    for (XmlNode item : parent.children("Item"))
        if (normalPath(item.attr(attribute)) == normalPath(path))
            return item;
    return {};
}

QStringList itemValues(XmlNode parent) {
    QStringList values;
    for (XmlNode item : parent.children("Item"))
        values << item.attr("Value");
    return values;
}

/// The first value stored at the path: a field's (in a record list, the first record's) or a column's first cell.
QString firstValue(const Document& document, const QString& path) {
    const auto matches = [&](const ValueDescription& value) {
        return EqualText(QString(value.XSDPath).remove('@'), path);
    };
    for (const TComplexControl* control : document.controls()) {
        std::optional<RecordCursor> cursor;
        if (control->list)
            cursor.emplace(*control->list, 0);
        if (matches(*control))
            return control->text();
        if (const Table* table = control->table())
            for (int column = 0; column < table->columnCount(); ++column)
                if (matches(table->column(column)))
                    return table->text(0, column);
    }
    return {};
}

QStringList captionValues(const Document& document) {
    QStringList values;
    for (QString path : itemAttributes(FindNodeByName(document.description().Xde, "TavoCaption")))
        if (const QString value = firstValue(document, path.remove('@')); !isBlank(value))
            values << value;
    return values;
}

} // namespace

QString Catalog::defaultFile() {
    return GetMyDocumentsPath() + "vrKivoCatalog.xml";
}

Catalog::Catalog(const QString& fileName)
    : fileName_(fileName), xml_(FileExists(fileName) ? XmlDocument::load(fileName) : XmlDocument("vrKivoCatalog")) {}

std::vector<CatalogItem> Catalog::items() const {
    std::vector<CatalogItem> items;
    for (XmlNode item : xml_.root().children("Item"))
        items.push_back(
            {StrToIntDef(item.attr("Id"), 0), item.attr("SchemaType"), item.attr("Path"), itemValues(item)});
    return items;
}

QStringList Catalog::lastDocuments() const {
    return itemValues(xml_.root().child("LastDocuments"));
}

int Catalog::NextCatalogId() const {
    int largest = 0;
    for (const CatalogItem& item : items())
        largest = std::max(largest, item.Id);
    return largest + 1;
}

void Catalog::AddToCatalog(const Document& document, const QString& dataFile) {
    XmlNode item = itemWith(xml_.root(), "Path", dataFile);
    if (!item) {
        const int id = NextCatalogId();
        item = xml_.root().addChild("Item");
        item.setAttr("Id", QString::number(id));
    }
    item.removeChildren();
    item.setAttr("SchemaType", document.description().Caption).setAttr("Path", dataFile);
    for (const QString& value : captionValues(document))
        item.addChild("Item").setAttr("Value", value);
    AddLastDocument(dataFile);
}

void Catalog::AddLastDocument(const QString& dataFile) {
    // The latest first: a document used again moves to the top, and the oldest beyond ten leave.
    constexpr size_t limit = 10;
    const XmlNode last = AddOrFindNode(xml_.root(), "LastDocuments");
    itemWith(last, "Value", dataFile).remove();
    last.insertChild("Item", last.firstChild()).setAttr("Value", dataFile);
    const std::vector<XmlNode> listed = last.children("Item");
    for (size_t extra = limit; extra < listed.size(); ++extra)
        listed[extra].remove();
}

void Catalog::remove(const QString& dataFile) {
    itemWith(xml_.root(), "Path", dataFile).remove();
    itemWith(xml_.root().child("LastDocuments"), "Value", dataFile).remove();
}

void Catalog::save() const {
    xml_.save(fileName_);
}

} // namespace kivo
