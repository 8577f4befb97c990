#include "plan/xml/forestry/table_writer.h"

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

int GridColumnIndexExact(const Table& table, const QString& part) {
    return table.columnIndex(table.owner().XSDPath + '/' + part);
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

XmlNode writeValue(TObjXML& run, XmlNode parent, const XmlName& element, const QString& text, Value value, When when,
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

void writeRecordPlaces(const TObjXML& run, const QString& locationText, const QString& prefix, XmlNode outNode) {
    const LocationForm form{.prefix = "ns0:", .forestry = ForestryFrom::Subforestry, .writesCuttingArea = false};
    // A text whose first record names no more than the subforestry holds no location.
    if (!locationText.section(';', 0, 0).contains('#'))
        return;
    for (Place& place : ForestLocation::fromCell(locationText).places) {
        if (!place.subforestry.contains('='))
            continue;
        if (!place.tract.contains('='))
            place.tract.clear();
        place.cuttingArea.clear();
        writePlace(run.document, form, place, outNode.addChild(prefix + "row").addChild(prefix + "location"));
    }
}

void writeTable(TObjXML& run, XmlNode node, XmlNode out, const TableSpec& spec) {
    const Section section = openSection(run, node, out, spec.entry);
    if (!section.stopped)
        writeRows(run, section, spec.columns, spec.row, spec.prefixes, spec.place, spec.rate);
}

namespace {

/// The location columns of a table's Place column, found once.
struct PlaceColumns {
    Found parts[std::size_t(Part::CadastralNumber) + 1];
    Found outside, noSubforestry;
    LocationForm form;
    std::optional<QString> header;

    PlaceColumns(const TObjXML& run, const Section& section, const PlaceSpec& spec) {
        for (const Part part : {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit})
            parts[std::size_t(part)] = findColumn(run, section, partName(part));
        for (const Part part : {Part::CuttingArea, Part::CadastralNumber})
            parts[std::size_t(part)] = findColumn(run, section, maybe(partName(part)));
        // A flag in the table's first column is none: that column numbers the rows.
        if (const Found flag = findColumn(run, section, maybe("noForest")); flag.index >= 1)
            outside = flag;
        if (spec.noSubforestry)
            noSubforestry = findColumn(run, section, spec.noSubforestry);
        form.prefix = locationPrefix(run.document, section.path);
        form.forestry = spec.forestry;
        form.cuttingArea = spec.cuttingArea;
        form.cuttingAreaWhen = spec.cuttingAreaWhen;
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
        place.forestry = header;
        for (const Part part : cellParts())
            place[part] = cellText(section, row, parts[std::size_t(part)]);
        place.cadastralNumber = cellText(section, row, parts[std::size_t(Part::CadastralNumber)]);
        writePlace(run.document, form, place, location);
    }
};

} // namespace

void writeRows(TObjXML& run, const Section& section, std::span<const Column> columns, const char* row,
               std::span<const char* const> prefixes, const PlaceSpec& place, const Look& rate) {
    const QString version = formatVersion(run);
    struct Resolved {
        const Column* column;
        QStringList steps;                ///< containers, then the element
        QByteArray name;                  ///< the element, as the tree spells names
        std::vector<QByteArray> branches; ///< the containers, as the tree spells names
        QString container;                ///< their path
        Found found, also, needs;
    };
    std::vector<Resolved> resolved;
    std::optional<PlaceColumns> places;
    for (const Column& column : columns) {
        if (!column.versions.admits(version))
            continue;
        Resolved& entry =
            resolved.emplace_back(Resolved{&column, QString(column.element).split('/'), {}, {}, {}, {}, {}, {}});
        entry.name = entry.steps.last().toUtf8();
        for (qsizetype step = 0; step + 1 < entry.steps.size(); ++step)
            entry.branches.push_back(entry.steps[step].toUtf8());
        entry.container = entry.steps.mid(0, entry.steps.size() - 1).join('/');
        if (column.value == Value::Place)
            places.emplace(run, section, place);
        else if (column.value != Value::Container || column.when == When::NonEmpty) {
            // A column that another cell opens is needed only where that cell is filled.
            Look look = column.look;
            look.optional = look.optional || (column.needs.part && *column.needs.part);
            entry.found = findColumn(run, section, look, prefixes);
        }
        if (column.also.part && *column.also.part)
            entry.also = findColumn(run, section, column.also, prefixes);
        if (column.needs.part && *column.needs.part)
            entry.needs = findColumn(run, section, column.needs, prefixes);
    }

    const Found rateCell = rate.part && *rate.part ? findColumn(run, section, rate, prefixes) : Found();
    const ReportRates* rates = rateCell ? &reportRates(run) : nullptr;

    for (int record = 0; record < section.rowCount(); ++record) {
        const XmlNode element = section.rows.addChild(row);
        // The line of the row's rate: from the classifier for a rate with a code, from the row's own cells for one
        // typed by name, none without a rate.
        const QString rateText = rates ? cellText(section, record, rateCell) : QString();
        const bool rateCoded = rateText.contains('=');
        const ReportRate line = rateCoded ? rates->FindReportRate(KlassPart(rateText, 1)) : ReportRate();
        QStringList closed; ///< containers that their cells left out
        for (const auto& [column, steps, name, branches, container, found, also, needs] : resolved) {
            if (column->look.optional && !found && column->value != Value::Container)
                continue;
            if (!closed.isEmpty() && closed.contains(container))
                continue;
            if (column->needs.part && *column->needs.part) {
                if (cellText(section, record, needs).isEmpty()) {
                    closed << QString(column->element);
                    continue;
                }
                if (!found && !column->look.optional && column->value != Value::Container)
                    findColumn(run, section, column->look, prefixes); // ends the run, naming the column
            }
            XmlNode parent = element;
            for (std::size_t step = 0; step < branches.size() && parent; ++step)
                parent = parent.child(branches[step].constData());
            if (!parent)
                parent = element;
            if (column->value == Value::Place) {
                places->write(run, section, record, parent.addChild(name.constData()));
                continue;
            }
            if (column->value == Value::Container && column->when == When::NonEmpty &&
                cellText(section, record, found).isEmpty() && cellText(section, record, also).isEmpty()) {
                closed << QString(column->element);
                continue;
            }
            if (column->value == Value::RateCode || column->value == Value::RateUnit) {
                const bool own = !rateText.isEmpty() && !rateCoded;
                const XmlNode written = parent.addChild(name.constData());
                if (column->value == Value::RateCode) {
                    if (const QString code = own ? cellText(section, record, found) : line.codeLine; !code.isEmpty())
                        written.setText(code);
                    continue;
                }
                if (!own && !line.unitTypeId.isEmpty())
                    written.setAttr("id", line.unitTypeId);
                written.setAttr("name", own ? cellText(section, record, found) : line.unitName);
                continue;
            }
            QString text = cellText(section, record, found);
            if (text.isEmpty() && also.index >= 0)
                text = cellText(section, record, also);
            if (text.isEmpty() && column->fallback)
                text = column->fallback;
            if (column->value == Value::Decimal4 && !text.isEmpty() && !TryStrToFloat(text))
                run.AddError(Format("Таблица «%s», строка %d, столбец «%s»: «%s» не число; в XML записано как есть.",
                                    section.caption(), record + 1,
                                    found.column ? columnCaption(*found.column) : QString(), text));
            writeValue(run, parent, name.constData(), text, column->value, column->when, found);
        }
    }
}

void noNumber(TObjXML& run, const QString& table, int row, const QString& column, const QString& text) {
    run.AddError(
        Format("Таблица «%s», строка %d, столбец «%s»: «%s» не число, в XML записан 0.", table, row + 1, column, text));
}

} // namespace kivo::forest
