#include "plan/xml/forestry/table_writer.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/forestry/content_writers.h"
#include "plan/xml/forestry/report_rates.h"

namespace kivo::forest {
namespace {

bool isAmong(const QString& version, std::initializer_list<const char*> versions) {
    for (const char* listed : versions)
        if (EqualText(version, listed))
            return true;
    return false;
}

/// The column whose whole path is the table's own path, "/" and `part`, Latin letters in any case; -1 when there
/// is none.
int GridColumnIndexExact(const Table& table, const QString& part) {
    return table.columnIndex(table.owner().XSDPath + '/' + part);
}

int findIndex(const TObjXML& run, const Section& section, Find find, const QString& part) {
    if (find == Find::Path)
        return GridColumnIndexExact(*section.table, part);
    if (find == Find::Contains)
        return GridColumnIndexByPathPart(*section.control, part);
    return LastPartString(run.document, section.control->XSDPath, part);
}

QString describedPart(const Look& look) {
    return look.find == Find::Index ? QString("№%1").arg(look.index + 1) : QString(look.part);
}

} // namespace

bool Versions::admits(const QString& version) const {
    if (from && version < from)
        return false;
    if (below && !(version < below))
        return false;
    switch (among) {
    case Among::All:
        return true;
    case Among::NotEarly:
        return !isAmong(version, {"4.1", "4.2"});
    case Among::Early:
        return isAmong(version, {"4.1", "4.2"});
    case Among::Middle:
        return isAmong(version, {"4.4", "4.5"});
    case Among::NotMiddle:
        return !isAmong(version, {"4.4", "4.5"});
    case Among::Old:
        return isAmong(version, {"4.1", "4.2", "4.3"});
    case Among::NotOld:
        return !isAmong(version, {"4.1", "4.2", "4.3"});
    }
    return true;
}

QString Section::caption() const {
    return tableCaption(control, path);
}

QString tableCaption(const TComplexControl* control, const QString& path) {
    if (!control)
        return path;
    // A section may hold several tables: the table's own caption tells them apart.
    if (!control->Caption.isEmpty() && control->Caption != ".")
        return control->Caption;
    const TGroupControl* group = control->document().GroupByIndex(control->GroupNumber);
    return group && !group->caption().isEmpty() ? group->caption() : control->XSDPath;
}

QString columnCaption(const TGridRecord& column) {
    return column.Caption.isEmpty() || column.Caption == "." ? column.XSDPath : column.Caption;
}

void missingColumn(const QString& table, const QString& column) {
    throw EgxException(Format("В таблице «%s» нет столбца «%s»; XML не сформирован.", table, column));
}

QString formatVersion(const TObjXML& run) {
    return run.document.GetVersion();
}

bool isFrom(const TObjXML& run, const char* version) {
    return !(formatVersion(run) < version);
}

bool isOneOf(const TObjXML& run, std::initializer_list<const char*> versions) {
    return isAmong(formatVersion(run), versions);
}

bool isProject(const TObjXML& run) {
    return forestryOf(run.document.kind()).developmentProject;
}

Section openSection(TObjXML& run, XmlNode node, XmlNode out, const Entry& entry) {
    Section section;
    section.path = node.attr("Source");
    section.rows = out;
    section.control = run.document.ControlByXSDPath(section.path);
    if (!section.control || !section.control->table())
        return section;
    section.table = section.control->table();
    const TGroupControl* group = run.document.GroupByIndex(section.control->GroupNumber);
    if (group && !group->checked() && (entry.tickTest || !run.document.kind().writesAllSections)) {
        if (!entry.emptyMode || !run.document.settings.checkEmpty)
            return section;
        section.emptyWanted = true;
    }
    const bool numbered = section.control->XSDPath.contains("forestDevelopmentProject") &&
                          section.control->IsNumberedTable && isFrom(run, "4.6");
    const bool tableForm = entry.form == TableForm::Always || (entry.form == TableForm::Numbered && numbered);
    // A table without records that has texts or pictures around it is written as its frame, so that they are kept.
    const bool surrounded =
        tableForm && section.control->XSDgr &&
        (!section.control->XSDgr->frecArrayBefore().empty() || !section.control->XSDgr->frecArrayAfter().empty());
    const auto shown = [&] {
        return (!entry.countTest || section.table->rowCount() > 0 || surrounded) &&
               (!entry.tabTest || run.document.isPageVisible(section.control->PageNumber));
    };
    if (entry.checksFirst && !shown() &&
        !(section.emptyWanted && run.document.isPageVisible(section.control->PageNumber)))
        return section;
    if (tableForm) {
        WriteSectionContent(run, section.path, out, entry.prefix);
        section.rows = out.addChild(QString(entry.prefix) + "table");
        section.tableForm = true;
    }
    // Outside the table form an unticked section is written as a ticked one.
    if (!section.tableForm)
        section.emptyWanted = false;
    section.stopped = !section.emptyWanted && !entry.checksFirst && !shown();
    if (!section.stopped && !section.tableForm)
        WriteTableNumber(run, *section.control, out);
    return section;
}

Found findColumn(const TObjXML& run, const Section& section, const Look& look, std::span<const char* const> prefixes) {
    Found found;
    if (look.find == Find::Index) {
        if (look.index < section.table->columnCount())
            found.index = look.index;
    } else if (prefixes.empty()) {
        found.index = findIndex(run, section, look.find, look.part);
    } else {
        for (const char* prefix : prefixes)
            if ((found.index = findIndex(run, section, look.find, prefix + QString(look.part))) >= 0)
                break;
    }
    if (found.index >= 0) {
        found.column = &section.table->column(found.index);
        if (found.column->xnode && found.column->xnode.firstChild()) {
            found.nested = std::make_shared<const NestedLayout>(found.column->xnode);
            found.place = std::make_shared<const LocationCells>(*found.nested);
        }
        return found;
    }
    // Only a cell that is read needs its column: an empty table asks for none.
    if (!look.optional && section.rowCount() > 0)
        missingColumn(section.caption(), describedPart(look));
    return found;
}

Found findColumn(const TObjXML& run, const Section& section, const char* part) {
    return findColumn(run, section, contains(part));
}

int lookUp(const Table& table, const Look& look, std::span<const char* const> prefixes) {
    if (look.find == Find::Index)
        return look.index < table.columnCount() ? look.index : -1;
    const auto find = [&](const QString& part) {
        if (look.find == Find::Path)
            return GridColumnIndexExact(table, part);
        for (int column = 0; column < table.columnCount(); ++column) {
            const QString& path = table.column(column).XSDPath;
            if (look.find == Find::Contains ? path.contains(part) : path.endsWith(part, Qt::CaseInsensitive))
                return column;
        }
        return -1;
    };
    if (prefixes.empty())
        return find(QString::fromUtf8(look.part));
    for (const char* prefix : prefixes)
        if (const int column = find(QString::fromUtf8(prefix) + look.part); column >= 0)
            return column;
    return -1;
}

QString cellText(const Section& section, int row, const Found& column) {
    return Trim(rawText(section, row, column));
}

QString rawText(const Section& section, int row, const Found& column) {
    return rawText(section, row, column.index);
}

QString rawText(const Section& section, int row, int column) {
    return column < 0 ? QString() : section.table->text(row, column);
}

const QString& heldText(const Section& section, int row, int column, QString& room) {
    if (column >= 0)
        if (const QString* text = section.table->cell(row, column).get<QString>())
            return *text;
    room = rawText(section, row, column);
    return room;
}

namespace {

/// Moves the children of the first "row" child into the element itself.
void UnwrapRow(XmlNode location) {
    for (const XmlNode& child : location.children()) {
        if (child.name() != "row" && !child.name().contains(":row"))
            continue;
        for (const XmlNode& part : child.children())
            location.addCopy(part);
        child.remove();
        return;
    }
}

} // namespace

XmlNode writeCell(TObjXML& run, XmlNode parent, const XmlName& element, const QString& text, Value value, When when,
                  const Found& column) {
    const bool empty = text.isEmpty();
    if (value == Value::Nested) {
        const XmlNode nested = parent.addChild(element);
        if (!empty)
            writeLocationCell(run, text, column, nested);
        return nested;
    }
    if (value == Value::Location || value == Value::Unwrapped) {
        if ((empty && when == When::NonEmpty) || !column.column || !column.column->xnode)
            return {};
        const XmlNode location = parent.addChild(element);
        writeLocationCell(run, text, column, location);
        if (value == Value::Unwrapped)
            UnwrapRow(location);
        return location;
    }
    if (value == Value::Places) {
        const bool described = column.column && column.column->xnode;
        if (!described && when == When::NonEmpty)
            return {};
        const XmlNode list = parent.addChild(element);
        if (described)
            writeRecordPlaces(run, text, QString::fromUtf8(element.utf8()).section(':', 0, 0) + ':', list);
        return list;
    }
    if (value == Value::File && !run.WorkPath.isEmpty() && text.startsWith(run.WorkPath, Qt::CaseInsensitive))
        return writeForm(parent, element, text.mid(run.WorkPath.size()), Value::Text, when);
    // A plot design's special purpose is a plain text in every version.
    if (value == Value::Purpose && !isProject(run))
        value = Value::NamePart;
    return writeForm(parent, element, text, value, when);
}

void writeLocationCell(const TObjXML& run, const QString& text, const Found& column, XmlNode element) {
    // A location is folded from its cells where it can be, rather than written, read back and written again.
    if (column.place && column.place->write(run.document, text, element))
        return;
    if (column.nested)
        run.writeNested(text, *column.nested, element, false);
    else if (column.column && column.column->xnode)
        run.writeNested(text, column.column->xnode, element, false);
}

namespace {

/// The place of the area among the fields of a location record, when the location column has an area of its own.
int areaFieldOf(XmlNode locationColumn) {
    const std::vector<XmlNode> fields = locationColumn.children();
    for (int field = 0; field < int(fields.size()); ++field)
        if (fields[field].attr("XPath").endsWith("/area"))
            return field;
    return -1;
}

/// A list of location records with an area each, as `element` under `parent`.
void writePlaceAreas(const TObjXML& run, const QString& text, const QString& otherArea, const Found& column,
                     XmlNode parent, const XmlName& element) {
    if (!column.column || !column.column->xnode)
        return;
    const int areaField = areaFieldOf(column.column->xnode);
    const XmlNode list = parent.addChild(element);
    QString rest = text;
    for (qsizetype end = rest.indexOf(';'); end >= 0; end = rest.indexOf(';')) {
        const QString record = rest.left(end + 1);
        rest = rest.mid(end + 1);
        const XmlNode row = list.addChild("row");
        writeLocationCell(run, record, column, row.addChild("location"));
        const QString bare = record.left(record.size() - 1);
        if (areaField >= 0) {
            // A typed record closes every field with "#", so its area is the field of the area's own column.
            const QString area = Trim(bare.section('#', areaField, areaField));
            row.addChild("area", area.isEmpty() ? otherArea : area);
        } else {
            row.addChild("area", bare.contains('#') ? bare.mid(bare.lastIndexOf('#') + 1) : otherArea);
        }
    }
}

} // namespace

void writeRecordPlaces(const TObjXML& run, const QString& locationText, const QString& prefix, XmlNode outNode) {
    const LocationForm form{.prefix = "ns0:", .forestry = ForestryFrom::Subforestry, .writesCuttingArea = false};
    // A text whose first record names no more than the subforestry holds no location.
    if (!locationText.section(';', 0, 0).contains('#'))
        return;
    for (Place& place : ForestLocation::fromCell(locationText).places) {
        if (!CodeName(place.subforestry).paired())
            continue;
        if (!CodeName(place.tract).paired())
            place.tract.clear();
        place.cuttingArea.clear();
        writePlace(run.document, form, place, outNode.addChild(prefix + "row").addChild(prefix + "location"));
    }
}

void writeTable(TObjXML& run, XmlNode node, XmlNode out, const TableSpec& spec) {
    const Section section = openSection(run, node, out, spec.entry);
    if (!section.stopped)
        writeRecords(run, section, spec);
}

namespace {

/// The location columns of a table's Place column, found once.
struct PlaceColumns {
    Found parts[std::size_t(Part::CadastralNumber) + 1];
    Found outside, noSubforestry;
    LocationForm form;
    std::optional<QString> header;
    bool headerForUncoded;

