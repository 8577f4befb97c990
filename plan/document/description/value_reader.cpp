#include "plan/document/description/value_reader.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/description/keywords.h"
#include "plan/document/description/storage.h"
#include "plan/document/lookup.h"

#include <QRegularExpression>

namespace kivo {
namespace {

using enum TControlType;

ColumnPicker columnPicker(const QString& keyword) {
    static const QHash<QString, ColumnPicker> pickers{
        {"ctKladr", ColumnPicker::Kladr},         {"ctKlass", ColumnPicker::Klass},
        {"ctOpenDialog", ColumnPicker::File},     {"ctMemo", ColumnPicker::Memo},
        {"ctGrid", ColumnPicker::Grid},           {"ctAddress", ColumnPicker::Address},
        {"ctPopupGrid", ColumnPicker::PopupGrid},
    };
    return pickers.value(keyword, ColumnPicker::None);
}

QString readPattern(XmlNode element, const char* name) {
    const QString pattern = element.attr(name);
    if (!pattern.isEmpty() && !QRegularExpression(pattern).isValid())
        failAt(element, Format("Атрибут \"%s\" не является регулярным выражением: %s", name, pattern));
    return pattern;
}

void readOnLoad(TGridRecord& column) {
    if (!column.xnode.hasAttr("OnLoad"))
        return;
    const QString rule = column.xnode.attr("OnLoad");
    column.onload = EqualText(rule, "counter") ? OnLoad::Counter
                    : EqualText(rule, "field") ? OnLoad::Field
                    : EqualText(rule, "name")  ? OnLoad::Name
                                               : OnLoad::NamedField;
    if (column.onload == OnLoad::NamedField)
        column.XSDDefault = rule;
}

bool takesTypedText(const TGridRecord& column, ColumnPlace place) {
    using enum ColumnPicker;
    switch (place) {
    case ColumnPlace::Table:
        return column.Editable || isFreeEditPath(column.XSDPath);
    case ColumnPlace::Choice:
        return column.subtype != Memo && column.subtype != Grid && column.subtype != Address;
    case ColumnPlace::Nested:
        break;
    }
    return true;
}

} // namespace

void ValueReader::readCommon(ValueDescription& value, XmlNode element) const {
    value.xnode = element;
    value.keyword = element.attr("ControlType");
    value.Caption = element.attr("Caption");
    value.XSDPath = element.attr("XPath");
    value.required = GetRequiredAttr(element);
    value.XSDMinLength = integerKeyword(element, "MinLength");
    value.XSDMaxLength = integerKeyword(element, "MaxLength");
    value.XSDPattern = readPattern(element, "Pattern");
    value.XSDPattern2 = readPattern(element, "Pattern2");
    value.CheckGroup = integerKeyword(element, "CheckGroup");
    value.version = element.attr("Version");
    value.filtername = element.attr("FilterName");
    value.filterpath = element.attr("FilterPath");
    if (element.hasAttr("Source"))
        value.source = resolvePath(description_.XSDPath, element.attr("Source"));
}

QString ValueReader::existingSource(const ValueDescription& value) {
    if (!ui_)
        return {};
    const QString file = findClassifierFile(value.source);
    if (file.isEmpty() && !reportedMissing_.contains(value.source)) {
        reportedMissing_.insert(value.source);
        ui_->Note("Не найден файл справочника: " + value.source);
    }
    return file;
}

void ValueReader::readItems(ValueDescription& value, const QString& filter) {
    if (value.source.isEmpty()) {
        for (XmlNode item : value.xnode.children("Item")) {
            value.cbValues << requiredKeyword(item, "Value");
            value.items << requiredKeyword(item, "Name_");
        }
    } else if (const QString file = existingSource(value); !file.isEmpty()) {
        for (const ValueList::Item& item : readEnumeration(file)) {
            if (item.Code.startsWith(filter)) {
                value.cbValues << item.Code;
                value.items << item.Value;
            }
        }
    }
}

void ValueReader::readPicker(ValueDescription& value, bool classifier) {
    value.newstyle = value.xnode.hasAttr("NewStyle");
    value.expand = value.keyword == "ctAddress" ? value.xnode.hasAttr("ShortStyle")
                                                : value.keyword == "ctKlass" && trueKeyword(value.xnode, "Expand");
    if (classifier && !value.source.isEmpty()) {
        const QString file = existingSource(value);
        value.xdoc = file.isEmpty() ? std::make_shared<ValueList>() : FillXDoc(file, value.xnode, description_);
    }
}

void ValueReader::readColumnEditor(TGridRecord& column, ColumnPlace place) {
    const QString& keyword = column.keyword;
    column.subtype = columnPicker(keyword);
    if (column.subtype != ColumnPicker::None) {
        column.type_ = ctButtonEdit;
        column.typed = takesTypedText(column, place);
        readPicker(column, column.subtype != ColumnPicker::PopupGrid);
    } else if (keyword == "ctComboBox") {
        column.type_ = ctComboBox;
        column.XMLValue = column.xnode.hasAttr("XMLValue");
        readItems(column, place == ColumnPlace::Choice ? column.xnode.attr("Filter") : QString());
    } else if (keyword == "ctTextEdit" && place != ColumnPlace::Nested) {
        column.type_ = ctComboBox;
        column.source.clear();
        readItems(column);
        for (XmlNode suggestion : column.xnode.children("FieldValue")) {
            column.items << suggestion.text();
            column.cbValues << suggestion.text();
        }
    } else if (keyword == "ctPopupEdit") {
        column.type_ = ctPopupEdit;
        readItems(column);
        readPicker(column, true);
    } else if (keyword == "ctDateEdit") {
        column.type_ = ctDateEdit;
    } else if (keyword == "ctCheckBox") {
        column.type_ = ctCheckBox;
    } else if (keyword == "ctColorComboBox") {
        column.type_ = ctColorComboBox;
    }
}

TGridRecord ValueReader::readColumn(XmlNode element, ColumnPlace place) {
    TGridRecord column;
    requiredKeyword(element, "XPath");
    readCommon(column, element);
    readOnLoad(column);
    column.FilePath = element.attr("FilePath");
    column.constvalue = element.attr("Value");
    column.defaultext = element.attr("Default");
    column.mask = element.attr("Filter");
    column.defaultExtension = element.attr("DefaultExt");
    column.level = integerKeyword(element, "Level", 1);
    column.NoXML = element.hasAttr("NoXML");
    column.Editable = element.hasAttr("Editable");
    column.readOnly = element.hasAttr("Readonly");
    column.sum = element.hasAttr("Sum");
    column.integer = element.hasAttr("ValueType");
    readColumnEditor(column, place);
    return column;
}

std::vector<TGridRecord> ValueReader::readColumns(XmlNode parent, ColumnPlace place, int alternative) {
    std::vector<TGridRecord> columns;
    for (XmlNode element : parent.children("Column")) {
        TGridRecord& column = columns.emplace_back(readColumn(element, place));
        column.index = static_cast<int>(columns.size()) - 1;
        column.viewindex = alternative;
    }
    return columns;
}

} // namespace kivo
