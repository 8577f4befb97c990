#include "plan/forestry/xml_import/section_readers.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/xml/forestry/locations.h"
#include "plan/xml/forestry/plain_tables.h"

#include <QDate>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <map>

namespace kivo::forest {
namespace {

using enum TControlType;

/// The flat sections that the writers run from a column table, by the names of their styles.
struct FlatStyle {
    const char* style;
    const TableSpec* spec;
};
const FlatStyle flatStyles[] = {
    {"stagricultureVolume", &agricultureVolume},
    {"stagricultureLocation", &agricultureLocation},
    {"stvolumeResearch", &volumeResearch},
    {"stSPNA", &speciallyProtectedAreas},
    {"stRPA", &rarePlantsAnimals},
    {"stCharacteristicWaterObjects", &waterObjects},
    {"stLocationObject", &locationObject},
    {"stVolumeCuttings", &volumeCuttings},
    {"stDesignedFirePrevention", &designedFirePrevention},
    {"stFociHarmfulOrganisms", &fociHarmfulOrganisms},
    {"stDamageDeath", &damageDeath},
    {"stZonesRadioactiveContamination", &radioactiveZones},
    {"stListTaxationUnitRadioactiveZone", &radioactiveTaxationUnits},
    {"stAreaNeedReforestation", &areaNeedReforestation},
    {"stListReforestation", &listReforestation},
    {"stListForestCare", &listForestCare},
    {"stListProtection", &listProtection},
    {"stSurveyWork", &surveyWork},
    {"stLocationMeasure", &locationMeasure},
    {"stLQTU", &quartersTaxationUnits},
    {"stContamination", &contamination},
    {"stEPA", &especiallyProtectiveAreas},
    {"stDSP2", &plotUnits},
};

/// Other names of one element: a location given as text is called "position" in a project from 4.4 on, a term of use
/// is written by a declaration's names too, and the pheromones of a prevention were once spelt otherwise.
constexpr std::pair<const char*, const char*> otherNames[] = {
    {"location", "position"},
    {"unlimited", "perpetual"},
    {"years", "amountYears"},
    {"months", "amountMonths"},
    {"days", "amountDays"},
    {"perpetual", "unlimited"},
    {"amountYears", "years"},
    {"amountMonths", "months"},
    {"amountDays", "days"},
    {"usePheromones", "useFeromones"},
    {"usePheromonesAnnual", "useFeromonesAnnual"},
};

/// A cell's element in a row, under its own name or another of it; `first` is what the path's first step found in
/// the row.
XmlNode cellElementFrom(XmlNode row, XmlNode first, const LocalPath& path) {
    if (path.firstStep().isEmpty())
        return row;
    if (const XmlNode cell = first ? path.findAfterFirst(first) : XmlNode())
        return cell;
    return path.otherName() ? childByLocalName(row, path.otherName()) : XmlNode();
}

/// What a writer's value form wrote back into the text of a cell; `nested` reads the forms that nest.
QString cellValue(const NestedCell* nested, Value form, XmlNode element) {
    switch (form) {
    case Value::Location:
    case Value::Unwrapped:
        return nested->text(element);
    case Value::Nested:
        return nested ? nested->text(element) : QString();
    case Value::Container:
        return {};
    default:
        return elementValue(element);
    }
}

/// The form of a table, where it keeps the forestry that a file gives a place whose subforestry its lists lack.
const Document* keepsForestryIn(const Table& table) {
    const Document& document = table.owner().document();
    return filesForestryBySubforestry(document) ? &document : nullptr;
}

/// Whether a cell's path below its row is a place's subforestry.
bool isPlacesSubforestry(const LocalPath& path) {
    const QStringList steps = path.text().split('/');
    const auto local = [](const QString& step) { return QStringView(step).mid(step.indexOf(':') + 1); };
    return steps.size() >= 2 && local(steps.back()) == QLatin1String("subforestry") &&
           local(steps[steps.size() - 2]) == QLatin1String("location");
}

} // namespace

bool filesForestryBySubforestry(const Document& document) {
    const ForestryProfile& kind = forestryOf(document.kind());
    return kind.usageReport || kind.reportKind != 0 || kind.developmentProject;
}

QString keepingFilesForestry(const Document& document, XmlNode subforestry, const QString& cell) {
    const XmlNode forestry = childByLocalName(subforestry.parent(), "forestry");
    if (cell.isEmpty() || !forestry || !subforestry.hasAttr("id") || !forestry.hasAttr("id") ||
        (isBlank(forestry.attr("id")) && isBlank(forestry.attr("name"))) || SubforestryCell(cell).forestry)
        return cell;
    const TSubForestry listed = ForestryBySubForestryId(document, Trim(subforestry.attr("id")));
    if (!listed.forestryId.isEmpty() || !listed.forestryName.isEmpty())
        return cell;
    return SubforestryCell::join(cell, classifierOf(forestry));
}

XmlNode cellElement(XmlNode row, const LocalPath& path) {
    const QByteArray& first = path.firstStep();
    return cellElementFrom(row, first.isEmpty() ? XmlNode() : childByLocalName(row, first.constData()), path);
}

XmlNode cellElement(XmlNode row, XmlNode first, const LocalPath& path) {
    return cellElementFrom(row, first, path);
}

std::vector<CellPlace> writerPlaces(const Table& table, std::span<const Column> columns,
                                    std::span<const char* const> prefixes, const QString& version,
                                    const PlaceSpec& place) {
    // The columns of the version, each looked up once for the section. An element that two columns write (a version's
    // two forms of one value) is read by the first that the version admits.
    std::vector<CellPlace> places;
    for (const Column& column : columns) {
        if (column.value == Value::Container || !column.versions.admits(version))
            continue;
        // A location from the row's own columns: each part in the column that the writer finds for it.
        if (column.value == Value::Place) {
            for (const Part part : {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit,
                                    Part::CuttingArea, Part::CadastralNumber}) {
                if (part == Part::Tract && !place.tract)
                    continue;
                if (const int index = lookUp(table, {place.find, partName(part)}); index >= 0)
                    places.push_back(
                        {index, LocalPath(elementPath(column.element) + '/' + partName(part)),
                         part == Part::Subforestry || part == Part::Tract ? place.references : Value::Text});
            }
            continue;
        }
        if (const int index = lookUp(table, column.look, prefixes); index >= 0)
            places.push_back({index, LocalPath(elementPath(column.element)), column.value});
    }
    return places;
}

std::vector<CellPlace> cellPlaces(const Table& table, const QString& sectionPath, const QString& style,
                                  const QString& version) {
    std::vector<CellPlace> places;
    const auto flat =
        std::ranges::find_if(flatStyles, [&](const FlatStyle& candidate) { return EqualText(style, candidate.style); });
    if (!style.isEmpty() && flat != std::end(flatStyles))
        return writerPlaces(table, flat->spec->columns, flat->spec->prefixes, version, flat->spec->place);
    const QString prefix = sectionPath + "/row/";
    for (int column = 0; column < table.columnCount(); ++column)
        if (const QString& path = table.column(column).XSDPath; path.startsWith(prefix, Qt::CaseInsensitive))
            places.push_back({column, LocalPath(path.mid(prefix.size()))});
    // A section without a row element (a signer) is one record whose fields lie below the section's own element.
    if (places.empty())
        for (int column = 0; column < table.columnCount(); ++column)
            if (const QString& path = table.column(column).XSDPath; path.startsWith(sectionPath + '/'))
                places.push_back({column, LocalPath(path.mid(sectionPath.size() + 1))});
    return places;
}

bool hasLocalName(XmlNode element, const char* name) {
    return sameName(localNameOf(element), name);
}

XmlNode childByLocalName(XmlNode parent, const QString& name) {
    return childByLocalName(parent, name.toUtf8().constData());
}

XmlNode childByLocalName(XmlNode parent, const char* name) {
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (hasLocalName(child, name))
            return child;
    return {};
}

XmlNode findLocal(XmlNode from, const QString& path) {
    return LocalPath(path).find(from);
}

LocalPath::LocalPath(const QString& path) : path_(path) {
    // The elements are found by their local names, so a step is too.
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        steps_.push_back(part.mid(part.indexOf(':') + 1).toUtf8());
    const QString own = path.mid(path.indexOf(':') + 1);
    for (const auto& [name, other] : otherNames)
        if (!other_ && own == QLatin1String(name))
            other_ = other;
}

XmlNode LocalPath::find(XmlNode from) const {
    XmlNode node = from;
    for (const QByteArray& step : steps_) {
        node = childByLocalName(node, step.constData());
        if (!node)
            return {};
    }
    return node;
}

const QByteArray& LocalPath::firstStep() const {
    static const QByteArray none;
    return steps_.empty() ? none : steps_.front();
}

XmlNode LocalPath::findAfterFirst(XmlNode first) const {
    XmlNode node = first;
    for (std::size_t step = 1; node && step < steps_.size(); ++step)
        node = childByLocalName(node, steps_[step].constData());
    return node;
}

namespace {
unsigned char capital(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
} // namespace

void ChildNames::add(const QByteArray& name) {
    names_.push_back(name);
    // Counted by initial, then laid out letter by letter, each letter's names in the order added.
    firstOf_.fill(0);
    for (const QByteArray& one : names_)
        if (!one.isEmpty())
            ++firstOf_[capital(static_cast<unsigned char>(one.front())) + 1];
    for (std::size_t letter = 1; letter < firstOf_.size(); ++letter)
        firstOf_[letter] += firstOf_[letter - 1];
    byInitial_.assign(firstOf_.back(), 0);
    std::array<std::uint16_t, 257> next = firstOf_;
    for (std::size_t at = 0; at < names_.size(); ++at)
        if (!names_[at].isEmpty())
            byInitial_[next[capital(static_cast<unsigned char>(names_[at].front()))]++] = std::uint16_t(at);
}

template <bool last>
void ChildNames::findEach(XmlNode parent, std::vector<XmlNode>& found) const {
    if (found.size() == names_.size())
        std::fill(found.begin(), found.end(), XmlNode());
    else
        found.assign(names_.size(), XmlNode());
    // The first of each name ends the walk once all are found; the last of each needs all children.
    std::size_t left = byInitial_.size();
    for (pugi::xml_node child = parent.raw().first_child(); child && (last || left); child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* own = localNameOf(XmlNode(child));
        const unsigned char initial = capital(static_cast<unsigned char>(*own));
        for (std::uint16_t index = firstOf_[initial]; index < firstOf_[initial + 1]; ++index)
            if (const std::uint16_t at = byInitial_[index];
                (last || !found[at]) && sameName(own, names_[at].constData())) {
                if (!found[at])
                    --left;
                found[at] = XmlNode(child);
            }
    }
}

void ChildNames::find(XmlNode parent, std::vector<XmlNode>& found) const {
    findEach<false>(parent, found);
}

void ChildNames::findLast(XmlNode parent, std::vector<XmlNode>& found) const {
    findEach<true>(parent, found);
}

namespace {
/// The marks of the import that runs on this thread.
thread_local ReadMarks* currentMarks = nullptr;
} // namespace

ReadMarks::ReadMarks() : outer_(currentMarks) {
    currentMarks = this;
}

ReadMarks::~ReadMarks() {
    currentMarks = outer_;
}

QString TextCache::text(const char* bytes, std::size_t size) {
    if (size > longest)
        return QString::fromUtf8(bytes, qsizetype(size));
    // Eight bytes at a time, each word mixed in by a multiplication.
    std::uint64_t hash = size;
    for (std::size_t at = 0; at < size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, std::min<std::size_t>(8, size - at));
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    Slot& slot = slots_[hash & (slotCount - 1)];
    if (slot.size == size && std::memcmp(slot.bytes, bytes, size) == 0)
        return slot.text;
    slot.size = std::uint32_t(size);
    std::memcpy(slot.bytes, bytes, size);
    slot.text = QString::fromUtf8(bytes, qsizetype(size));
    return slot.text;
}

QString cachedText(const char* bytes, std::size_t size) {
    return currentMarks ? currentMarks->texts_.text(bytes, size) : QString::fromUtf8(bytes, qsizetype(size));
}

namespace {
/// The text of an element that keeps it whole in itself, as a packed file does for a value: null when the element
/// holds text nodes or elements, which the general reading takes.
const char* ownText(pugi::xml_node node) {
    return node.first_child() ? nullptr : node.value();
}
} // namespace

void markRead(XmlNode element, bool below) {
    if (!currentMarks || !element)
        return;
    currentMarks->read_.insert(element.raw().internal_object());
    if (below)
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
            markRead(child, true);
}

QString namespaceOf(XmlNode element) {
    const QByteArray name = element.raw().name();
    const int colon = name.indexOf(':');
    const QByteArray declaration = colon < 0 ? QByteArray("xmlns") : "xmlns:" + name.left(colon);
    for (pugi::xml_node node = element.raw(); node; node = node.parent())
        if (const pugi::xml_attribute bound = node.attribute(declaration.constData()))
            return QString::fromUtf8(bound.value());
    return {};
}

bool isForestRoot(XmlNode element, const char* root) {
    if (!hasLocalName(element, root))
        return false;
    const QString space = namespaceOf(element);
    const ForestKind* kind = forestKindByRoot(QString::fromUtf8(root));
    if (space.isEmpty() || !kind)
        return space.isEmpty();
    const QString agency = kind->namespaceFor({}); // ".../<root>/", the versions below it
    return space == agency.chopped(1) || space.startsWith(agency);
}

void markNumberRead(XmlNode element) {
    if (currentMarks && element)
        currentMarks->numbers_.insert(element.raw().internal_object());
}

namespace {
/// The element's text, not counted.
QString textHeld(XmlNode element) {
    if (const char* own = ownText(element.raw()); own && element.raw().type() == pugi::node_element)
        return *own ? cachedText(own, std::strlen(own)) : QString();
    return element.text();
}
} // namespace

QString textOf(XmlNode element) {
    markRead(element);
    return textHeld(element);
}

QString attrOf(XmlNode element, const char* name) {
    markRead(element);
    const pugi::xml_attribute attribute = element.raw().attribute(name);
    return attribute ? cachedText(attribute.value(), std::strlen(attribute.value())) : QString();
}

bool hasElementChildren(XmlNode element) {
    for (pugi::xml_node child = element.raw().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

QString idEqualsName(const char* id, const char* name) {
    QVarLengthArray<char, 256> bytes;
    bytes.append(id, int(std::strlen(id)));
    bytes.append('=');
    bytes.append(name, int(std::strlen(name)));
    return cachedText(bytes.constData(), std::size_t(bytes.size()));
}

namespace {
/// A reference's own text that differs from its name stays behind, to be named.
void noteTextBeside(XmlNode element, const char* name) {
    // Asked only of a reference that has a text at all: a packed file keeps it in the element, or in a node.
    const pugi::xml_node raw = element.raw();
    const pugi::xml_node first = raw.first_child();
    if (currentMarks && (*raw.value() || (first && first.type() != pugi::node_element)))
        if (const QString text = element.text().trimmed(); !text.isEmpty() && text != QString::fromUtf8(name).trimmed())
            currentMarks->leaveText(element);
}
} // namespace

QString elementValue(XmlNode element) {
    markRead(element);
    const pugi::xml_attribute id = element.raw().attribute("id"), name = element.raw().attribute("name");
    if (id && name) {
        noteTextBeside(element, name.value());
        return idEqualsName(id.value(), name.value());
    }
    QString text = textHeld(element);
    return name && text.isEmpty() ? cachedText(name.value(), std::strlen(name.value())) : text;
}

namespace {
/// The value of an element as elementValue() gives it, appended in UTF-8 and counted as read; false, with nothing
/// appended or counted, for a text that the element does not keep whole in itself.
bool appendValueBytes(XmlNode element, QVarLengthArray<char, 256>& bytes) {
    const pugi::xml_node raw = element.raw();
    const pugi::xml_attribute id = raw.attribute("id"), name = raw.attribute("name");
    if (id && name) {
        markRead(element);
        noteTextBeside(element, name.value());
        bytes.append(id.value(), int(std::strlen(id.value())));
        bytes.append('=');
        bytes.append(name.value(), int(std::strlen(name.value())));
        return true;
    }
    const char* own = ownText(raw);
    if (!own || raw.type() != pugi::node_element)
        return false;
    markRead(element);
    if (!*own && name)
        own = name.value();
    bytes.append(own, int(std::strlen(own)));
    return true;
}
} // namespace

void refuseElement(const ImportContext& context, XmlNode element, const QString& what) {
    // The parsed text is spoilt for counting lines, so they are counted in the file, read again for the message.
    const ptrdiff_t offset = element.raw().offset_debug();
    int line = 0;
    if (offset >= 0)
        try {
            line = int(readFile(context.file).left(int(offset)).count('\n')) + 1;
        } catch (const EgxException&) {
            // A file gone since it was parsed leaves the line unknown.
        }
    throw EgxCommonException(QString::fromUtf8("Элемент «%1» (строка %2): %3").arg(element.name()).arg(line).arg(what));
}

bool ReadIdNameNode(TComplexControl& control, XmlNode element) {
    const pugi::xml_attribute id = element.raw().attribute("id"), name = element.raw().attribute("name");
    if (!id || !name)
        return false;
    control.setText(elementValue(element));
    return true;
}

bool readField(ImportContext& context, TComplexControl& control, XmlNode element, const std::optional<QString>& given) {
    if (hasElementChildren(element)) {
        // A classifier field may keep its id and name as children.
        const XmlNode id = childByLocalName(element, "id");
        const XmlNode name = childByLocalName(element, "name");
        if (id && name && !hasElementChildren(id) && !hasElementChildren(name)) {
            control.setText(CodeName::join(textOf(id), textOf(name)));
            return true;
        }
        refuseElement(context, element, QString::fromUtf8("ожидалось значение, а не вложенные элементы"));
    }
    const QString value = given.value_or(elementValue(element));
    switch (control.type_) {
    case ctDateEdit: {
        const QDate date = parseDate(value);
        if (!value.isEmpty() && !date.isValid())
            refuseElement(context, element, QString::fromUtf8("«%1» не является датой").arg(value));
        control.setDate(date);
        return date.isValid();
    }
    case ctCheckBox:
        control.setChecked(value == "true" || value == "1");
        return true;
    default:
        break;
    }
    if (control.hasFixedList()) {
        const int item = control.findItem(value, value);
        if (item < 0) {
            context.messages << QString::fromUtf8("Значения «%1» элемента «%2» нет в списке поля «%3».")
                                    .arg(value, element.name(), control.Caption);
            return false;
        }
        control.setItemIndex(item);
        return true;
    }
    // A reference of the file's classifiers, by its attributes, unless the field was told what the element means.
    if (!given && ReadIdNameNode(control, element))
        return true;
    control.setText(value);
    return !value.isEmpty();
}

bool readGrid(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    // Each column is found once for the section, by the part of its path below the row; its nested layout is read
    // when a cell first holds rows.
    struct GridColumn {
        int column;
        LocalPath part;
        std::optional<NestedCell> nested;
        bool subforestry;
    };
    const Document* keepsForestry = keepsForestryIn(*table);
    std::vector<GridColumn> columns;
    for (CellPlace& place : cellPlaces(*table, control.XSDPath, {}, context.ImportVersion)) {
        const bool subforestry = isPlacesSubforestry(place.element);
        columns.push_back({place.column, std::move(place.element), {}, subforestry});
    }
    const bool single = std::ranges::none_of(columns, [&](const GridColumn& column) {
        return table->column(column.column).XSDPath.startsWith(control.XSDPath + "/row/", Qt::CaseInsensitive);
    });
    ChildNames firstSteps;
    for (const GridColumn& column : columns)
        firstSteps.add(column.part.firstStep());
    std::vector<XmlNode> found;
    PickedValues picked;
    std::vector<Row> read;
    for (const XmlNode& row : single ? std::vector{element} : rowsOf(element, "row")) {
        Row cells(table->columnCount());
        bool any = false;
        firstSteps.find(row, found);
        for (std::size_t at = 0; at < columns.size(); ++at) {
            auto& [column, part, nested, subforestry] = columns[at];
            const XmlNode cell = cellElementFrom(row, found[at], part);
            if (!cell)
                continue;
            any = true;
            if (hasElementChildren(cell) && !cell.hasAttr("id")) {
                if (!nested)
                    nested.emplace(*table, column);
                cells[column] = nested->text(cell);
            } else if (single && table->column(column).type_ == ctDateEdit) {
                cells[column] = DateToStr(parseDate(textOf(cell)));
            } else {
                QString value = picked.of(table->column(column), elementValue(cell));
                if (keepsForestry && subforestry)
                    value = keepingFilesForestry(*keepsForestry, cell, value);
                cells[column] = std::move(value);
            }
        }
        if (any || !single)
            read.push_back(std::move(cells));
    }
    if (read.empty())
        return false;
    table->setRows(std::move(read));
    return true;
}

bool ReadSignerData(ImportContext& context, TComplexControl& control, XmlNode element) {
    return readGrid(context, control, element);
}

bool ReadPartner(TComplexControl& control, XmlNode element) {
    const QString base = control.XSDPath + '/';
    int chosen = -1, chosenFound = 0;
    for (int alternative = 0; alternative < control.cntChoice(); ++alternative) {
        Table* table = control.table(alternative);
        if (!table)
            continue;
        Row cells(table->columnCount());
        int found = 0;
        for (int index = 0; index < table->columnCount(); ++index) {
            const TGridRecord& column = table->column(index);
            if (!column.XSDPath.startsWith(base, Qt::CaseInsensitive) || column.NoXML)
                continue;
            const XmlNode cell = findLocal(element, column.XSDPath.mid(base.size()));
            if (!cell)
                continue;
            ++found;
            if (column.type_ == ctCheckBox)
                cells[index] = Cell(true);
            else if (column.type_ == ctDateEdit)
                cells[index] = Cell(DateToStr(parseDate(textOf(cell))));
            else if (!hasElementChildren(cell))
                cells[index] = Cell(elementValue(cell));
        }
        if (found == 0)
            continue;
        // Of several alternatives in one file the last is the one chosen, as the user would have left it; a column
        // that every alternative has (a partner's phone) tells none of them apart.
        table->setRows({std::move(cells)});
        if (found >= chosenFound) {
            chosen = alternative;
            chosenFound = found;
        }
    }
    if (chosen < 0)
        return false;
    control.setItemIndex(chosen);
    return true;
}

bool readFlatSection(ImportContext& context, TComplexControl& control, const QString& style, XmlNode element,
                     bool& filled) {
    const auto found =
        std::ranges::find_if(flatStyles, [&](const FlatStyle& flat) { return EqualText(style, flat.style); });
    return found != std::end(flatStyles) && readWriterTable(context, control, *found->spec, style, element, filled);
}

PlaceReader::PlaceReader(const Table& table, std::vector<CellPlace> places)
    : table_(table), keepsForestry_(keepsForestryIn(table)) {
    for (CellPlace& place : places) {
        Reading& reading = readings_.emplace_back(std::move(place.element), place.column, place.form);
        if (place.form == Value::Location || place.form == Value::Unwrapped ||
            (place.form == Value::Nested && table.column(place.column).xnode))
            reading.nested.emplace(table, place.column);
        reading.subforestry = isPlacesSubforestry(reading.element);
        firstSteps_.add(reading.element.firstStep());
    }
}

void PlaceReader::read(XmlNode row, Row& cells) const {
    firstSteps_.find(row, inRow_);
    for (std::size_t at = 0; at < readings_.size(); ++at) {
        const Reading& reading = readings_[at];
        const XmlNode cell = cellElementFrom(row, inRow_[at], reading.element);
        if (!cell || !cells[reading.column].isNothing())
            continue;
        QString value = cellValue(reading.nested ? &*reading.nested : nullptr, reading.form, cell);
        if (keepsForestry_ && reading.subforestry)
            value = keepingFilesForestry(*keepsForestry_, cell, value);
        cells[reading.column] = std::move(value);
    }
}

std::vector<Row> PlaceReader::rows(XmlNode section, const char* rowName) const {
    std::vector<Row> records;
    for (const XmlNode& row : rowsOf(section, QString::fromUtf8(rowName)))
        read(row, records.emplace_back(table_.columnCount()));
    return records;
}

bool readWriterTable(ImportContext& context, TComplexControl& control, const TableSpec& spec, const QString& style,
                     XmlNode element, bool& filled) {
    const auto own = std::ranges::find_if(flatStyles, [&](const FlatStyle& flat) { return flat.spec == &spec; });
    if (own == std::end(flatStyles) || !EqualText(style, own->style))
        return false;
    filled = false;
    Table* table = control.table();
    if (!table)
        return true;
    // Objects may come grouped into existing and projected ones, in a forest use as in the general part.
    if (&spec == &locationObject) {
        const XmlNode container = rowContainer(element);
        if (childByLocalName(container, "existingObjects") || childByLocalName(container, "projectedObjects")) {
            filled = ReadLocationObject(context, control, element);
            return true;
        }
    }
    std::vector<Row> read =
        PlaceReader(*table, cellPlaces(*table, control.XSDPath, style, context.ImportVersion)).rows(element, spec.row);
    if (read.empty())
        return true;
    table->setRows(std::move(read));
    filled = true;
    return true;
}

NestedCell::NestedCell(const Table& table, int column) : NestedCell(table.column(column)) {
    keepsForestry_ = keepsForestryIn(table);
}

NestedCell::NestedCell(const TGridRecord& column) {
    const XmlNode description = column.xnode;
    if (!description)
        return;
    described_ = true;
    const auto outputPath = [](XmlNode node) {
        return node.hasAttr("FilePath") ? node.attr("FilePath") : node.attr("XPath");
    };
    const QString base = outputPath(description) + '/';
    for (XmlNode child = description.firstChild(); child; child = child.nextSibling()) {
        if (!EqualText(child.name(), "Column"))
            continue;
        QString path = outputPath(child);
        path.remove(base);
        QStringList steps = path.split('/');
        if (steps.size() > 1)
            steps.removeFirst(); // the row element
        placed_.push_back({LocalPath(steps.join('/')), EqualText(child.attr("ControlType"), "ctDateEdit")});
        firstSteps_.add(placed_.back().belowRow.firstStep());
        parts_.push_back(cellPartNamed(steps.join('/')));
    }
    location_ = std::ranges::count(parts_, Part::Quarter) == 1 && std::ranges::count(parts_, Part::TaxationUnit) == 1;
}

namespace {

/// A ";" or "#" inside a field would split or shift the nested record: from `from` on they become "," and "№".
void escapeFieldBytes(QVarLengthArray<char, 256>& bytes, int from) {
    for (int index = from; index < bytes.size(); ++index)
        if (bytes[index] == ';') {
            bytes[index] = ',';
        } else if (bytes[index] == '#') {
            static const char numberSign[] = "№";
            bytes[index] = numberSign[0];
            bytes.insert(index + 1, numberSign[1]);
            bytes.insert(index + 2, numberSign[2]);
            index += 2;
        }
}

} // namespace

QString NestedCell::text(XmlNode element) const {
    if (!described_)
        return {};
    // The rows that the writer wrote, or the element itself when the writer lifted its one row into it.
    XmlNode first = element.firstChild();
    while (first && !hasLocalName(first, "row"))
        first = first.nextSibling();
    const bool lifted = !first;
    // Written as a nested list: "#" between the values of a row, ";" after it; a row of empty values is left out.
    // Made in UTF-8 and converted once, as a place repeats from table to table.
    QVarLengthArray<char, 256> bytes;
    for (XmlNode row = lifted ? element : first; row; row = lifted ? XmlNode() : row.nextSibling()) {
        if (!lifted && !hasLocalName(row, "row"))
            continue;
        const int start = int(bytes.size());
        bool any = false;
        firstSteps_.find(row, found_);
        for (size_t at = 0; at < placed_.size(); ++at) {
            const Placed& placed = placed_[at];
            if (at > 0)
                bytes.append('#');
            const XmlNode cell = found_[at] ? placed.belowRow.findAfterFirst(found_[at]) : XmlNode();
            if (!cell)
                continue;
            const int valueAt = int(bytes.size());
            const bool keeps = keepsForestry_ && parts_[at] == Part::Subforestry;
            if (placed.date || keeps || !appendValueBytes(cell, bytes)) {
                QString value = elementValue(cell);
                if (placed.date && !value.isEmpty())
                    value = DateToStr(parseDate(value));
                if (keeps)
                    value = keepingFilesForestry(*keepsForestry_, cell, value);
                const QByteArray utf8 = value.toUtf8();
                bytes.append(utf8.constData(), int(utf8.size()));
            }
            escapeFieldBytes(bytes, valueAt);
            any = any || bytes.size() > valueAt;
        }
        if (any)
            bytes.append(';');
        else
            bytes.resize(start);
    }
    if (bytes.isEmpty())
        return {};
    // A project files the places of a location folded into one: each comes back as the record it was, unless the
    // record holds more than the parts of a place. Only units given by their quarters ("12(3,5)") unfold into more
    // than the one place that stands: a record without a "(" comes back as it is.
    if (lifted && location_ && std::memchr(bytes.constData(), '(', std::size_t(bytes.size()))) {
        const QString record = QString::fromUtf8(bytes.constData(), bytes.size());
        if (const ForestLocation one = ForestLocation::fromCell(record, parts_); one.cellText(parts_) == record)
            return ForestLocation::unfolded(one.places.front()).cellText(parts_);
    }
    return cachedText(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace kivo::forest
