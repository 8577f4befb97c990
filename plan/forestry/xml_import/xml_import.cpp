#include "plan/forestry/xml_import/xml_import.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/core/xml.h"
#include "plan/document/check/check.h"
#include "plan/document/check/required.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/keywords.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/snapshot.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/declaration_readers.h"
#include "plan/forestry/xml_import/project_sections.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/declaration_tables.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

namespace kivo::forest {
namespace {

using enum TControlType;

/// The sections of a declaration below its header, which the declaration's own readers take by the file's names.
bool readsAsDeclarationPart(const QString& style) {
    for (const char* part : {"stHarvestingWood", "stHarvestingObject", "stotherUsageTypes", "stotherUsageObjects",
                             "stschemeHarvestingWood", "stschemeObject", "stlocationInformation", "stattachments",
                             "stwoodHarvesting", "stnotWoodHarvesting", "stmeasure", "stDocumentStructure"})
        if (EqualText(style, part))
            return true;
    return false;
}

/// Walks the description's XML layout beside the file: each element of the layout names the control that its
/// element of the file came from, and the style that wrote it.
class LayoutWalk final : public SectionWalk {
public:
    LayoutWalk(Document& document, ImportContext& context) : document_(document), context_(context) {}

    void walk(XmlNode layout, XmlNode file) override {
        for (XmlNode node = layout.firstChild(); node; node = node.nextSibling()) {
            if (node.attr("Const") == "true" || (!node.hasAttr("Source") && EqualText(node.name(), "SkipItem")))
                continue;
            const XmlNode element =
                EqualText(node.name(), "SkipItem") ? file : childByLocalName(file, node.localName());
            if (!element)
                continue;
            if (!node.hasAttr("Style") && !node.hasAttr("Source")) {
                // A part that holds sections has its own reader, which hands them to theirs.
                if (const PartReader part = partReaderOf(node))
                    part(*this, node, element);
                else
                    walk(node, element);
                continue;
            }
            readSection(node, element, sectionReaderOf(node));
        }
    }

    void readSection(XmlNode layout, XmlNode element, SectionReader reader) override {
        TComplexControl* control = document_.ControlByXSDPath(layout.attr("Source"));
        if (!control)
            return;
        captions_.emplace(element.raw().internal_object(), captionOf(*control));
        read(*control, layout.attr("Style"), element, reader);
    }

    void tickKind(XmlNode layout) override {
        for (XmlNode node = layout.firstChild(); node; node = node.nextSibling()) {
            if (const TComplexControl* control = document_.ControlByXSDPath(node.attr("Source"));
                control && !control->currentpage.isEmpty())
                filledPages_.insert(control->currentpage);
            tickKind(node);
        }
    }

    /// The caption under which the user knows the section that an element of the file belongs to, by the element.
    const std::unordered_map<const void*, QString>& captions() const { return captions_; }

    /// A section that got values is ticked and its page shown.
    void markFilled(const TComplexControl& control) {
        filledGroups_.insert(control.GroupNumber);
        filledPages_.insert(control.currentpage);
    }

    /// The sections that got values are ticked, and the pages that hold them shown.
    void showFilled() {
        for (TGroupControl* group : document_.groups())
            if (filledGroups_.contains(group->id))
                group->setChecked(true);
        for (TComplexControl* control : document_.controls()) {
            if (!control->oss)
                continue;
            for (int row = 0; row < control->oss->GetCount(); ++row)
                if (filledPages_.contains(control->oss->sections[row].Caption))
                    control->oss->SetValue(row, true);
        }
    }

private:
    /// A numbered table's own number: the attribute "number" of its element, in a project of the layout before 4.6
    /// and in a declaration's or report's table. A table of the file without one has none. A table that the form
    /// does not number (the average annual volumes of the older layout) keeps the number that its element carries
    /// beside it, and is numbered no further: the section numbers of the form stay those of earlier files.
    void readTableNumber(TComplexControl& control, XmlNode element) {
        if (!control.XSDgr || (!context_.ImportVersion.isEmpty() && context_.ImportVersion >= "4.6"))
            return;
        const pugi::xml_attribute number = element.raw().attribute("number");
        if (!control.IsNumberedTable && !(number && control.XSDPath.contains("forestDevelopmentProject")))
            return;
        control.XSDgr->setNumText(number ? cachedText(number.value(), std::strlen(number.value())) : QString());
        if (number)
            markNumberRead(element);
    }

