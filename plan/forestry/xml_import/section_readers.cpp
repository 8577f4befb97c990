#include "plan/forestry/xml_import/section_readers.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/xml/forestry/plain_tables.h"

#include <QDate>
#include <QHash>
#include <QVarLengthArray>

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
};

/// Other names of one element: a location given as text is called "position" in a project from 4.4 on, and a term of
/// use is written by a declaration's names too.
constexpr std::pair<const char*, const char*> otherNames[] = {
    {"location", "position"},   {"unlimited", "perpetual"}, {"years", "amountYears"},
    {"months", "amountMonths"}, {"days", "amountDays"},     {"perpetual", "unlimited"},
    {"amountYears", "years"},   {"amountMonths", "months"}, {"amountDays", "days"},
};

/// What a writer's value form wrote back into the text of a cell; `nested` reads the forms that nest.
QString cellValue(const NestedCell* nested, Value form, XmlNode element) {
    switch (form) {
    case Value::Location:
    case Value::Unwrapped:
        return nested->text(element);
    case Value::Nested:
    case Value::Container:
        return {};
    default:
        return elementValue(element);
    }
}

} // namespace

XmlNode cellElement(XmlNode row, const LocalPath& path) {
    if (const XmlNode cell = path.find(row))
        return cell;
    const QString own = path.text().mid(path.text().indexOf(':') + 1);
    for (const auto& [name, other] : otherNames)
        if (own == QLatin1String(name))
            return childByLocalName(row, other);
    return {};
}

