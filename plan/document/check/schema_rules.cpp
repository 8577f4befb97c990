#include "plan/document/check/schema_rules.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/xml/xsd_library.h"
#include "plan/document/check/check.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <mutex>

namespace kivo {

using namespace xsd;

struct SchemaRules::Schemas {
    std::vector<std::unique_ptr<TXSDLibrary>> libraries;
    std::mutex guard; // the libraries keep what they were asked, and the check may run beside the export
    QHash<QString, std::optional<Rule>> rules;
};

namespace {

/// The schemas by their files and the time each was written, so that a schema copied over ours is read anew.
std::shared_ptr<SchemaRules::Schemas> loadedSchemas(const QStringList& files) {
    QString key;
    for (const QString& file : files)
        key += file + '|' + QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch()) + '\n';
    static std::mutex guard;
    static std::map<QString, std::shared_ptr<SchemaRules::Schemas>> loaded;
    const std::lock_guard lock(guard);
    if (const auto found = loaded.find(key); found != loaded.end())
        return found->second;
    auto schemas = std::make_shared<SchemaRules::Schemas>();
    for (const QString& file : files) {
        auto library = std::make_unique<TXSDLibrary>();
        try {
            library->LoadXSD(file);
        } catch (const std::exception&) {
            return nullptr; // the export says what is wrong with the schema
        }
        schemas->libraries.push_back(std::move(library));
    }
    if (loaded.size() >= 8)
        loaded.clear();
    return loaded[key] = schemas;
}

/// Whether a compositor makes its content optional: it may be left out, or it is a choice among several.
bool isOptionalCompositor(const TXSDCustomObject* object) {
    const auto* compositor = dynamic_cast<const TXSDElementObjectCollection*>(object);
    return compositor && (compositor->minOccurs < 1 ||
                          (compositor->CollectionType == TXSDCollectionType::choice && compositor->Count() > 1));
}

/// Whether the declaration must be present wherever its parent element is.
bool requiredInParent(const TXSDObject& declaration) {
    if (const auto* attribute = dynamic_cast<const TXSDAttribute*>(&declaration))
        return attribute->use == TXSDUse::xsdRequired && attribute->fixed.isEmpty() && attribute->default_.isEmpty();
    const auto* element = dynamic_cast<const TXSDElement*>(&declaration);
    if (!element || element->minOccurs < 1)
        return false;
    for (const TXSDCustomObject* above = element->parent(); above && !dynamic_cast<const TXSDElement*>(above);
         above = above->parent())
        if (isOptionalCompositor(above))
            return false;
    return true;
}

QStringList steps(const QString& path) {
    return path.split('/', Qt::SkipEmptyParts);
}

} // namespace

/// The declaration at exactly this path, in whichever schema's root it begins.
static TXSDObject* declarationAt(SchemaRules::Schemas& schemas, const QString& path) {
    for (const auto& library : schemas.libraries)
        if (TXSDObject* found = library->GetXSDElementByXPath(path);
            found && found->GetXPath().compare(path, Qt::CaseInsensitive) == 0)
            return found;
    return nullptr;
}

std::shared_ptr<const SchemaRules> SchemaRules::of(const Document& document) {
    const DocumentSchemas chosen = chosenSchemas(document);
    QStringList files;
    for (const QString& file : {chosen.primary, chosen.second})
        if (!file.isEmpty())
            files << resolvePath(document.description().fSchemaPath, file);
    if (files.isEmpty())
        return nullptr;
    std::shared_ptr<Schemas> schemas = loadedSchemas(files);
    return schemas ? std::make_shared<const SchemaRules>(std::move(schemas)) : nullptr;
}

std::optional<SchemaRules::Rule> SchemaRules::rule(const QString& path) const {
    const std::lock_guard lock(schemas_->guard);
    const QString key = path.toCaseFolded();
    if (const auto known = schemas_->rules.constFind(key); known != schemas_->rules.constEnd())
        return *known;
    std::optional<Rule> found;
    const QStringList all = steps(path);
    if (const TXSDObject* declaration = declarationAt(*schemas_, path); declaration && requiredInParent(*declaration)) {
        found = Rule{};
        for (qsizetype count = all.size() - 1; count > 1; --count) {
            const QString above = '/' + all.mid(0, count).join('/');
            const TXSDObject* element = declarationAt(*schemas_, above);
            if (!element) {
                found.reset(); // a path that the schema does not follow all the way is not ours to judge
                break;
            }
            if (!requiredInParent(*element)) {
                found->anchor = above;
                break;
            }
        }
    }
    schemas_->rules.insert(key, found);
    return found;
}

