#include "plan/forestry/session/classifiers.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/storage.h"

#include <optional>

namespace kivo::forest {

const QStringList classifierNames = {"forestry",  "subforestry", "tract",        "typeCutting",    "tree",
                                     "unitType",  "measure",     "object",       "contractType",   "usageType",
                                     "resource",  "wood",        "reportRate",   "specialPurpose", "protectionCategory",
                                     "subject",   "bonitet",     "completeness", "landType",       "landCategory",
                                     "vydelType", "OKTMO"};

QString classifierFolder(const TStorage& description) {
    return resolvePath(description.XSDPath, "../..");
}

namespace {

struct Row {
    XmlNode node;
    QString id;
    QString name;
    std::optional<QString> alias;
    std::optional<QString> subject;
};

bool passes(const Row& row, const QString& subject) {
    return subject.isEmpty() || !row.subject || EqualText(*row.subject, subject);
}

QString resultOf(const Row& row, const QString& resultAttribute) {
    if (!resultAttribute.isEmpty())
        return CodeName::join(row.id, row.node.attr(XmlName(resultAttribute)));
    return CodeName::join(row.id, row.alias.value_or(row.name));
}

/// Depth-first through the "Item" elements below `node`; the first whose value contains the text.
QString FindOktmoItem(XmlNode node, const QString& text) {
    for (XmlNode item = node.firstChild(); item; item = item.nextSibling()) {
        if (!EqualText(item.name(), "Item"))
            continue;
        if (containsText(item.attr("Value"), text))
            return CodeName::join(item.attr("Code"), item.attr("Value"));
        if (QString found = FindOktmoItem(item, text); !found.isEmpty())
            return found;
    }
    return {};
}

QString FindOktmo(XmlNode root, const QString& text) {
    for (XmlNode row : childrenNamed(root, "row"))
        if (QString found = FindOktmoItem(row, text); !found.isEmpty())
            return found;
    return {};
}

} // namespace

bool ClassifierTextMatches(const QString& value, const QString& text, bool exact) {
    if (text.isEmpty())
        return false;
    return exact ? UCase(value) == UCase(text) : UCase(value).contains(UCase(text));
}

struct ClassifierCache::TXDoc {
    QString caption;
    QString path;
    XmlDocument document;
    std::vector<Row> rows;
    /// By the attribute matched ("" for name, id and alias): upper-cased value to the rows that hold it, in order.
    mutable QHash<QString, QHash<QString, std::vector<int>>> indexes;

