#include "plan/document/check/value_check.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/document/check/check.h"
#include "plan/document/check/pattern_words.h"
#include "plan/document/document.h"

namespace kivo {
namespace {

using enum TControlType;

/// A pattern is sought anywhere in the value, and an empty match does not count.
QRegularExpression compile(const QString& pattern) {
    return pattern.isEmpty() ? QRegularExpression() : QRegularExpression("(*NOTEMPTY)" + pattern);
}

} // namespace

ValueCheck::Kind ValueCheck::kindOf(const TGridRecord& column) {
    switch (column.subtype) {
    case ColumnPicker::None:
        return column.type_ == ctTextEdit   ? Kind::Text
               : column.type_ == ctComboBox ? Kind::Combo
               : column.type_ == ctDateEdit ? Kind::Date
                                            : Kind::None;
    case ColumnPicker::Klass:
        return Kind::Klass;
    case ColumnPicker::Address:
        return Kind::Address;
    case ColumnPicker::PopupGrid:
        return Kind::Object;
    case ColumnPicker::Grid:
        return Kind::None;
    default:
        return Kind::Button;
    }
}

ValueCheck::Kind ValueCheck::kindOf(const TComplexControl& field) {
    switch (field.type_) {
    case ctComboBox:
    case ctCheckText:
        return Kind::Combo;
    case ctMemo:
    case ctOpenDialog:
        return Kind::Text;
    case ctDateEdit:
        return Kind::Date;
    case ctButtonEdit:
        if (field.subtype == FieldPicker::PopupGrid) // without a list file it holds a nested table
            return field.source.isEmpty() ? Kind::Button : Kind::Object;
        return field.subtype == FieldPicker::Klass     ? Kind::Klass
               : field.subtype == FieldPicker::Address ? Kind::Address
                                                       : Kind::Button;
    default:
        return Kind::None;
    }
}

ValueCheck::ValueCheck(const Document& document, const ValueDescription& value, Kind kind)
    : document_(&document), value_(&value), kind_(kind), special_(value.XSDPattern.contains("special:")),
      checkedWhenEmpty_((kind == Kind::Text || kind == Kind::Combo) &&
                        EqualText(value.XSDPattern, "special:ZoneAccountNumber")),
      pattern_(compile(value.XSDPattern)), pattern2_(compile(value.XSDPattern2)) {}

ValueCheck::ValueCheck(const Document& document, const TGridRecord& column)
    : ValueCheck(document, column, kindOf(column)) {
    editable_ = column.Editable || (kind_ == Kind::Object && isFreeEditPath(column.XSDPath));
    constant_ = column.constvalue;
}

ValueCheck::ValueCheck(const Document& document, const TComplexControl& field)
    : ValueCheck(document, field, kindOf(field)) {
    editable_ = kind_ == Kind::Object && field.xnode.children("Column").size() < 2; // picked without a code
}

void ValueCheck::checkLength(const QString& value, Faults& faults) const {
    if (value.size() < value_->XSDMinLength)
        faults.push_back({Format("Длина строки меньше разрешенной %d .", value_->XSDMinLength)});
    if (value_->XSDMaxLength > 0 && value.size() > value_->XSDMaxLength)
        faults.push_back({Format("Длина строки больше разрешенной %d .", value_->XSDMaxLength)});
}

void ValueCheck::checkPatterns(const QString& value, bool both, Faults& faults) const {
    if (value_->XSDPattern.isEmpty())
        return;
    if (special_) {
        if (TestSpecialType(value, value_->XSDPattern))
            faults.push_back({"Текст не соответствует формату."});
    } else if (pattern_.match(value).hasMatch()) {
        return;
    } else if (!both || value_->XSDPattern2.isEmpty()) {
        faults.push_back({patternInWords(value_->XSDPattern)});
    } else if (!pattern2_.match(value).hasMatch()) {
        const QString first = patternInWords(value_->XSDPattern), second = patternInWords(value_->XSDPattern2);
        faults.push_back({first == second ? first : first + " Или: " + second});
    }
}

void ValueCheck::checkCode(const QString& value, Faults& faults) const {
    const CodeName picked(value);
    if (!picked.paired()) {
        if (!editable_)
            faults.push_back({Format("Некорректный формат строки: %s .", value)});
        return;
    }
    const ValueList* list = value_->xdoc.get();
    const QString& code = picked.code();
    const bool shortened = list && list->XSDPath.contains("municipalDistrict") && list->FindItemByCode(code + "000");
    if (list && !shortened && !list->FindItemByCode(code))
        faults.push_back({Format("Код не найден в классификаторе: %s .", code)});
}

void ValueCheck::checkAddress(const QString& value, Faults& faults) const {
    TPlanAddress address(document_->description().fSchemaPath);
    address.NewStyle = value_->newstyle;
    // The address check says what is wrong a line a part; here it is one finding, on one line.
    if (QString text; address.TestControls(value, text))
        faults.push_back({Trim(text).replace(QRegularExpression(R"(\s*\n\s*)"), " — "), Fault::Kind::Address});
}

void ValueCheck::checkObject(const QString& value, Faults& faults) const {
    if (isBlank(value)) {
        if (EqualText(value_->required, "true"))
            faults.push_back({"Не заполнено обязательное поле.", Fault::Kind::Remark});
    } else if (!editable_ && (isBlank(classifierCode(value)) || isBlank(classifierName(value)))) {
        faults.push_back({"Некорректный формат. Поле должно быть выбрано из классификатора.", Fault::Kind::Remark});
    }
}

Faults ValueCheck::faults(const QString& value, bool required) const {
    Faults faults;
    if (kind_ == Kind::None)
        return faults;
    if (required && (kind_ == Kind::Date ? !parseDate(value).isValid() : value.isEmpty() && !checkedWhenEmpty_)) {
        faults.push_back({notFilledMessage});
        // An empty value has no length, pattern or code to be told about besides; an address tells what it lacks.
        if (kind_ != Kind::Address)
            return faults;
    }

    const bool inUse = required || !value.isEmpty() || checkedWhenEmpty_;
    if (kind_ == Kind::Object) {
        checkObject(value, faults);
        if (!isBlank(value))
            checkPatterns(value, true, faults);
    } else if (!inUse) {
        if (kind_ == Kind::Combo && value_->XSDPattern.contains("noEmpty"))
            faults.push_back({"Должен быть не пустой строкой."});
    } else if (kind_ == Kind::Address) {
        checkAddress(value, faults);
    } else if (kind_ != Kind::Date) {
        checkLength(value, faults);
        checkPatterns(value, kind_ == Kind::Text || kind_ == Kind::Combo, faults);
        if (kind_ == Kind::Klass)
            checkCode(value, faults);
    }
    return faults;
}

bool ValueCheck::spoilsGroup(const QString& value, bool required) const {
    Faults found;
    if (kind_ == Kind::Address)
        checkAddress(value, found);
    else if (kind_ == Kind::Object)
        checkObject(value, found);
    else if (kind_ == Kind::Klass && !value.isEmpty() && !CodeName(value).paired())
        return true;
    else
        found =
            faults((kind_ == Kind::Text || kind_ == Kind::Combo) && !constant_.isEmpty() ? constant_ : value, required);
    return !found.empty();
}

Faults ValueCheck::facetFaults(const QString& value) const {
    Faults faults;
    checkLength(value, faults);
    checkPatterns(value, false, faults);
    return faults;
}

} // namespace kivo
