#include "plan/xml/writers/row_writer.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"

namespace kivo {

FamilyRegistry<const FamilyValues*>& familyValues() {
    static FamilyRegistry<const FamilyValues*> registry;
    return registry;
}
namespace {

void writeClassifier(const Document& document, XmlNode element, const QString& value, bool split) {
    for (const FamilyValues* family : familyValues())
        if (family->writeClassifier && family->writeClassifier(document, element, value, split))
            return;
    element.setText(split ? classifierName(value) : value);
}

bool namesAsText(const Document& document, const QString& step) {
    return std::ranges::any_of(familyValues(), [&](const FamilyValues* family) {
        return family->namesAsText && family->namesAsText(document, step);
    });
}

void writeElement(const TObjXML& run, XmlNode group, XmlNode parent, const QString& step, QString value,
                  bool isPicked) {
    const bool paired = CodeName(value).paired();
    const bool split = isPicked && paired;
    for (const FamilyValues* family : familyValues())
        if (family->writeValue && family->writeValue(parent, step, value, split))
            return;
    const XmlNode element = parent.addChild(QString(step).remove("vs:"));
    if (EqualText(step, "Area") && CText(group.name(), {"TochnAreaParcel", "TochnAreaSubParcel"})) {
        // As typed, digit for digit: the registry takes whole metres here, and the check names a fraction.
        element.addChild("Area", typedDecimal(value).value_or(value));
        element.addChild("Unit", squareMetres);
    } else if ((step.contains("ct:") && step.contains("vs:")) || paired) {
        writeClassifier(run.document, element, value, split);
    } else if (value.contains("$name:", Qt::CaseInsensitive)) {
        value.remove("$name:", Qt::CaseInsensitive);
        if (namesAsText(run.document, step))
            element.setText(value);
        else
            element.setAttr("name", value);
    } else {
        element.setText(value);
    }
}

QString listValue(const TGridRecord& column, const QString& text) {
    const int item = column.XMLValue ? -1 : GetItemIndexByString(column, text);
    return column.cbValues.value(item, text);
}

} // namespace

void writeIdAndName(XmlNode element, const QString& value, bool split) {
    if (split)
        element.setAttr("id", classifierCode(value)).setAttr("name", classifierName(value));
    else
        element.setText(value);
}

void WriteValue(const TObjXML& run, XmlNode group, const QString& path, const QString& value, bool isPicked) {
    if (isBlank(value))
        return;
    QStringList steps = path.split('/');
    const QString last = steps.takeLast();
    XmlNode parent = group;
    for (const QString& step : steps) {
        const XmlNode found = FindNodeByName(group, step);
        parent = found ? found : parent.addChild(step);
    }
    if (last.contains('@'))
        setValueAttribute(parent, last.mid(1), value, run.WorkPath,
                          parent.name().contains("AppliedFile") && run.document.kind().packsAppliedFiles);
    else
        writeElement(run, group, parent, last, value, isPicked);
}

QString columnValue(const TGridRecord& column, const Cell& cell) {
    const QString text = V2S(cell);
    switch (column.type_) {
    case TControlType::ctTextEdit:
        return column.constvalue.isEmpty() ? Trim(text) : column.constvalue;
    case TControlType::ctComboBox:
        return column.constvalue.isEmpty() ? listValue(column, Trim(text)) : column.constvalue;
    case TControlType::ctDateEdit:
        return parseDate(Trim(text)).toString(Qt::ISODate);
    case TControlType::ctCheckBox:
        return V2B(cell) ? "true" : "false";
    case TControlType::ctButtonEdit:
        return column.subtype == ColumnPicker::Klass ? classifierCode(text) : text;
    default:
        return {};
    }
}

bool isPicker(const TGridRecord& column, ColumnPicker kind) {
    return column.type_ == TControlType::ctButtonEdit && column.subtype == kind;
}

const QString& outputPath(const TGridRecord& column) {
    return column.FilePath.isEmpty() ? column.XSDPath : column.FilePath;
}

bool AlternativeColumns::admits(const TGridRecord& column, bool hasData) {
    if (column.CheckGroup < 1)
        written_ = 0;
    else if (written_ > 0 && written_ != column.CheckGroup)
        return false;
    else if (hasData)
        written_ = column.CheckGroup;
    return hasData;
}

RowGroups::RowGroups(XmlNode row, const QString& sectionPath, Opener openFirst)
    : row_(row), sectionPath_(sectionPath + '/'), openFirst_(std::move(openFirst)) {}

QString RowGroups::enter(const QString& path) {
    if (holds(path))
        return peek(path);
    const QString relative = peek(path);
    if (!relative.contains('/')) {
        group_ = {};
        groupPath_.clear();
        return relative;
    }
    const QString name = textBefore(relative, "/");
    group_ = openFirst_ && !group_ ? openFirst_(name) : row_.addChild(name);
    groupPath_ = sectionPath_ + name + '/';
    return textAfter(relative, "/");
}

QString RowGroups::peek(const QString& path) const {
    return QString(path).remove(holds(path) ? groupPath_ : sectionPath_);
}

XmlNode RowGroups::nestedTarget(const QString& path) const {
    if (!path.contains('/'))
        return group_.addChild(path);
    QStringList steps = path.split('/');
    const QString last = steps.takeLast();
    if (const XmlNode found = FindNodeByName(group_, last))
        return found;
    XmlNode parent = group_;
    for (const QString& step : steps)
        parent = findOrAddBranch(parent, step);
    return parent.addChild(last);
}

} // namespace kivo