    PlaceColumns(const TObjXML& run, const Section& section, const PlaceSpec& spec)
        : headerForUncoded(spec.headerForUncoded) {
        for (const Part part : {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit})
            if (part != Part::Tract || spec.tract)
                parts[std::size_t(part)] = findColumn(run, section, Look{spec.find, partName(part)});
        for (const Part part : {Part::CuttingArea, Part::CadastralNumber})
            parts[std::size_t(part)] = findColumn(run, section, Look{spec.find, partName(part), -1, true});
        // A flag in the table's first column is none: that column numbers the rows.
        if (const Found flag = findColumn(run, section, maybe("noForest")); flag.index >= 1)
            outside = flag;
        if (spec.noSubforestry)
            noSubforestry = findColumn(run, section, spec.noSubforestry);
        form.prefix = spec.prefix ? QString(spec.prefix) : locationPrefix(run.document, section.path);
        form.forestry = spec.forestry;
        form.cuttingArea = spec.cuttingArea;
        form.cuttingAreaWhen = spec.cuttingAreaWhen;
        form.references = spec.references;
        form.unlistedLeftOut = spec.unlistedLeftOut;
        if (spec.headerForestry) {
            const QString path = '/' + section.path.section('/', 1, 1) + '/' + spec.headerForestry;
            if (run.control(path))
                header = run.text(path);
        }
    }