    void read(TComplexControl& control, const QString& style, XmlNode element, SectionReader reader) {
        readTableNumber(control, element);
        // A report's own file gives its tables and files back by the rows that wrote them.
        if (context_.OwnReport) {
            bool filled = false;
            if (readReportTable(context_, document_, control, style, element, filled)) {
                if (filled)
                    markFilled(control);
                return;
            }
            if (EqualText(style, "stattachments")) {
                ReadAttachments(context_, document_, element);
                if (control.table() && control.table()->rowCount() > 0)
                    markFilled(control);
                return;
            }
        }
        if (readsAsDeclarationPart(style))
            return;
        // The kinds of use are ticked by the sections of the use that the file holds.
        if (EqualText(style, "stSelectSectionText")) {
            markRead(element, true);
            return;
        }
        // From 4.6 on a project's table carries the texts and pictures around it.
        if (control.type_ == ctGrid && control.XSDgr && !context_.ImportVersion.isEmpty() &&
            context_.ImportVersion >= "4.6")
            for (XmlNode content = element.firstChild(); content; content = content.nextSibling())
                if (hasLocalName(content, "content"))
                    ReadSectionContent(context_, document_, control, content);
        SectionRead section{context_, document_, control, style, element};
        bool filled = reader ? reader(section) : readByWriter(section);
        // A table without rows that the file gives texts or pictures around is filled all the same, without the
        // empty row that a form shows, so that its section is ticked and they are written again.
        if (!filled && control.table() && control.XSDgr &&
            (!control.XSDgr->frecArrayBefore().empty() || !control.XSDgr->frecArrayAfter().empty())) {
            control.table()->setRowCount(0);
            filled = true;
        }
        if (filled)
            markFilled(control);
    }

    /// The control's caption, or its group's when it has none of its own.
    QString captionOf(const TComplexControl& control) const {
        if (!control.Caption.isEmpty())
            return control.Caption;
        if (const TGroupControl* group = document_.GroupByIndex(control.GroupNumber);
            group && !group->caption().isEmpty())
            return group->caption();
        return LastXPathPart(control.XSDPath).remove('/');
    }

    Document& document_;
    ImportContext& context_;
    std::unordered_map<const void*, QString> captions_;
    std::set<int> filledGroups_;
    QSet<QString> filledPages_;
};

/// A project names no subject of its own: it is the one whose subforestries hold the file's first subforestry.
void takeSubjectFromLocations(Document& document, XmlNode root) {
    TComplexControl* subject = document.ControlByXSDPath("/forestDevelopmentProject/general/subject");
    if (!subject || !subject->text().isEmpty())
        return;
    // Walked in document order up to the first subforestry that names its subject, not through the whole file, by
    // the parser's own walk, which steps from node to node inside the library.
    SubjectOfSubforestry subjectOf(document, *subject);
    struct FirstSubject final : pugi::xml_tree_walker {
        explicit FirstSubject(SubjectOfSubforestry& subjectOf) : subjectOf(subjectOf) {}
        bool for_each(pugi::xml_node& node) override {
            // A text's name is empty, so that only elements are asked further.
            if (!sameName(localNameOf(XmlNode(node)), "subforestry"))
                return true;
            const pugi::xml_attribute id = node.attribute("id");
            if (id)
                found = subjectOf.of(QString::fromUtf8(id.value()));
            return found.isEmpty();
        }
        SubjectOfSubforestry& subjectOf;
        QString found;
    } first(subjectOf);
    root.raw().traverse(first);
    if (!first.found.isEmpty())
        subject->setText(first.found);
}

/// What a project holds beyond the sections that the layout names: the texts and pictures of the older layout's
/// document structure, and its subject, which it names only through its places.
void ReadDevelopmentProject(ImportContext& context, Document& document, XmlNode root) {
    if (const XmlNode structure = childByLocalName(root, "documentStructure"))
        ReadDocumentStructure(context, document, structure);
    takeSubjectFromLocations(document, root);
}

/// "значение" in the form that goes with the number.
QString values(int count) {
    const int tens = count % 100, ones = count % 10;
    const char* word = tens >= 11 && tens <= 14 ? "значений"
                       : ones == 1              ? "значение"
                       : ones >= 2 && ones <= 4 ? "значения"
                                                : "значений";
    return QString::number(count) + ' ' + QString::fromUtf8(word);
}

/// Whether a forestry element names this forestry, "id=name" or a name: by its id, or by its name where it has none.
bool namesForestry(XmlNode forestry, const QString& id, const QString& name) {
    const QString own = Trim(forestry.attr("id"));
    return own.isEmpty() ? !name.isEmpty() && EqualText(Trim(forestry.attr("name")), name) : EqualText(own, id);
}

/// Whether the writers file the forestry of a place again as it stands: a declaration files the forestry of its
/// header in every place; any other document the forestry that the lists give for the place's subforestry, or, for a
/// place without a subforestry, the forestry whose first subforestry the reader took. One that would be replaced stays
/// unread. Asked of every place of a file: the header is read once, and each subforestry looked up in the lists once.
class FiledAgain {
public:
    FiledAgain(const Document& document, const QString& rootPath) : document_(document) {
        if (const TComplexControl* header = forestryOf(document.kind()).declaration
                                                ? document.ControlByXSDPath(rootPath + "header/forestry")
                                                : nullptr)
            header_.emplace(Trim(header->text()));
    }