    const QHash<QString, std::vector<int>>& index(const QString& attribute) const {
        auto found = indexes.find(attribute);
        if (found != indexes.end())
            return *found;
        QHash<QString, std::vector<int>>& index = indexes[attribute];
        const auto enter = [&](const QString& value, int row) {
            std::vector<int>& rowsOfValue = index[UCase(value)];
            if (rowsOfValue.empty() || rowsOfValue.back() != row)
                rowsOfValue.push_back(row);
        };
        const XmlName name(attribute);
        for (int i = 0; i < int(rows.size()); ++i) {
            const Row& row = rows[size_t(i)];
            if (!attribute.isEmpty()) {
                if (row.node.hasAttr(name))
                    enter(row.node.attr(name), i);
                continue;
            }
            enter(row.name, i);
            enter(row.id, i);
            if (row.alias)
                enter(*row.alias, i);
        }
        return index;
    }
};

ClassifierCache::ClassifierCache() = default;
ClassifierCache::~ClassifierCache() = default;
ClassifierCache::ClassifierCache(ClassifierCache&&) noexcept = default;
ClassifierCache& ClassifierCache::operator=(ClassifierCache&&) noexcept = default;

ClassifierCache::ClassifierCache(const QString& folder) {
    for (const QString& name : classifierNames)
        LoadClassifier(folder, name);
}

ClassifierCache ClassifierCache::LoadClassifiers(const QString& folder) {
    return ClassifierCache(folder);
}

void ClassifierCache::FreeClassifiers() {
    classifiers_.clear();
}

void ClassifierCache::LoadClassifier(const QString& folder, const QString& name) {
    const QString path = joinPath(folder, name + ".xml");
    if (!FileExists(path))
        return;
    auto classifier = std::make_unique<TXDoc>();
    classifier->caption = name;
    classifier->path = path;
    classifier->document = XmlDocument::load(path);
    for (XmlNode node : childrenNamed(classifier->document.root(), "Row")) {
        if (!node.hasAttr("id") || !node.hasAttr("name"))
            continue;
        Row row{node, node.attr("id"), node.attr("name"), {}, {}};
        if (node.hasAttr("aliasName"))
            row.alias = node.attr("aliasName");
        if (node.hasAttr("subjectId"))
            row.subject = node.attr("subjectId");
        classifier->rows.push_back(std::move(row));
    }
    classifiers_.push_back(std::move(classifier));
}

const ClassifierCache::TXDoc* ClassifierCache::find(const QString& name) const {
    for (const auto& classifier : classifiers_)
        if (EqualText(classifier->caption, name))
            return classifier.get();
    return nullptr;
}

bool ClassifierCache::loaded(const QString& name) const {
    return find(name) != nullptr;
}

QString ClassifierCache::GetClassifierValue(const QString& name, const QString& text, const QString& matchAttribute,
                                            const QString& resultAttribute, bool exact, const QString& subject) const {
    const TXDoc* classifier = find(name);
    if (!classifier || text.isEmpty())
        return {};
    if (EqualText(name, "OKTMO"))
        return FindOktmo(classifier->document.root(), text);

    if (exact) {
        const auto& index = classifier->index(matchAttribute);
        const auto found = index.find(UCase(text));
        if (found == index.end())
            return {};
        for (int i : *found)
            if (const Row& row = classifier->rows[size_t(i)]; passes(row, subject))
                return resultOf(row, resultAttribute);
        return {};
    }

    const auto holds = [&](const QString& value) { return ClassifierTextMatches(value, text, false); };
    const XmlName attribute(matchAttribute);
    for (const Row& row : classifier->rows) {
        if (!passes(row, subject))
            continue;
        const bool matches = matchAttribute.isEmpty()
                                 ? holds(row.name) || holds(row.id) || (row.alias && holds(*row.alias))
                                 : row.node.hasAttr(attribute) && holds(row.node.attr(attribute));
        if (matches)
            return resultOf(row, resultAttribute);
    }
    return {};
}

QString ClassifierCache::GetReportRate(const QString& reportRateTypeId, const QString& codeLine,
                                       const QString& unitTypeId) const {
    const TXDoc* rates = find("reportRate");
    if (!rates)
        return {};
    const int wantedLine = TryStrToInt(codeLine).value_or(0);
    QStringList lineMatches, unitMatches;
    for (const Row& row : rates->rows) {
        if (!row.node.hasAttr("reportRateTypeId") || !row.node.hasAttr("codeLine") ||
            row.node.attr("reportRateTypeId") != reportRateTypeId)
            continue;
        const QString lineText = row.node.attr("codeLine");
        const std::optional<int> line = lineText.isEmpty() ? 0 : TryStrToInt(lineText);
        if (!line)
            throw EConvertError(
                Format("В справочнике \"%s\" у строки \"%s\" номер строки отчёта \"%s\" не целое число.", rates->path,
                       row.id, lineText));
        if (*line != wantedLine)
            continue;
        lineMatches << CodeName::join(row.id, row.name);
        if (unitTypeId.isEmpty() || row.node.attr("unitTypeId") == unitTypeId)
            unitMatches << CodeName::join(row.id, row.name);
    }
    if (unitMatches.size() == 1)
        return unitMatches.front();
    if (lineMatches.size() == 1)
        return lineMatches.front();
    return {};
}

QString NormalizeUsageTypeName(const QString& text) {
    const auto anyOf = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (UCase(text) == UCase(QString::fromUtf8(word)))
                return true;
        return false;
    };
    if (anyOf({"Строительство", "Снос", "Реконструкция", "Ремонт", "Эксплуатация"}))
        return text + " объекта";
    if (text == "Рекультивация")
        return text + " земель";
    if (anyOf({"Строительство объекта", "Снос объекта", "Реконструкция объекта", "Ремонт объекта",
               "Эксплуатация объекта", "Рекультивация земель", "Строительство и эксплуатация объекта",
               "Пересечение с арендуемым участком"}))
        return text;
    return {};
}

} // namespace kivo::forest