    bool flag(const Section& section, int row, const Found& column) const {
        return column && V2B(section.table->cell(row, column.index));
    }

    void write(const TObjXML& run, const Section& section, int row, XmlNode location) const {
        Place place;
        place.outsideForest = flag(section, row, outside);
        place.noSubforestry = flag(section, row, noSubforestry);
        for (const Part part : cellParts())
            place[part] = cellText(section, row, parts[std::size_t(part)]);
        if (!headerForUncoded || !CodeName(place.subforestry).paired())
            place.forestry = header;
        place.cadastralNumber = cellText(section, row, parts[std::size_t(Part::CadastralNumber)]);
        writePlace(run.document, form, place, location);
    }
};

/// A column of a flat section, found once for the section.
struct Resolved {
    const Column* column;
    QByteArray name;                  ///< the element, as the tree spells names
    std::vector<QByteArray> branches; ///< the containers, as the tree spells names
    QString container;                ///< their path
    Found found, also, needs;
};

bool isSet(const Look& look) {
    return (look.part && *look.part) || look.find == Find::Index;
}

/// The rows of a section with their columns found, and the report rates where a row has a rate.
struct Records {
    TObjXML& run;
    const Section& section;
    const TableSpec& spec;
    std::vector<Resolved> columns;
    std::optional<PlaceColumns> places;
    Found rateCell;
    const ReportRates* rates = nullptr;