bool SchemaRules::isRepeated(const QString& path) const {
    const std::lock_guard lock(schemas_->guard);
    const auto* element = dynamic_cast<const TXSDElement*>(declarationAt(*schemas_, path));
    return element && element->maxOccurs != 1;
}

namespace {

/// The compositors between a declaration and the element that holds it, nearest first.
std::vector<const TXSDCustomObject*> compositorsAbove(const TXSDObject& declaration) {
    std::vector<const TXSDCustomObject*> found;
    for (const TXSDCustomObject* above = declaration.parent(); above && !dynamic_cast<const TXSDElement*>(above);
         above = above->parent())
        found.push_back(above);
    return found;
}

} // namespace

bool SchemaRules::excludeEachOther(const QString& one, const QString& other) const {
    const QStringList first = steps(one), second = steps(other);
    qsizetype same = 0;
    while (same < first.size() && same < second.size() && EqualText(first[same], second[same]))
        ++same;
    if (same == 0 || same == first.size() || same == second.size())
        return false;
    const QString holder = '/' + first.mid(0, same).join('/');
    const std::lock_guard lock(schemas_->guard);
    const TXSDObject* mine = declarationAt(*schemas_, holder + '/' + first[same]);
    const TXSDObject* theirs = declarationAt(*schemas_, holder + '/' + second[same]);
    if (!mine || !theirs)
        return false;
    const std::vector<const TXSDCustomObject*> myCompositors = compositorsAbove(*mine);
    for (const TXSDCustomObject* shared : compositorsAbove(*theirs))
        if (std::ranges::find(myCompositors, shared) != myCompositors.end()) {
            const auto* compositor = dynamic_cast<const TXSDElementObjectCollection*>(shared);
            return compositor && compositor->CollectionType == TXSDCollectionType::choice;
        }
    return false;
}

QString SchemaRules::documentation(const QString& path) const {
    const std::lock_guard lock(schemas_->guard);
    const TXSDObject* declaration = declarationAt(*schemas_, path);
    return declaration ? Trim(declaration->GetAnnotationText()) : QString();
}

QString SchemaPathOf(const QString& xsdPath, const QString& filePath) {
    QStringList names;
    for (const QString& step : steps(filePath.isEmpty() ? xsdPath : filePath)) {
        const bool attribute = step.startsWith('@');
        const QString name = step.mid(attribute ? 1 : 0);
        names << (attribute ? "@" : "") + name.section(':', -1);
    }
    return names.isEmpty() ? QString() : '/' + names.join('/');
}

namespace {

/// Whether a control that takes part in the check holds a value below the path; a check box always holds one, and so
/// tells nothing.
bool holdsSomething(const TComplexControl& control, const QString& anchor) {
    if (control.type_ == TControlType::ctCheckBox || !IsControlTested(control) ||
        !control.document().TestVersion(control.XSDPath))
        return false;
    if (const Table* table = control.table()) {
        if (startsWithPath(control.XSDPath, anchor))
            return table->rowCount() > 0;
        for (int column = 0; column < table->columnCount(); ++column)
            if (startsWithPath(table->column(column).XSDPath, anchor))
                for (int row = 0; row < table->rowCount(); ++row)
                    if (!isBlank(table->text(row, column)))
                        return true;
        return false;
    }
    return !control.XSDgr && !control.ovg && startsWithPath(control.XSDPath, anchor) && !isBlank(control.text());
}

bool anchorHolds(const Document& document, const QString& anchor, const TComplexControl& asking) {
    if (anchor.isEmpty())
        return true;
    return std::ranges::any_of(document.controls(), [&](const TComplexControl* control) {
        return control != &asking && holdsSomething(*control, anchor);
    });
}

/// The element of which each row of the table is one: the first repeated element from the table's path down that all
/// its columns share, or the table's own element.
QString rowElement(const SchemaRules& rules, const Table& table, const QString& tablePath) {
    QStringList shared;
    for (int column = 0; column < table.columnCount(); ++column) {
        const TGridRecord& record = table.column(column);
        const QStringList path = steps(SchemaPathOf(record.XSDPath, record.FilePath));
        if (column == 0)
            shared = path.mid(0, path.size() - 1);
        qsizetype same = 0;
        while (same < shared.size() && same < path.size() - 1 && EqualText(shared[same], path[same]))
            ++same;
        shared = shared.mid(0, same);
    }
    for (qsizetype count = steps(tablePath).size(); count <= shared.size(); ++count) {
        const QString path = '/' + shared.mid(0, count).join('/');
        if (rules.isRepeated(path))
            return path;
    }
    return tablePath;
}

} // namespace

