#include "plan/xml/writers/table_row.h"

#include "framework/core/text.h"
#include "plan/document/lookup.h"

namespace kivo {

QString TableRow::byPart(const QString& part) const {
    return table_ ? Trim(table_->text(row_, GridColumnIndexByPathPart(table_->owner(), part))) : QString();
}

QString TableRow::byPath(const QString& path) const {
    return table_ ? Trim(table_->text(row_, table_->columnIndex(path))) : QString();
}

void TableRow::addNested(const TObjXML& run, const QString& part, XmlNode parent, const char* name,
                         bool combined) const {
    if (const QString text = byPart(part); !text.isEmpty())
        run.writeNested(text, table_->column(GridColumnIndexByPathPart(table_->owner(), part)).xnode,
                        parent.addChild(name), combined);
}

void addIfFilled(XmlNode parent, XmlName name, const QString& text) {
    if (!text.isEmpty())
        parent.addChild(name, text);
}

void setIfFilled(XmlNode element, XmlName name, const QString& text) {
    if (!text.isEmpty())
        element.setAttr(name, text);
}

} // namespace kivo