    Found find(const Look& look) const { return findColumn(run, section, look, spec.prefixes); }
    QString text(int record, const Found& column) const { return cellText(section, record, column); }
    /// Whether the cell holds more than blanks, read where it lies.
    bool filled(int record, const Found& column) const {
        QString room;
        return !isBlank(heldText(section, record, column.index, room));
    }

    Records(TObjXML& run, const Section& section, const TableSpec& spec) : run(run), section(section), spec(spec) {
        const QString version = formatVersion(run);
        for (const Column& column : spec.columns) {
            if (!column.versions.admits(version))
                continue;
            const QStringList steps = QString(column.element).split('/');
            Resolved& entry = columns.emplace_back(Resolved{&column, steps.last().toUtf8(), {}, {}, {}, {}, {}});
            for (qsizetype step = 0; step + 1 < steps.size(); ++step)
                entry.branches.push_back(steps[step].toUtf8());
            entry.container = steps.mid(0, steps.size() - 1).join('/');
            if (column.value == Value::Place)
                places.emplace(run, section, spec.place);
            else if (column.value != Value::Container || column.when == When::NonEmpty) {
                // A column that another cell opens is needed only where that cell is filled.
                Look look = column.look;
                look.optional = look.optional || isSet(column.needs);
                entry.found = find(look);
            }
            if (isSet(column.also))
                entry.also = find(column.also);
            if (isSet(column.needs))
                entry.needs = find(column.needs);
        }
        rateCell = isSet(spec.rate) ? find(spec.rate) : Found();
        rates = rateCell ? &reportRates(run) : nullptr;
    }

