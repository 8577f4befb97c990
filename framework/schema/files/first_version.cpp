#include "framework/schema/files/first_version.h"

#include "framework/core/text.h"

namespace kivo::schema {
namespace {

template <typename Enumeration>
std::optional<Enumeration> pick(const QString& text, std::initializer_list<const char*> inputs) {
    const QString lower = LCase(text);
    int ordinal = 0;
    for (const char* input : inputs) {
        if (lower == QString::fromUtf8(input))
            return static_cast<Enumeration>(ordinal);
        ++ordinal;
    }
    return std::nullopt;
}

} // namespace

QString OldStrToStrFieldType(const QString& text) {
    static const QStringList inputs{"integer", "int64", "decimal", "money", "float",      "datetime",
                                    "string",  "text",  "char",    "image", "smallimage", "graphic"};
    static const QStringList results{"fdInteger", "fdInt64", "fdDecimal", "fdMoney", "fdFloat",      "fdDatetime",
                                     "fdString",  "fdText",  "fdChar",    "fdImage", "fdSmallimage", "fdGraphic"};
    const int at = inputs.indexOf(LCase(text));
    return at < 0 ? text : results[at];
}

QString OldStrToAlignment(const QString& text) {
    const QString lower = LCase(Trim(text));
    if (lower == QString::fromUtf8("по центру"))
        return "taCenter";
    if (lower == QString::fromUtf8("вправо"))
        return "taRightJustify";
    return "taLeftJustify";
}

std::optional<TjzRelationType> OldStrToRelationType(const QString& text) {
    return pick<TjzRelationType>(text, {"physical", "visual", "functional", "graphical"});
}

std::optional<TjzActionType> OldStrToActionType(const QString& text) {
    return pick<TjzActionType>(text, {"query", "dynamicform", "internal", "none"});
}

std::optional<TjzRelationRole> OldStrToDeleteRole(const QString& text) {
    return pick<TjzRelationRole>(text, {"restrict", "cascade", "setnull"});
}

TjzSortOrder StrToSortOrder(const QString& text) {
    return LCase(text) == "desc" ? TjzSortOrder::soDesc : TjzSortOrder::soAsc;
}

TjzIndexType GetTypeIndex(const QString& type) {
    return pick<TjzIndexType>(type, {"primary", "index", "constraint"}).value_or(TjzIndexType::itPrimary);
}

} // namespace kivo::schema