    bool forestry(XmlNode forestry, XmlNode subforestry) {
        // The same place stands in many rows: its answer is kept by the attributes that give it.
        key_.clear();
        for (const pugi::xml_node node : {forestry.raw(), subforestry.raw()})
            for (const char* name : {"id", "name"}) {
                const pugi::xml_attribute attribute = node.attribute(name);
                key_.append(attribute ? "+" : "-").append(attribute.value()).push_back('\0');
            }
        const auto [known, added] = answers_.try_emplace(key_, false);
        if (added)
            known->second = answer(forestry, subforestry);
        return known->second;
    }

private:
    bool answer(XmlNode forestry, XmlNode subforestry) {
        if (header_)
            return namesForestry(forestry, header_->codeOrText(), header_->nameOrText());
        if (!subforestry.hasAttr("id") && subforestry.attr("name").isEmpty())
            return !subforestriesOf(document_, Trim(forestry.attr("id"))).empty();
        const QString id = Trim(subforestry.attr("id"));
        auto listed = listed_.find(id);
        if (listed == listed_.end())
            listed = listed_.insert(id, ForestryBySubForestryId(document_, id));
        return namesForestry(forestry, listed->forestryId, listed->forestryName) && !listed->forestryId.isEmpty();
    }

    const Document& document_;
    std::optional<CodeName> header_;                ///< the forestry of a declaration's header
    QHash<QString, TSubForestry> listed_;           ///< by the subforestry's id
    std::unordered_map<std::string, bool> answers_; ///< by the attributes of the forestry and the subforestry
    std::string key_;
};

/// Whether the writers make the element anew from what the form holds, by what lies around it: the forestry of a place
/// (as FiledAgain tells), or a file's id and extension beside its name that was read.
bool madeAnewBeside(FiledAgain& filedAgain, const ReadMarks& marks, XmlNode element) {
    const XmlNode parent = element.parent();
    if (hasLocalName(element, "forestry") && hasLocalName(parent, "location"))
        if (const XmlNode subforestry = childByLocalName(parent, "subforestry"))
            return filedAgain.forestry(element, subforestry);
    return (hasLocalName(element, "id") || hasLocalName(element, "extension")) &&
           marks.contains(childByLocalName(parent, "name"));
}

/// Whether the writers make the element, with all below it, anew as a child of its parent: a sum of a group of rows
/// (the "resources" of a table or of a row that holds further groups, a table's totals), or a table's number and
/// caption.
bool madeAnewBelow(XmlNode element) {
    const char* own = localNameOf(element);
    // Asked of every element of a large file: each name that can be such is told by its first letter.
    static const char* const names[] = {"amount", "description", "percent", "resources", "volumes"};
    const auto candidate = std::ranges::find(names, *own | 0x20, [](const char* name) { return *name; });
    // The element's own name first: the parent's is asked only of those that can be such.
    if (candidate == std::end(names) || !sameName(own, *candidate))
        return false;
    const char* such = *candidate;
    const XmlNode parent = element.parent();
    if (*such == 'd')
        return hasLocalName(parent, "content");
    if (hasLocalName(parent, "table"))
        return true;
    if (*such != 'r')
        return false;
    for (XmlNode sibling = parent.firstChild(); sibling; sibling = sibling.nextSibling()) {
        const std::string_view name = localNameOf(sibling);
        if (name.ends_with("Info"))
            return true;
    }
    return false;
}

/// Whether an element holds a value: a text, or attributes other than namespaces.
bool holdsValue(XmlNode element) {
    for (pugi::xml_attribute attribute = element.raw().first_attribute(); attribute;
         attribute = attribute.next_attribute())
        if (std::strncmp(attribute.name(), "xmlns", 5) != 0 && *attribute.value())
            return true;
    // Read without making a text: a packed file keeps an element's text in the element, or else in its text nodes.
    const auto blank = [](const char* text) {
        for (; *text; ++text)
            if (!std::isspace(static_cast<unsigned char>(*text)))
                return false;
        return true;
    };
    const pugi::xml_node raw = element.raw();
    if (!blank(raw.value()))
        return true;
    for (pugi::xml_node part = raw.first_child(); part; part = part.next_sibling())
        if ((part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) && !blank(part.value()))
            return true;
    return false;
}

/// The local names from the root's children down to an element, "/" between them, and the paths of its attributes
/// ("/@" and the name) and its text ("/text()"), for a walk in document order that says each element as it enters
/// it. One element's path shares most of its steps with the previous one's: the steps above the shallowest element
/// entered since the call before are kept from that call, and each path is made once, as a step below the one above it,
/// and shared after, so that a value left in each of a million rows costs neither a walk to the root nor a text of its
/// own.
class LocalPaths {
public:
    /// The walk is at this element, `depth` below the root's children.
    void enter(pugi::xml_node element, int depth) {
        if (walked_.size() <= std::size_t(depth))
            walked_.resize(std::size_t(depth) + 1);
        walked_[std::size_t(depth)] = element;
        fresh_ = std::min(fresh_, std::size_t(depth));
    }