    void write(int record, XmlNode element) const {
        // The line of the row's rate: from the classifier for a rate with a code, from the row's own cells for one
        // typed by name, none without a rate.
        const CodeName rate(rates ? text(record, rateCell) : QString());
        const ReportRate line = rate.paired() ? rates->FindReportRate(rate.code()) : ReportRate();
        QStringList closed; ///< containers that their cells left out
        for (const Resolved& entry : columns) {
            const Column& column = *entry.column;
            const bool listed =
                column.value == Value::Container || (column.value == Value::Places && column.when == When::Always);
            if ((column.look.optional && !entry.found && !listed) || closed.contains(entry.container))
                continue;
            if (!writeColumn(record, entry, element, rate, line))
                closed << QString(column.element);
        }
    }

    /// Whether the record holds a value of its own for the entry: in its cell or, for a container, in a cell of any
    /// column that the container holds.
    bool typed(int record, const Resolved& entry) const {
        if (entry.column->value != Value::Container)
            return filled(record, entry.found);
        const QString inside = QString(entry.column->element) + '/';
        for (const Resolved& other : columns)
            if (other.column->value != Value::Container && other.column->value != Value::Place &&
                QString(other.column->element).startsWith(inside) && filled(record, other.found))
                return true;
        return false;
    }

    /// One column of a record; false when it leaves out a container.
    bool writeColumn(int record, const Resolved& entry, XmlNode element, const CodeName& rate,
                     const ReportRate& line) const {
        const Column& column = *entry.column;
        if (isSet(column.needs)) {
            // Without the cell it needs, an element is still written where the record holds its value: only what
            // stands for an empty cell is left out.
            if (!filled(record, entry.needs) && !typed(record, entry))
                return false;
            if (!entry.found && !column.look.optional && column.value != Value::Container)
                find(column.look); // ends the run, naming the column
        }
        XmlNode parent = element;
        for (std::size_t step = 0; step < entry.branches.size() && parent; ++step)
            parent = parent.child(entry.branches[step].constData());
        if (!parent)
            parent = element;
        const XmlName name = entry.name.constData();
        if (column.value == Value::Place)
            places->write(run, section, record, parent.addChild(name));
        else if (column.value == Value::Container && column.when == When::NonEmpty && !filled(record, entry.found) &&
                 !filled(record, entry.also) && !typed(record, entry))
            return false;
        else if (column.value == Value::RateCode || column.value == Value::RateUnit)
            writeRate(record, entry, parent.addChild(name), rate, line);
        else if (column.value == Value::PlaceAreas)
            writePlaceAreas(run, text(record, entry.found), text(record, entry.also), entry.found, parent, name);
        else
            writeCell(run, parent, name, checked(record, entry), column.value, column.when, entry.found);
        return true;
    }