namespace {

struct ScopedRules {
    const Document* document = nullptr;
    std::shared_ptr<const SchemaRules> rules;
    const SchemaScope* scope = nullptr;
    std::set<QString> missing;
    std::set<QString> written;
};
thread_local ScopedRules scoped;

std::shared_ptr<const SchemaRules> rulesOf(const Document& document) {
    return scoped.scope && scoped.document == &document ? scoped.rules : nullptr;
}

} // namespace

SchemaScope::SchemaScope(const Document& document, std::set<QString> missing, std::set<QString> written)
    : outer_(scoped.scope) {
    if (!outer_)
        scoped = {&document, SchemaRules::of(document), this, std::move(missing), std::move(written)};
}

namespace {

/// Whether the document that the export would write lacks the element at the path.
bool isMissing(const QString& path) {
    return !scoped.written.contains(path.toLower()) || std::ranges::any_of(scoped.missing, [&](const QString& missing) {
        return startsWithPath(path, missing) || startsWithPath(missing, path);
    });
}

} // namespace

SchemaScope::~SchemaScope() {
    if (!outer_)
        scoped = {};
}

bool SchemaRequires(const TComplexControl& control) {
    if (control.XSDPath.isEmpty() || control.type_ == TControlType::ctCheckBox ||
        control.type_ == TControlType::ctGraphic)
        return false;
    const std::shared_ptr<const SchemaRules> rules = rulesOf(control.document());
    if (!rules)
        return false;
    const QString path = SchemaPathOf(control.XSDPath, {});
    if (!isMissing(path))
        return false;
    const std::optional<SchemaRules::Rule> rule = rules->rule(path);
    return rule && anchorHolds(control.document(), rule->anchor, control);
}

CellRequirement SchemaCellRequirement(const Table& table, int column) {
    const TComplexControl& section = table.owner();
    const TGridRecord& record = table.column(column);
    CellRequirement requirement;
    if (record.type_ == TControlType::ctCheckBox || record.NoXML)
        return requirement;
    const std::shared_ptr<const SchemaRules> rules = rulesOf(section.document());
    if (!rules)
        return requirement;
    const QString path = SchemaPathOf(record.XSDPath, record.FilePath);
    if (!isMissing(path))
        return requirement;
    const std::optional<SchemaRules::Rule> rule = rules->rule(path);
    if (!rule)
        return requirement;
    requirement.required = true;
    if (rule->anchor.size() <= rowElement(*rules, table, SchemaPathOf(section.XSDPath, {})).size())
        return requirement; // the row is there, and so is everything above it
    requirement.withinRow = true;
    for (int other = 0; other < table.columnCount(); ++other) {
        const TGridRecord& near = table.column(other);
        if (other != column && near.type_ != TControlType::ctCheckBox &&
            startsWithPath(SchemaPathOf(near.XSDPath, near.FilePath), rule->anchor))
            requirement.makingPresent.push_back(other);
    }
    return requirement;
}

bool CellRequirement::holds(const Table& table, int row) const {
    if (!required || !withinRow)
        return required;
    return std::ranges::any_of(makingPresent, [&](int column) { return !isBlank(table.text(row, column)); });
}

bool startsWithPath(const QString& path, const QString& prefix) {
    return path.compare(prefix, Qt::CaseInsensitive) == 0 || path.startsWith(prefix + '/', Qt::CaseInsensitive);
}

} // namespace kivo