    /// The path of the element last entered at `depth`; the empty text above the root's children.
    const QString& of(int depth) { return depth < 0 ? root_.path : stepOf(depth).path; }

    /// The path of a part of that element: `mark` and a name, "@" and an attribute's or "" and "text()".
    const QString& of(int depth, const char* mark, const char* name) {
        return below(depth < 0 ? root_ : stepOf(depth), mark, name).path;
    }

private:
    struct Step {
        QString path;
        std::vector<std::pair<std::string, Step*>> below;    ///< in the order first met
        std::unordered_map<std::string, std::size_t> byName; ///< their places, once there are many
        std::size_t next = 0;                                ///< where the one asked after the last is likely to stand
    };

    Step& stepOf(int depth) {
        const std::size_t steps = std::size_t(depth) + 1;
        chain_.resize(std::min({fresh_, chain_.size(), steps}));
        for (std::size_t at = chain_.size(); at < steps; ++at) {
            const char* name = walked_[at].name();
            if (const char* colon = std::strchr(name, ':'))
                name = colon + 1;
            chain_.push_back(&below(at ? *chain_[at - 1] : root_, "", name));
        }
        fresh_ = steps;
        return *chain_.back();
    }

    /// The step of that name below `above`. The rows repeat their elements in one order: the step after the one
    /// found last is tried first, then the few others in turn, and a long list by its names.
    Step& below(Step& above, const char* mark, const char* name) {
        const std::size_t markSize = std::strlen(mark), nameSize = std::strlen(name);
        const auto named = [&](const std::string& step) {
            return step.size() == markSize + nameSize && std::memcmp(step.data(), mark, markSize) == 0 &&
                   std::memcmp(step.data() + markSize, name, nameSize) == 0;
        };
        const auto found = [&](std::size_t at) -> Step& {
            above.next = at + 1 < above.below.size() ? at + 1 : 0;
            return *above.below[at].second;
        };
        const std::size_t count = above.below.size();
        if (count > 0 && named(above.below[above.next].first))
            return found(above.next);
        if (count <= fewSteps) {
            for (std::size_t at = 0; at < count; ++at)
                if (named(above.below[at].first))
                    return found(at);
        } else {
            key_.assign(mark).append(name);
            if (const auto known = above.byName.find(key_); known != above.byName.end())
                return found(known->second);
        }
        const QString own = QString::fromUtf8(mark) + QString::fromUtf8(name);
        Step& step = steps_.emplace_back(Step{&above == &root_ ? own : above.path + '/' + own});
        above.below.emplace_back(std::string(mark) + name, &step);
        if (above.below.size() > fewSteps)
            for (std::size_t at = above.byName.size(); at < above.below.size(); ++at)
                above.byName.emplace(above.below[at].first, at);
        return step;
    }