    void writeRate(int record, const Resolved& entry, XmlNode written, const CodeName& rate,
                   const ReportRate& line) const {
        const bool own = !rate.paired() && !rate.nameOrText().isEmpty();
        if (entry.column->value == Value::RateCode) {
            if (const QString code = own ? text(record, entry.found) : line.codeLine; !code.isEmpty())
                written.setText(code);
            return;
        }
        if (!own && !line.unitTypeId.isEmpty())
            written.setAttr("id", line.unitTypeId);
        written.setAttr("name", own ? text(record, entry.found) : line.unitName);
    }

    /// The cell's text, or what stands for an empty one; a number or a date that it does not hold is written as typed,
    /// and the run says so.
    QString checked(int record, const Resolved& entry) const {
        QString cell = entry.column->look.asTyped ? rawText(section, record, entry.found) : text(record, entry.found);
        if (cell.isEmpty() && entry.also.index >= 0)
            cell = text(record, entry.also);
        if (cell.isEmpty() && entry.column->fallback)
            cell = entry.column->fallback;
        if (entry.column->shown)
            cell = entry.column->shown(cell);
        const Value value = entry.column->value;
        if (value == Value::Decimal4 && !cell.isEmpty() && !TryStrToFloat(cell))
            run.AddError(Format("Таблица «%s», строка %d, столбец «%s»: «%s» не число; в XML записано как есть.",
                                section.caption(), record + 1,
                                entry.found.column ? columnCaption(*entry.found.column) : QString(), cell));
        if (value == Value::Date && !cell.isEmpty() && !parseDate(cell).isValid())
            run.AddError(Format("В таблице «%s» в строке %d столбца %d не дата: «%s».", section.caption(), record + 1,
                                entry.found.index + 1, cell));
        return value == Value::Date ? DateToXSD(cell) : cell;
    }
};

} // namespace

namespace {

QString documentRoot(const TObjXML& run) {
    return isProject(run) ? "/forestDevelopmentProject" : "/forestPlotDesignDocumentation";
}

const Source& takenSource(const TObjXML& run, std::span<const Source> sources) {
    for (const Source& source : sources.first(sources.size() - 1)) {
        const TComplexControl* control = run.control(documentRoot(run) + source.path);
        if (control && (!source.ticked || run.isTicked(control)) &&
            (!source.filled || (control->table() && control->table()->rowCount() > 0)))
            return source;
    }
    return sources.back();
}

} // namespace

QString sourcePath(const TObjXML& run, std::span<const Source> sources) {
    return documentRoot(run) + takenSource(run, sources).path;
}

std::optional<QString> sourceText(const TObjXML& run, std::span<const Source> sources) {
    const Source& source = takenSource(run, sources);
    const TComplexControl* control = run.control(documentRoot(run) + source.path);
    if (!control || !isSet(source.cell))
        return control ? std::optional(control->text()) : std::nullopt;
    const Table* table = control->table();
    const int column = table ? lookUp(*table, source.cell) : -1;
    return column < 0 ? std::nullopt : std::optional(table->text(0, column));
}

void writeRecords(TObjXML& run, const Section& section, const TableSpec& spec,
                  const std::function<void(int record, XmlNode row)>& finish, const std::vector<int>* only) {
    const Records records(run, section, spec);
    for (int at = 0; at < (only ? int(only->size()) : section.rowCount()); ++at) {
        const int record = only ? (*only)[at] : at;
        if (spec.streamed)
            run.partsDone(section.rows);
        const XmlNode element = section.rows.addChild(spec.row);
        records.write(record, element);
        if (finish)
            finish(record, element);
    }
}

void writeRows(TObjXML& run, const Section& section, std::span<const Column> columns, const char* row,
               std::span<const char* const> prefixes, const PlaceSpec& place, const Look& rate) {
    writeRecords(run, section, {{}, columns, row, prefixes, place, rate});
}

void noNumber(TObjXML& run, const QString& table, int row, const QString& column, const QString& text) {
    run.AddError(
        Format("Таблица «%s», строка %d, столбец «%s»: «%s» не число, в XML записан 0.", table, row + 1, column, text));
}

} // namespace kivo::forest