std::vector<CellPlace> cellPlaces(const Table& table, const QString& sectionPath, const QString& style,
                                  const QString& version) {
    std::vector<CellPlace> places;
    const auto flat =
        std::ranges::find_if(flatStyles, [&](const FlatStyle& candidate) { return EqualText(style, candidate.style); });
    if (!style.isEmpty() && flat != std::end(flatStyles)) {
        // The columns of the version, each looked up once for the section. An element that two columns write (a
        // version's two forms of one value) is read by the first that the version admits.
        for (const Column& column : flat->spec->columns) {
            if (column.value == Value::Container || !column.versions.admits(version))
                continue;
            if (const int index = lookUp(table, column.look, flat->spec->prefixes); index >= 0)
                places.push_back({index, LocalPath(elementPath(column.element)), column.value});
        }
        return places;
    }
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

const char* localNameOf(XmlNode element) {
    const char* own = element.raw().name();
    // Names are short: a loop finds the prefix's end sooner than a call would.
    for (const char* at = own; *at; ++at)
        if (*at == ':')
            return at + 1;
    return own;
}

bool sameName(const char* own, const char* name) {
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (; *own && *name; ++own, ++name)
        if (upper(static_cast<unsigned char>(*own)) != upper(static_cast<unsigned char>(*name)))
            return false;
    return *own == *name;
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

void markRead(XmlNode element, bool below) {
    if (!currentMarks || !element)
        return;
    currentMarks->read_.insert(element.raw().internal_object());
    if (below)
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
            markRead(child, true);
}

QString textOf(XmlNode element) {
    markRead(element);
    return element.text();
}

QString attrOf(XmlNode element, const char* name) {
    markRead(element);
    return element.attr(QString::fromUtf8(name));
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
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

QString elementValue(XmlNode element) {
    markRead(element);
    const pugi::xml_attribute id = element.raw().attribute("id"), name = element.raw().attribute("name");
    if (id && name)
        return idEqualsName(id.value(), name.value());
    QString text = textOf(element);
    return name && text.isEmpty() ? QString::fromUtf8(name.value()) : text;
}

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

bool readField(ImportContext& context, TComplexControl& control, XmlNode element, const std::optional<QString>& given) {
    if (hasElementChildren(element)) {
        // A classifier field may keep its id and name as children.
        const XmlNode id = childByLocalName(element, "id");
        const XmlNode name = childByLocalName(element, "name");
        if (id && name && !hasElementChildren(id) && !hasElementChildren(name)) {
            control.setText(textOf(id) + '=' + textOf(name));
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
    };
    std::vector<GridColumn> columns;
    for (CellPlace& place : cellPlaces(*table, control.XSDPath, {}, context.ImportVersion))
        columns.push_back({place.column, std::move(place.element), {}});
    const bool single = std::ranges::none_of(columns, [&](const GridColumn& column) {
        return table->column(column.column).XSDPath.startsWith(control.XSDPath + "/row/", Qt::CaseInsensitive);
    });
    PickedValues picked;
    std::vector<Row> read;
    for (const XmlNode& row : single ? std::vector{element} : rowsOf(element, "row")) {
        Row cells(table->columnCount());
        bool any = false;
        for (auto& [column, part, nested] : columns) {
            const XmlNode cell = cellElement(row, part);
            if (!cell)
                continue;
            any = true;
            if (hasElementChildren(cell) && !cell.hasAttr("id")) {
                if (!nested)
                    nested.emplace(table->column(column));
                cells[column] = nested->text(cell);
            } else if (single && table->column(column).type_ == ctDateEdit) {
                cells[column] = DateToStr(parseDate(textOf(cell)));
            } else {
                cells[column] = picked.of(table->column(column), elementValue(cell));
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

bool readChoice(TComplexControl& control, XmlNode element) {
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
    if (found == std::end(flatStyles))
        return false;
    filled = false;
    Table* table = control.table();
    if (!table)
        return true;
    const TableSpec& spec = *found->spec;
    // Objects may come grouped into existing and projected ones, in a forest use as in the general part.
    if (&spec == &locationObject) {
        const XmlNode container = rowContainer(element);
        if (childByLocalName(container, "existingObjects") || childByLocalName(container, "projectedObjects")) {
            filled = ReadLocationObject(context, control, element);
            return true;
        }
    }
    struct Reading {
        LocalPath element;
        int column;
        Value form;
        std::optional<NestedCell> nested;
    };
    std::vector<Reading> readings;
    for (CellPlace& place : cellPlaces(*table, control.XSDPath, style, context.ImportVersion)) {
        Reading& reading = readings.emplace_back(std::move(place.element), place.column, place.form);
        if (place.form == Value::Location || place.form == Value::Unwrapped)
            reading.nested.emplace(table->column(place.column));
    }
    std::vector<Row> read;
    for (const XmlNode& row : rowsOf(element, QString::fromUtf8(spec.row))) {
        Row cells(table->columnCount());
        for (const Reading& reading : readings) {
            const XmlNode cell = cellElement(row, reading.element);
            if (cell && cells[reading.column].isNothing())
                cells[reading.column] = cellValue(reading.nested ? &*reading.nested : nullptr, reading.form, cell);
        }
        read.push_back(std::move(cells));
    }
    if (read.empty())
        return true;
    table->setRows(std::move(read));
    filled = true;
    return true;
}

QString nestedCellText(const TGridRecord& column, XmlNode element) {
    return NestedCell(column).text(element);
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
        placed_.push_back({LocalPath(steps.join('/')), steps.front().toUtf8(), steps.size() == 1,
                           EqualText(child.attr("ControlType"), "ctDateEdit")});
    }
}

QString NestedCell::text(XmlNode element) const {
    if (!described_)
        return {};
    // The rows that the writer wrote, or the element itself when the writer lifted its one row into it.
    XmlNode first = element.firstChild();
    while (first && !hasLocalName(first, "row"))
        first = first.nextSibling();
    const bool lifted = !first;
    static const QString numberSign = QString::fromUtf8("№");
    // Written as a nested list: "#" between the values of a row, ";" after it; a row of empty values is left out.
    QString text;
    for (XmlNode row = lifted ? element : first; row; row = lifted ? XmlNode() : row.nextSibling()) {
        if (!lifted && !hasLocalName(row, "row"))
            continue;
        const int start = int(text.size());
        bool any = false;
        for (size_t at = 0; at < placed_.size(); ++at) {
            const Placed& placed = placed_[at];
            const XmlNode cell = lifted && placed.isSingle ? childByLocalName(row, placed.single.constData())
                                                           : placed.belowRow.find(row);
            QString value = cell ? elementValue(cell) : QString();
            if (placed.date && !value.isEmpty())
                value = DateToStr(parseDate(value));
            // A ";" or "#" inside a field would split or shift the nested record.
            value.replace(';', ',').replace('#', numberSign);
            any = any || !value.isEmpty();
            if (at > 0)
                text += '#';
            text += value;
        }
        if (any)
            text += ';';
        else
            text.truncate(start);
    }
    return text.isEmpty() ? QString() : text;
}

} // namespace kivo::forest