    static constexpr std::size_t fewSteps = 8;
    Step root_;
    std::deque<Step> steps_;             ///< all below the root, which keeps them where they stand
    std::vector<pugi::xml_node> walked_; ///< the elements entered, by depth
    std::vector<Step*> chain_;           ///< the steps of the last path asked, from the root's children down
    std::size_t fresh_ = 0;              ///< the depth from which the walk entered elements since it was asked
    std::string key_;
};

/// What the user calls a part of a forest document that holds no section of the form itself.
QString partCaption(const QString& part) {
    static const std::pair<const char*, const char*> parts[] = {
        {"preamble", "Преамбула"},
        {"general", "Общие сведения"},
        {"forestUse", "Виды использования лесов"},
        {"attachments", "Приложения"},
        {"documentStructure", "Структура документа"},
        // The parts of a declaration, which a report's form reads only in part.
        {"number", "Номер декларации"},
        {"date", "Дата декларации"},
        {"schemeHarvestingWood", "Схемы мест заготовки древесины"},
        {"schemeObject", "Схемы размещения объектов"},
        {"locationInformation", "Сведения о расположении лесосек и объектов"},
        // The schemes of the older layout, whose objects' numbers and areas the form's schemes do not take.
        {"mainScheme", "Общая схема расположения мест проведения работ"},
        {"objectScheme", "Схемы размещения лесосек и объектов"},
    };
    for (const DeclarationTable table : declarationTables)
        if (part == QLatin1String(declarationTableElement(table)))
            return QString::fromUtf8(declarationTableTitle(table));
    for (const auto& [name, caption] : parts)
        if (part == QLatin1String(name))
            return QString::fromUtf8(caption);
    return part;
}

/// The caption of a part of the file below its root: partCaption()'s, else that of the form's page whose controls lie
/// below it (a report's header); the part's own name where the form has none.
QString partCaption(const Document& document, const QString& rootPath, const QString& part) {
    if (const QString known = partCaption(part); known != part)
        return known;
    const QString prefix = rootPath + part + '/';
    for (const TComplexControl* control : document.controls())
        if (control->XSDPath.startsWith(prefix) && !control->currentpage.isEmpty())
            return control->currentpage;
    return part;
}

/// For an element that the layout names no section for, the caption of the form's page whose controls lie below its
/// path or the nearest one above it, two steps below the root at least (a forest use's page); empty when none.
QString pageBelow(const Document& document, const QString& rootPath, const QString& localPath) {
    QStringList steps = localPath.split('/');
    for (; steps.size() >= 2; steps.removeLast()) {
        const QString prefix = rootPath + steps.join('/') + '/';
        for (const TComplexControl* control : document.controls())
            if (control->XSDPath.startsWith(prefix) && !control->currentpage.isEmpty())
                return control->currentpage;
    }
    return {};
}

/// Counts what the readers left of a file, by the caption of the section or page it stands on, walking the file in
/// document order as the parser's own walk hands the elements over with their depths. Whether an element holds
/// further elements is known when the next one comes: one deeper is its first child.
class UnreadCount final : public pugi::xml_tree_walker {
public:
    UnreadCount(const Document& document, const QString& rootPath, const ReadMarks& marks, const LayoutWalk& walk,
                QStringList& notRead, XmlNode root)
        : document_(document), rootPath_(rootPath), marks_(marks), walk_(walk), notRead_(notRead),
          filedAgain_(document, rootPath) {
        levels_.push_back({&none_, false, false}); // the root's, above its children at depth 0
        if (const auto found = walk.captions().find(root.raw().internal_object()); found != walk.captions().end())
            levels_.front() = {&found->second, true, false};
    }

    bool for_each(pugi::xml_node& node) override {
        visit(node, depth());
        return true;
    }

    /// The lines that say what was left, once the walk is over.
    QString report() {
        settle(-1);
        QStringList lines;
        if (order_.empty()) {
            lines << QString::fromUtf8("Всё, что содержит файл, прочитано.");
        } else {
            lines << QString::fromUtf8("Из файла не прочитано:");
            for (std::size_t at = 0; at < order_.size(); ++at) {
                const QString& name = order_[at];
                // A part that neither the form nor its layout has a caption for goes by its element, said so.
                lines << (uncaptioned_.contains(name)
                              ? QString::fromUtf8("«%1» (раздел файла, которого нет в форме) — %2")
                              : QString::fromUtf8("«%1» — %2"))
                             .arg(name, values(left_[at]));
            }
        }
        return lines.join('\n');
    }

private:
    // The caption in force at each depth of the walk, and whether the layout gave it. The layout's sections do not
    // nest, so below one the elements are not looked up; the root's children are known by their own names.
    struct Level {
        const QString* caption;
        bool fromLayout;
        bool anew; ///< the writers make all at this level anew
    };
    struct Pending {
        pugi::xml_node node;
        int depth = -1; ///< none pending while negative
        bool read = false;
        bool own = false;
    };

    /// A value left at `path`, whose element lies below the part at `below`.
    void count(XmlNode element, const Level& level, bool own, const QString& path, const QString& below) {
        QString name = *level.caption;
        bool captioned = true;
        if (!own && !level.fromLayout && !level.caption->isEmpty()) {
            auto page = pages_.find(&below);
            if (page == pages_.end())
                page = pages_.emplace(&below, pageBelow(document_, rootPath_, below)).first;
            name = !page->second.isEmpty() ? page->second : partCaption(document_, rootPath_, name);
            captioned = name != *level.caption;
        }
        if (name.isEmpty()) {
            name = element.localName();
            captioned = false;
        }
        // The values left stand together by their part: the part of the value before is tried first.
        if (last_ >= order_.size() || order_[last_] != name) {
            auto known = places_.constFind(name);
            if (known == places_.constEnd()) {
                known = places_.insert(name, order_.size());
                order_.push_back(name);
                left_.push_back(0);
                if (!captioned)
                    uncaptioned_.insert(name);
            }
            last_ = *known;
        }
        ++left_[last_];
        notRead_ << path;
    }

    /// The element before the one at `depth` held further elements, or was a value.
    void settle(int depth) {
        if (pending_.depth < 0)
            return;
        const XmlNode element(pending_.node);
        const Level& outer = levels_[pending_.depth];
        Level& level = levels_[pending_.depth + 1];
        if (depth == pending_.depth + 1) {
            level.anew = outer.anew || madeAnewBelow(element);
        } else if (!pending_.read && !outer.anew && !madeAnewBelow(element) && holdsValue(element) &&
                   !madeAnewBeside(filedAgain_, marks_, element)) {
            count(element, level, pending_.own, paths_.of(pending_.depth), paths_.of(pending_.depth - 1));
        }
        pending_.depth = -1;
    }

    void visit(const pugi::xml_node& node, int depth) {
        if (node.type() != pugi::node_element)
            return;
        settle(depth);
        paths_.enter(node, depth);
        const XmlNode element(node);
        const Level& outer = levels_[depth];
        Level level = outer;
        bool own = false;
        if (!outer.fromLayout) {
            if (const auto found = walk_.captions().find(node.internal_object()); found != walk_.captions().end()) {
                level = {&found->second, true, outer.anew};
                own = true;
            } else if (depth == 0) {
                level = {&partNames_.emplace_back(element.localName()), false, outer.anew};
            }
        }
        const bool read = marks_.contains(element);
        countAttributes(element, depth, level, own, read);
        // Its own level for what lies below it; whether the writers make that anew is asked only when something does.
        // A level deeper than the next element's is set before it is read again.
        if (levels_.size() < std::size_t(depth) + 2)
            levels_.resize(std::size_t(depth) + 2);
        levels_[std::size_t(depth) + 1] = level;
        pending_ = {node, depth, read, own};
    }

    /// The readers take a reference's id and name; any other attribute of an element read stays behind. A table's
    /// number is read by the table, whose element holds rows.
    void countAttributes(XmlNode element, int depth, const Level& level, bool own, bool read) {
        const pugi::xml_node node = element.raw();
        const bool tookNumber = marks_.tookNumber(element);
        if (read && node.first_attribute()) {
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const char* name = attribute.name();
                if (std::strncmp(name, "xmlns", 5) != 0 && std::strcmp(name, "id") != 0 &&
                    std::strcmp(name, "name") != 0 && *attribute.value() &&
                    !(tookNumber && std::strcmp(name, "number") == 0))
                    count(element, level, own, paths_.of(depth, "@", name), paths_.of(depth));
            }
            if (marks_.leftItsText(element))
                count(element, level, own, paths_.of(depth, "", "text()"), paths_.of(depth));
        } else if (!read && !tookNumber && *node.attribute("number").value() && hasElementChildren(element)) {
            count(element, level, own, paths_.of(depth, "@", "number"), paths_.of(depth));
        }
    }

    static inline const QString none_;
    const Document& document_;
    const QString& rootPath_;
    const ReadMarks& marks_;
    const LayoutWalk& walk_;
    QStringList& notRead_;
    FiledAgain filedAgain_;
    std::vector<QString> order_;         ///< the parts that values were left in, as the file first gives them
    std::vector<int> left_;              ///< how many values each was left
    QHash<QString, std::size_t> places_; ///< of the parts in `order_`
    std::size_t last_ = 0;               ///< the part of the value left last
    std::set<QString> uncaptioned_;      ///< the names of `order_` that are elements' own
    std::unordered_map<const QString*, QString> pages_; ///< by the path above a value, as `paths_` keeps it
    std::deque<QString> partNames_;
    std::vector<Level> levels_;
    Pending pending_;
    LocalPaths paths_;
};

/// One message of what the file held and the form did not take, by the captions of the sections and their counts, or
/// that all was read.
QString unreadReport(const Document& document, const QString& rootPath, const ReadMarks& marks, XmlNode root,
                     const LayoutWalk& walk, QStringList& notRead) {
    UnreadCount counter(document, rootPath, marks, walk, notRead, root);
    root.raw().traverse(counter);
    return counter.report();
}

/// The paths of the controls that the layout writes, nested ones included.
void layoutSources(XmlNode layout, QSet<QString>& sources) {
    for (XmlNode node = layout.firstChild(); node; node = node.nextSibling()) {
        if (node.hasAttr("Source"))
            sources.insert(node.attr("Source"));
        layoutSources(node, sources);
    }
}

/// The required fields that no element of any file fills, as the form's layout writes none, left empty by the
/// import: the user fills them in the form.
QString notInAnyFile(const Document& document, XmlNode layout) {
    QSet<QString> sources;
    layoutSources(layout, sources);
    QStringList captions;
    for (const TComplexControl* control : document.controls())
        if (!control->XSDgr && !control->oss && control->type_ != ctGraphic && control->type_ != ctCheckBox &&
            !control->XSDPath.isEmpty() && !sources.contains(control->XSDPath) && control->text().trimmed().isEmpty() &&
            IsControlTested(*control) && IsRequired(document, control->required))
            captions << QString::fromUtf8("«%1»").arg(control->Caption);
    if (captions.isEmpty())
        return {};
    return captions.size() == 1
               ? QString::fromUtf8("Поля %1 файл не содержит: заполните его в форме.").arg(captions.front())
               : QString::fromUtf8("Полей %1 файл не содержит: заполните их в форме.").arg(captions.join(", "));
}

/// The import of the file into a form of the kind; the kind's root is where the form's sections begin.
ImportContext importContext(const ForestryProfile& forestry, const QString& fileName) {
    ImportContext context;
    context.file = fileName;
    context.ImportFolder = ExtractFilePath(QFileInfo(fileName).absoluteFilePath());
    context.ImportRootPath = '/' + forestry.row->root + '/';
    context.ImportDocKind = forestry.declaration ? 1 : forestry.usageReport ? 2 : 0;
    return context;
}

QString misdeclared(const XmlDocument& xml) {
    return QString::fromUtf8("Файл объявлен в кодировке %1, но его текст записан, по всей видимости, в UTF-8: русские "
                             "буквы прочитаны искажёнными. Исправьте объявление кодировки в первой строке файла и "
                             "загрузите его снова.")
        .arg(xml.encoding());
}

/// Why the file's root is not one that the form takes; empty when it is. The root is known by its namespace and
/// local name, whatever prefix the file gives it.
QString wrongRoot(ImportContext& context, XmlNode root, const ForestKind& own, bool projectForm) {
    if (projectForm && !isForestRoot(root, "forestDevelopmentProject"))
        return QString::fromUtf8("Файл \"%1\" не является файлом проекта освоения лесов.").arg(context.file);
    // A report takes a declaration, and also a file of its own.
    context.OwnReport = !projectForm && own.importRoot == "forestDeclaration" &&
                        !isForestRoot(root, "forestDeclaration") && isForestRoot(root, own.root.toUtf8().constData());
    if (!projectForm && !context.OwnReport && !isForestRoot(root, "forestDeclaration"))
        return QString::fromUtf8("Файл \"%1\" не является файлом лесной декларации.").arg(context.file);
    return {};
}

/// The form as a new one of its kind holds it, as a file replaces all of the old content: the ticks of its sections,
/// boxes and kinds of use, and its tables' numbers and the texts and pictures around them, go with the values.
void clearForm(Document& document) {
    document.ShowEmptyControls();
    for (TComplexControl* control : document.controls()) {
        if (control->type_ == ctCheckBox)
            control->setChecked(trueKeyword(control->xnode, "DefaultValue"));
        if (control->oss) {
            const std::vector<XmlNode> rows = childrenNamed(control->xnode, "Section");
            for (int row = 0; row < control->oss->GetCount() && row < std::ssize(rows); ++row)
                control->oss->SetValue(row, trueKeyword(rows[size_t(row)], "DefaultValue"));
        }
        if (control->XSDgr) {
            control->XSDgr->setNumText(control->NumberTable);
            control->XSDgr->setElementsBefore({});
            control->XSDgr->setElementsAfter({});
        }
    }
    for (TGroupControl* group : document.groups())
        if (!group->list)
            group->setChecked(trueKeyword(group->xnode, "SectionPrompt"));
}

/// Fills the form from the file in one batch and says what of the file was left; a reader's failure throws, and
/// the caller restores the old content.
QString fillForm(Document& document, ImportContext& context, const ReadMarks& marks, XmlNode root, XmlNode layout,
                 bool projectForm, QStringList& notRead) {
    const Document::Batch batch(document);
    clearForm(document);
    // The file's version decides the layout, and the writers then write the same one.
    if (!context.ImportVersion.isEmpty() && document.ControlByXSDPath("/forestDevelopmentProject/version"))
        document.setValue("/forestDevelopmentProject/version", context.ImportVersion);
    // A place keeps the forestry that the file gives it only where the lists lack its subforestry: they are loaded
    // before the places are read, by a project's subject as its places name it, not by what the form held before.
    if (projectForm)
        takeSubjectFromLocations(document, root);
    LoadForestrys(document);
    LayoutWalk walk(document, context);
    walk.walk(layout, root);
    if (projectForm)
        ReadDevelopmentProject(context, document, root);
    else if (!context.OwnReport)
        for (const TComplexControl* section : ReadForestDeclaration(context, document, root))
            walk.markFilled(*section);
    walk.showFilled();
    // The locations name their forestries by the subject, which a declaration's header has only now.
    LoadForestrys(document);
    const QString report = unreadReport(document, context.ImportRootPath, marks, root, walk, notRead);
    if (const QString missing = notInAnyFile(document, layout); !missing.isEmpty())
        context.messages << missing;
    return report;
}

} // namespace

// One function with its refusals: each of them first awaits the parser's verdict on the file, which the load leaves
// pending, so that a file that is no XML is always said to be so.
ImportResult ImportForestXML(Document& document, const QString& fileName) {
    ImportResult result;
    // The kind's row says whether its form reads a file.
    const ForestryProfile& forestry = forestryOf(document.kind());
    const ForestKind* own = forestry.row;
    if (!own || own->importRoot.isEmpty()) {
        result.messages << QString::fromUtf8("Эта форма не принимает лесные документы из XML.");
        return result;
    }
    const bool projectForm = forestry.developmentProject;
    ImportContext context = importContext(forestry, fileName);

    // Everything about the file is checked before the form changes: a file that is not XML, or not whole, changes
    // nothing.
    XmlDocument xml;
    const auto notXml = [&](const EgxException& error) {
        result.messages << QString::fromUtf8("%1 Форма не изменена.").arg(error.message());
        return result;
    };
    try {
        // Packed: the texts of a large project stay in their elements rather than in nodes of their own. A large
        // file is judged while the form is filled from it, and its refusal takes all of that back.
        xml = XmlDocument::load(fileName, XmlReading{.space = XmlSpace::Packed, .verdictLater = true});
    } catch (const EgxException& error) {
        return notXml(error);
    }
    // Whatever else is wrong with the file, that it is no XML is said first.
    const auto refuse = [&](const QString& message) {
        try {
            xml.awaitVerdict();
        } catch (const EgxException& error) {
            return notXml(error);
        }
        result.messages << message;
        return result;
    };
    if (xml.looksMisdeclared())
        context.messages << misdeclared(xml);
    const XmlNode root = xml.root();
    if (const QString wrong = wrongRoot(context, root, *own, projectForm); !wrong.isEmpty())
        return refuse(wrong);
    const XmlNode layout = FindNodeByName(document.description().Xde, "XMLDocument");
    if (!layout)
        return refuse(QString::fromUtf8("В описании формы нет раздела XMLDocument."));
    if (projectForm)
        context.ImportVersion = textOf(findLocal(root, "serviceInfo/version")).trimmed();

    // The new content replaces the old only when every reader has returned; on failure the old comes back whole.
    DocumentSnapshot previous(document);
    ReadMarks marks;
    // The service block names the format, which the version field took; the rest the writers stamp anew.
    markRead(childByLocalName(root, "serviceInfo"), true);
    QString report;
    try {
        report = fillForm(document, context, marks, root, layout, projectForm, result.notRead);
        xml.awaitVerdict();
    } catch (const EgxException& error) {
        previous.restore(document);
        result.notRead.clear();
        return refuse(QString::fromUtf8("Файл «%1» не загружен, форма не изменена. %2").arg(fileName, error.message()));
    }
    result.imported = true;
    result.messages = context.messages;
    result.messages << report;
    return result;
}

void loadForestXml(Document& document, Ui& ui) {
    const QString file = ui.openFile(QString::fromUtf8("Выберите файл *.xml для импорта"), document.workFolder(),
                                     QString::fromUtf8("Все файлы (*.xml)"));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!ui.Ask(QString::fromUtf8("Старые данные будут переписаны. Продолжать?")))
        return;
    ui.StartWaitCursor();
    const ImportResult result = ImportForestXML(document, file);
    ui.StopWaitCursor();
    // The window says how the import ended, with what the reader found after it.
    QStringList said = result.messages;
    if (result.imported)
        said.prepend(QString::fromUtf8("Документ заполнен из файла %1. Проверьте его и сохраните.")
                         .arg(QFileInfo(file).fileName()));
    if (!said.isEmpty())
        ui.Note(said.join('\n'), result.imported ? DialogType::Information : DialogType::Warning);
}

} // namespace kivo::forest
