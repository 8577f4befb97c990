#include "plan/forestry/printed_view/printed_view.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/forestry/xml_import/project_sections.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/print/context.h"
#include "plan/xml/forestry/fire_classes.h"
#include "plan/xml/forestry/plain_tables.h"
#include "platform/office/libre_office.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kivo::forest_print {
namespace {

const QString templateName = QStringLiteral("ПроверкаПОЛ.dot");

// The style by which the form's description writes the section at `path`, which tells its rows.
QString styleOf(const Document& form, const QString& path) {
    const XmlNode layout = FindNodeByName(form.description().Xde, "XMLDocument");
    if (!layout)
        return {};
    for (const XmlNode& node : layout.select(".//*[@Source]"))
        if (EqualText(node.attr("Source"), path))
            return node.attr("Style");
    return {};
}

struct Column {
    const TGridRecord* record;
    std::optional<forest::LocalPath> place;   ///< where its value lies in a row, as the writer and reader have it
    forest::Value form = forest::Value::Text; ///< in which the writer wrote it
    int occurrence = 0; ///< of its element in the row, where the writer writes one element twice (0 the first)
    std::optional<forest::LocalPath> forestry; ///< of a column of subforestries: their forestry, printed before it
};

// The place of the subforestry's forestry: beside the subforestry, in the same location.
forest::LocalPath forestryBeside(const forest::LocalPath& subforestry) {
    const QString& path = subforestry.text();
    const int slash = path.lastIndexOf('/');
    return forest::LocalPath(slash < 0 ? QString("forestry") : path.left(slash + 1) + "forestry");
}

// Whether a writer puts a subforestry at the place: its last step is one.
bool namesSubforestry(const forest::LocalPath& place) {
    const QString last = place.text().section('/', -1);
    return last.mid(last.indexOf(':') + 1) == QLatin1String(forest::partName(forest::Part::Subforestry));
}

// The columns of the grid that the table prints, each with its place in the section's rows.
std::vector<Column> printedColumns(const PrintRun& run, const TComplexControl& control, XmlNode section) {
    const bool objects = named(section, "locationObject") || named(section, "locationCapitalObject") ||
                         named(section, "locationNonCapitalObject");
    // The fire classes' writer runs a column table of its own, which alone says where the second fifth class of 4.1
    // and 4.2 lies and which columns a version has.
    const bool fireClasses = named(section, "characteristicFireClasses");
    // So do the objects from 4.6, whichever style writes them: a column that their rows leave out of the version is
    // not printed.
    const bool ownRows = fireClasses || (objects && run.newLayout());
    std::vector<forest::CellPlace> places;
    if (const Table* table = control.table())
        places = fireClasses ? forest::writerPlaces(*table, forest::fireClassColumns(run.newLayout()), {}, run.xmlVer)
                 : ownRows
                     ? forest::writerPlaces(*table, forest::locationObject.columns, forest::locationObject.prefixes,
                                            run.xmlVer)
                     : forest::cellPlaces(*table, control.XSDPath, styleOf(run.form, control.XSDPath), run.xmlVer);
    std::vector<Column> columns;
    for (const TGridRecord& record : control.XSDgr->columns()) {
        if (record.NoXML)
            continue;
        const auto place = std::ranges::find_if(
            places, [&](const forest::CellPlace& candidate) { return candidate.column == record.index; });
        if (ownRows && place == places.end())
            continue;
        Column& column = columns.emplace_back(&record);
        if (place != places.end()) {
            column.place = place->element;
            column.form = place->form;
            column.occurrence = static_cast<int>(std::count_if(places.begin(), place, [&](const auto& earlier) {
                return earlier.element.text() == place->element.text();
            }));
        }
        if (column.place && namesSubforestry(*column.place))
            column.forestry = forestryBeside(*column.place);
    }
    return columns;
}

int tableColumns(const std::vector<Column>& columns) {
    int count = 0;
    for (const Column& column : columns)
        count += column.forestry ? 2 : 1;
    return count;
}

// A location picked from a list, or one given as a nested table of its parts.
bool isLocation(const Column& column) {
    const TGridRecord& record = *column.record;
    return column.form == forest::Value::Location || column.form == forest::Value::Unwrapped ||
           record.type_ == TControlType::ctGrid ||
           (record.type_ == TControlType::ctButtonEdit &&
            (record.subtype == ColumnPicker::Grid || record.subtype == ColumnPicker::PopupGrid));
}

bool startsWithText(XmlNode element) {
    const pugi::xml_node first = element.raw().first_child();
    return first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata);
}

// The older layout writes a measure's total and annual volume as two flat elements ("sowing", "sowingAnnual") where
// the form has one column for each below the measure ("sowing/volume", "sowing/annualVolume").
std::optional<forest::LocalPath> flatVolumeElement(const forest::LocalPath& place) {
    const QStringList parts = place.text().split('/');
    if (parts.size() != 2)
        return {};
    if (parts.last() == "volume")
        return forest::LocalPath(parts.first());
    if (parts.last() == "annualVolume")
        return forest::LocalPath(parts.first() + "Annual");
    return {};
}

// The element of a column in a row; of a column whose element the row holds twice, its own occurrence.
XmlNode columnElement(XmlNode row, const Column& column) {
    if (column.occurrence == 0)
        return forest::cellElement(row, *column.place);
    const QByteArray name = column.place->text().toUtf8();
    int seen = 0;
    for (XmlNode child : row.children())
        if (forest::hasLocalName(child, name.constData()) && seen++ == column.occurrence)
            return child;
    return {};
}

QString GridCellText(XmlNode row, const Column& column) {
    if (!column.place)
        return {};
    XmlNode element = columnElement(row, column);
    if (!element)
        if (const std::optional<forest::LocalPath> flat = flatVolumeElement(*column.place))
            element = forest::cellElement(row, *flat);
    // The newer layout's sums and shares by fire class ("amount", "percent") hold the figures that a row holds in its
    // own "amount".
    if (const QString& path = column.place->text(); !element && path.startsWith("amount/"))
        element = forest::cellElement(row, forest::LocalPath(path.mid(int(std::strlen("amount/")))));
    if (!element)
        return {};
    if (element.hasAttr("name")) {
        // A reference of the older layout that holds a text of its own too (a special purpose) shows both.
        const QString name = referenceName(element),
                      own = startsWithText(element) ? element.text().trimmed() : QString();
        return own.isEmpty() || own == element.attr("name") ? name : name + '\n' + own;
    }
    if (startsWithText(element))
        return cellText(element, *column.record);
    if (element.firstChild() && isLocation(column))
        return LocationText(element);
    return {};
}

void FillGridRow(docx::Table& table, XmlNode row, int tableRow, const std::vector<Column>& columns) {
    int position = 0;
    for (const Column& column : columns) {
        if (column.forestry) {
            ++position;
            if (const XmlNode forestry = forest::cellElement(row, *column.forestry))
                table.cell(tableRow, position).setText(referenceName(forestry));
        }
        ++position;
        if (const QString text = GridCellText(row, column); !text.isEmpty())
            table.cell(tableRow, position).setText(text);
    }
}

// The group of infrastructure objects that a group element and the kind of object below it hold, as their writer
// groups them; null for any other pair.
const forest::ObjectGroup* objectGroupOf(XmlNode group, XmlNode kind) {
    for (const forest::ObjectGroup& candidate : forest::objectGroups())
        if (LocalName(group.name()) == LocalName(QString::fromUtf8(candidate.element)) &&
            LocalName(kind.name()) == LocalName(QString::fromUtf8(candidate.kind)))
            return &candidate;
    return nullptr;
}

// A row of a printed table: a row element of the section, and of an infrastructure object's place the object.
struct PrintedRow {
    XmlNode element;
    std::optional<QString> object; ///< the type that put the object into its group, and its name
};

// The rows of a table element of the newer layout: its own, each place of its infrastructure objects in their groups,
// or rows wrapped one level deeper.
void collectRows(XmlNode table, std::vector<PrintedRow>& rows) {
    for (XmlNode item : table.children()) {
        if (named(item, "row")) {
            rows.push_back({item});
            continue;
        }
        for (XmlNode kind : item.children())
            if (const forest::ObjectGroup* group = objectGroupOf(item, kind))
                for (XmlNode object : kind.children()) {
                    if (!named(object, "row"))
                        continue;
                    QString description, area;
                    // The object's own area, as the file gives it, goes with its name: the places' areas may not
                    // add up to it.
                    for (XmlNode part : object.children())
                        if (named(part, "areaObject") && !part.text().trimmed().isEmpty())
                            area = "\nплощадь объекта " + part.text().trimmed();
                    for (XmlNode part : object.children())
                        if (named(part, "object"))
                            description = QString::fromUtf8(group->type) + '\n' + referenceName(part) + area;
                        else if (named(part, "locationInfo"))
                            for (XmlNode place : part.children())
                                if (named(place, "row"))
                                    rows.push_back({place, description});
                }
    }
    if (rows.empty())
        for (XmlNode wrapper : table.children())
            for (XmlNode row : wrapper.children())
                if (named(row, "row"))
                    rows.push_back({row});
}

// The rows of a section: in the older layout its own "row" children, in the new one those of its "table" child.
struct Rows {
    std::vector<PrintedRow> rows;
    XmlNode table; ///< the new layout's table element
    XmlNode content;
};

Rows findRows(const PrintRun& run, XmlNode section) {
    Rows found;
    for (XmlNode child : section.children()) {
        if (!run.newLayout()) {
            if (named(child, "row"))
                found.rows.push_back({child});
        } else if (named(child, "table")) {
            found.table = child;
            collectRows(child, found.rows);
        } else if (named(child, "content")) {
            found.content = child;
        }
    }
    // A section of the newer layout written in the older one, its rows without a table element, is its table still.
    if (run.newLayout() && !found.table)
        for (XmlNode child : section.children())
            if (named(child, "row"))
                found.rows.push_back({child});
    return found;
}

// Whether a section holds a value that lies in none of its rows: the number that the older layout gives the table
// and the texts around it are none.
bool holdsValueBesideRows(XmlNode section) {
    for (const XmlAttribute& attribute : section.attributes())
        if (!attribute.name.startsWith("xmlns") && attribute.name != QLatin1String("number") &&
            !attribute.value.trimmed().isEmpty())
            return true;
    for (XmlNode child : section.children())
        if (!named(child, "content") && holdsValue(child))
            return true;
    return false;
}

// The first step of a place, without its prefix.
QString firstStep(const QString& path) {
    return LocalName(path.section('/', 0, 0));
}

// The values of an older row's elements that no column of the form takes (the land category of the average annual
// volumes), each as "caption: value", so that the paper still shows them under the table.
QStringList valuesBesideColumns(PrintRun& run, XmlNode row, const std::vector<Column>& columns) {
    QStringList taken;
    // The elements of the row that a column printed under another of their names ("position" for "location").
    std::vector<XmlNode> printed;
    for (const Column& column : columns) {
        if (column.place) {
            taken << firstStep(column.place->text());
            for (XmlNode cell = forest::cellElement(row, *column.place); cell && !(cell == row); cell = cell.parent())
                if (cell.parent() == row)
                    printed.push_back(cell);
            if (const std::optional<forest::LocalPath> flat = flatVolumeElement(*column.place))
                taken << firstStep(flat->text());
        }
        if (column.forestry)
            taken << firstStep(column.forestry->text());
    }
    QStringList values;
    for (XmlNode child : row.children()) {
        if (child.raw().type() != pugi::node_element || taken.contains(child.localName()) ||
            std::find(printed.begin(), printed.end(), child) != printed.end())
            continue;
        QString value = referenceName(child).trimmed();
        if (value.isEmpty())
            value = child.attr("id").trimmed();
        if (startsWithText(child) && child.text().trimmed() != value)
            value = value.isEmpty() ? child.text().trimmed() : value + ", " + child.text().trimmed();
        else if (value.isEmpty() && child.firstChild())
            value = locationLabel(child);
        if (!value.isEmpty())
            values << schemaCaptions(run).value(child.localName(), child.localName()) + ": " + value;
    }
    return values;
}

} // namespace

QString cellText(XmlNode element, const TGridRecord& column) {
    if (column.type_ == TControlType::ctDateEdit)
        return FormatXMLDate(element.text());
    // A picked classifier value, or a text typed into a picker column; a location of parts goes by LocationText().
    if (column.type_ == TControlType::ctButtonEdit)
        return CodeName(element.text()).nameOrText();
    return element.text();
}

docx::Table addViewTable(const docx::Bookmark& mark, int rows, int columns) {
    docx::Table table = mark.range().addTable(rows, columns);
    table.setBorders(true, true);
    table.setFont({.size = 8});
    table.setPadding(1, 1);
    return table;
}

void writeGap(PrintRun& run, const docx::Table& table) {
    const int end = table.range().end();
    run.word.range(end, end).insertAfter("\r\n\r\n");
}

QString sectionTitleOf(const Document& form, const TComplexControl& control) {
    // The tables of a use kind share its section, whose caption is the kind's heading above them already.
    if (!control.Caption.isEmpty())
        return control.Caption;
    if (const TGroupControl* group = form.GroupByIndex(control.GroupNumber); group && !group->Title.isEmpty())
        return group->Title;
    return control.currentpage;
}

void keepTogether(docx::Table& table, int headRows) {
    table.paragraphAbove().setFormat({.keepWithNext = true});
    for (int row = 1; row <= table.rowCount(); ++row) {
        table.keepRowTogether(row);
        if (row <= headRows)
            for (int column = 1; column <= table.cellCount(row); ++column)
                table.cell(row, column).setFormat({.keepWithNext = true});
    }
}

QString LocationText(XmlNode location) {
    QString text;
    for (XmlNode part : location.children()) {
        const QString name = LocalName(part.name());
        if (name == "forestry")
            text = referenceName(part);
        else if (name == "subforestry" || name == "tract")
            text += '\n' + referenceName(part);
        else if (name == "quarter")
            text += "\nкв. " + part.text();
        else if (name == "taxationUnit")
            text += "\nвыд. " + part.text();
        else if (name == "cuttingArea")
            text += "\nлесосека " + part.text();
    }
    return text;
}

QString referenceName(XmlNode reference) {
    const QString name = reference.attr("name"), description = reference.attr("description").simplified();
    if (description.isEmpty() || description == name.simplified())
        return name;
    return name.trimmed().isEmpty() ? description : name + " (" + description + ')';
}

bool PrintRun::newLayout() const {
    return xmlVer.compare(QLatin1String("4.6")) >= 0;
}

QString fileVersion(XmlNode root) {
    QString version;
    for (XmlNode info : root.children())
        if (named(info, "serviceInfo"))
            for (XmlNode child : info.children())
                if (named(child, "version")) {
                    version = child.text();
                    break;
                }
    return version;
}

QString FormatXMLDate(const QString& text) {
    const QString date = text.trimmed();
    if (date.size() >= 10 && date[4] == '-' && date[7] == '-')
        return date.mid(8, 2) + '.' + date.mid(5, 2) + '.' + date.left(4);
    return text;
}

bool named(XmlNode node, const char* name) {
    return forest::hasLocalName(node, name);
}

QString LocalName(const QString& name) {
    const int colon = name.indexOf(':');
    return colon < 0 ? name : name.mid(colon + 1);
}

void PrintGridTable(PrintRun& run, XmlNode section, const QString& formPath, const QString& bookmark) {
    const TComplexControl* control = run.form.ControlByXSDPath(formPath);
    if (!control || control->type_ != TControlType::ctGrid || !control->XSDgr)
        return;
    const Rows rows = findRows(run, section);
    const std::vector<Column> columns = printedColumns(run, *control, section);
    const int width = tableColumns(columns);
    const std::optional<docx::Bookmark> mark = run.word.findBookmark(bookmark);
    if (!mark)
        gxPrint(QString("Закладка не найдена (%1).").arg(bookmark));
    if (!mark)
        return;
    // Rows that hold none of the form's columns, or values without the rows that the form's table reads, are printed
    // from the file. An empty section is the form's table without rows.
    if (width == 0 || (rows.rows.empty() && !rows.table && holdsValueBesideRows(section))) {
        keepForPlainTable(run, section, PrintRun::FileSection::Why::OtherRows, sectionTitleOf(run.form, *control));
        return;
    }
    // The newer layout gives the areas by fire class of the whole plot, and their shares, beside the rows.
    std::vector<std::pair<XmlNode, QString>> totals;
    if (rows.table)
        for (XmlNode child : rows.table.children()) {
            if (named(child, "amount"))
                totals.emplace_back(child, "ВСЕГО:");
            else if (named(child, "percent"))
                totals.emplace_back(child, "Процент");
        }
    const int dataRows = static_cast<int>(rows.rows.size() + totals.size());
    docx::Table table = addViewTable(*mark, dataRows >= 1 ? dataRows + 2 : 3, width);
    int position = 0;
    for (const Column& column : columns) {
        if (column.forestry)
            table.cell(2, ++position).setText("Наименование лесничества");
        table.cell(2, ++position).setText(column.record->Caption);
    }
    table.setHeaderRows(2);
    int row = 0;
    for (const PrintedRow& printed : rows.rows) {
        FillGridRow(table, printed.element, ++row + 2, columns);
        if (printed.object)
            table.cell(row + 2, 1).setText(*printed.object);
    }
    for (const auto& [total, label] : totals) {
        FillGridRow(table, total, ++row + 2, columns);
        table.cell(row + 2, 1).setText(label);
    }
    fitColumnsToWords(table, 2, width);
    const QString title = titleOfTable(run, *control, rows.content);
    // The older layout files the number that the user gave the table.
    printTitleRow(run, table, title, width, !control->NumberTable.isEmpty(), section.attr("number").trimmed());
    QStringList beside;
    if (!run.newLayout())
        for (int index = 0; index < int(rows.rows.size()); ++index)
            for (const QString& value : valuesBesideColumns(run, rows.rows[size_t(index)].element, columns))
                beside << QString("Строка %1. %2").arg(index + 1).arg(value);
    if (beside.isEmpty()) {
        writeGap(run, table);
    } else {
        const int end = table.range().end();
        run.word.range(end, end).insertAfter("\r\n" + beside.join("\r\n") + "\r\n\r\n");
        run.messages
            << QString("Значения таблицы «%1», для которых в форме нет столбца, напечатаны под ней.").arg(title);
    }
    if (run.newLayout() ? bool(rows.content) : !rows.rows.empty())
        PrintTextAroundTable(run, table, title, section, rows.content);
}

namespace {

// The template's place of each section, by the path of local names of its element below the root. Elements that
// the formats renamed share their place; a section without a place is not printed.
const std::pair<const char*, const char*> sectionBookmarks[] = {
    {"general/info/listQuartersTaxationUnit", "ПереченьВыделов1"},
    {"general/info/distributionSpecialPurpose", "Распределение1"},
    {"general/info/averageTaxationRates", "ЛесныеВыдела1"},
    {"general/info/speciallyProtectedNaturalAreas", "ОсобоОхраняемые1"},
    {"general/info/contamination", "Загрязнения1"},
    {"general/info/rarePlantsAnimals", "РедкиеЖивотные1"},
    {"general/info/surveys", "Изыскания1"},
    {"general/info/encumbrances", "Обременения1"},
    {"general/objects/locationObject", "ОбъектыХарактеристика1"},
    {"general/objects/volumeCuttings", "ОбъектыОбъем1"},
    {"general/measures/characteristicFireClasses", "КлассыПожароопасности1"},
    {"general/measures/characteristicWaterObjects", "ВодныеОбъекты1"},
    {"general/measures/designedFirePrevention", "ПожарноеОбустройство1"},
    {"general/measures/fireEquipment", "ПожарнаяТехника1"},
    {"general/measures/prevention", "ЗащитаЛесов1"},
    {"general/measures/fociHarmfulOrganisms", "ВредныеОрганизмы1"},
    {"general/measures/damageDeath", "ГибельЛесов1"},
    {"general/measures/sanitaryRecreationalMeasures", "СанитарныеМероприятия1"},
    {"general/measures/zonesRadioactiveContamination", "МероприятияРадио1"},
    {"general/measures/listTaxationUnitRadioactiveZone", "ВыделаРадио1"},
    {"general/measures/areaNeedReforestation", "Лесовосстановление1"},
    {"general/measures/reforestationPlan", "ПлановыеОбъемы1"},
    {"general/measures/reforestationPlan/forLandCategory", "ПлановыеОбъемы1"},
    {"general/measures/reforestationPlan/averageAnnualVolumes", "ЕжегодныеОбъемы1"},
    {"general/measures/listReforestation", "ВыделаЛесовосстановление1"},
    {"general/measures/listForestCare", "ВыделаУход1"},
    {"general/measures/areaForestCare", "ВидыУходаЗаЛесами1"},
    {"general/measures/listProtection", "ОхранаПрироды1"},
    {"forestUse/woodHarvesting/volumeCuttingsWood", "ОбъемЗаготовкиДревесины1"},
    {"forestUse/woodHarvesting/locationCuttingsWood", "ВыделаЗаготовкиДревесины1"},
    {"forestUse/resinHarvesting/technologies", "ЖивицаТехнологии1"},
    {"forestUse/resinHarvesting/volumeResourceResin", "ЖивицаОбъемы1"},
    {"forestUse/resinHarvesting/locationResourceResin", "ЖивицаРасположение1"},
    {"forestUse/nonTimberResourcesHarvesting/technologies", "НедревесныеТехнологии1"},
    {"forestUse/nonTimberResourcesHarvesting/volumeResource", "НедревесныеОбъемы1"},
    {"forestUse/nonTimberResourcesHarvesting/locationResource", "НедревесныеРасположение1"},
    {"forestUse/foodForestrResourcesHarvesting/characteristics", "ПищевыеХарактеристики1"},
    {"forestUse/foodForestrResourcesHarvesting/technologies", "ПищевыеТехнологии1"},
    {"forestUse/foodForestrResourcesHarvesting/volumeResource", "ПищевыеОбъемы1"},
    {"forestUse/foodForestrResourcesHarvesting/locationResource", "ПищевыеРасположение1"},
    {"forestUse/hunting/locationObject", "ОхотаОбъекты1"},
    {"forestUse/hunting/volumeCuttings", "ОхотаОбъемы1"},
    {"forestUse/hunting/locationMeasure", "ОхотаМероприятия1"},
    {"forestUse/hunting/volumeMeasure", "ОхотаМероприятия1"},
    // The three places of agriculture begin with a Latin "C"; from 4.6 on its locations are written as
    // "volumeMeasure".
    {"forestUse/agriculture/technologies", "CХТехнологии1"},
    {"forestUse/agriculture/locationResource", "CХРасположение1"},
    {"forestUse/agriculture/volumeMeasure", "CХРасположение1"},
    {"forestUse/agriculture/volumeResource", "CХОбъемы1"},
    {"forestUse/fishing/characteristicsWork", "РыболовствоРаботы1"},
    {"forestUse/fishing/locationObject", "РыболовствоОбъекты1"},
    {"forestUse/researchActivities/characteristicsWork", "НаукаРаботы1"},
    {"forestUse/researchActivities/locationMeasure", "НаукаОбъемы1"},
    {"forestUse/researchActivities/volumeMeasure", "НаукаОбъемы1"},
    {"forestUse/recreation/treeRegister", "РекреацияВедомость1"},
    {"forestUse/recreation/locationCapitalObject", "РекреацияОкс1"},
    {"forestUse/recreation/locationNonCapitalObject", "РекреацияНеОкс1"},
    {"forestUse/recreation/volumeCuttings", "РекреацияОбъем1"},
    {"forestUse/forestPlantations/characteristicsWork", "ПлантацииРаботы1"},
    {"forestUse/forestPlantations/locationWork", "ПлантацииРасположение1"},
    {"forestUse/forestNurseries/characteristicsWork", "ПитомникиРаботы1"},
    {"forestUse/forestNurseries/locationWork", "ПитомникиРасположение1"},
    {"forestUse/plantGrowing/characteristicsWork", "РастенияРаботы1"},
    {"forestUse/plantGrowing/locationMeasure", "РастенияОбъемы1"},
    {"forestUse/plantGrowing/volumeMeasure", "РастенияОбъемы1"},
    {"forestUse/geology/characteristicsWork", "ГеологияРаботы1"},
    {"forestUse/geology/locationObject", "ГеологияОбъекты1"},
    {"forestUse/geology/volumeCuttings", "ГеологияОбъем1"},
    {"forestUse/geology/locationMeasure", "ГеологияРекультивация1"},
    {"forestUse/hydrology/characteristicsWork", "ГидроРаботы1"},
    {"forestUse/hydrology/locationObject", "ГидроОбъекты1"},
    {"forestUse/hydrology/volumeCuttings", "ГидроОбъемы1"},
    {"forestUse/linearObjects/characteristicsWork", "ЛинейкаХарактеристики1"},
    {"forestUse/linearObjects/locationObject", "ЛинейкаОбъекты1"},
    {"forestUse/linearObjects/volumeCuttings", "ЛинейкаОбъемы1"},
    {"forestUse/timberProcessing/characteristicsWork", "ЛесопереработкаХарактеристики1"},
    {"forestUse/timberProcessing/locationObject", "ЛесопереработкаОбъекты1"},
    {"forestUse/timberProcessing/volumeCuttings", "ЛесопереработкаОбъемы1"},
    {"forestUse/surveyWork/characteristicsWork", "ИзысканияОбъемы1"},
};

// The path of local names of an element below the root.
QString pathBelowRoot(const PrintRun& run, XmlNode element) {
    QStringList steps;
    for (XmlNode node = element; node && !(node == run.root); node = node.parent())
        steps.prepend(LocalName(node.name()));
    return steps.join('/');
}

const char* bookmarkOf(const QString& path) {
    for (const auto& [element, bookmark] : sectionBookmarks)
        if (path == QLatin1String(element))
            return bookmark;
    return nullptr;
}

void removeUseKind(PrintRun& run, const QStringList& captions, int index) {
    if (index >= captions.size())
        return;
    // A bookmark's name holds at most 40 letters, and "Водохранилища и гидротехнические сооружения" has 43.
    constexpr int bookmarkLength = 40;
    const QString name = QString(captions[index]).replace(' ', '_').left(bookmarkLength);
    if (const std::optional<docx::Bookmark> mark = run.word.findBookmark(name))
        run.word.section(mark->range().sectionNumber()).remove();
}

} // namespace

XmlNode writerNode(const PrintRun& run, XmlNode element) {
    XmlNode node = FindNodeByName(run.form.description().Xde, "XMLDocument");
    for (const QString& step : pathBelowRoot(run, element).split('/', Qt::SkipEmptyParts)) {
        XmlNode next;
        for (XmlNode child : node.children())
            if (child.name() == step) {
                next = child;
                break;
            }
        if (!next)
            return {};
        node = next;
    }
    return node;
}

void printSection(PrintRun& run, XmlNode element) {
    // What the form writes nothing of, and the numbers and contents that the tables carry, are no sections.
    if (named(element, "content") || named(element, "resources"))
        return;
    const XmlNode writer = writerNode(run, element);
    if (!writer) {
        keepForPlainTable(run, element);
        return;
    }
    // A node without a source of its own groups the sections below it (the older reforestation plan).
    if (!writer.hasAttr("Source")) {
        for (XmlNode part : element.children())
            printSection(run, part);
        return;
    }
    const char* bookmark = bookmarkOf(pathBelowRoot(run, element));
    const QString formPath = writer.attr("Source");
    const TComplexControl* control = run.form.ControlByXSDPath(formPath);
    if (!control) {
        keepForPlainTable(run, element);
        return;
    }
    if (!bookmark || !run.word.findBookmark(bookmark)) {
        keepForPlainTable(run, element, PrintRun::FileSection::Why::NoPlace, sectionTitleOf(run.form, *control));
        return;
    }
    if (control->type_ != TControlType::ctGrid) {
        // A text of the use kind, as its technologies, in a paragraph of its own: what a table after it puts before
        // itself goes into the next one.
        if (std::optional<docx::Bookmark> mark = run.word.findBookmark(bookmark))
            mark->setText(element.text() + "\r\n");
        return;
    }
    if (run.newLayout() && printGroupedTable(run, element, formPath, bookmark))
        return;
    PrintGridTable(run, element, formPath, bookmark);
}

void printTableSections(PrintRun& run, XmlNode group) {
    for (XmlNode section : group.children())
        printSection(run, section);
}

void PrintForestUse(PrintRun& run) {
    const TComplexControl* usage = run.form.ControlByXSDPath("/forestDevelopmentProject/usageType");
    if (!usage || !usage->oss)
        return;
    QStringList captions;
    for (const TSelectSection::Section& row : usage->oss->sections)
        captions << row.Title;
    bool any = false;
    for (XmlNode forestUse : run.root.children()) {
        if (!named(forestUse, "forestUse"))
            continue;
        any = true;
        for (int index = 0; index < static_cast<int>(std::size(forest::ForestUseKinds)); ++index) {
            if (const XmlNode kind = forest::childByLocalName(forestUse, forest::ForestUseKinds[index]))
                printTableSections(run, kind);
            else
                removeUseKind(run, captions, index);
        }
    }
    if (!any)
        for (int index = 0; index < static_cast<int>(std::size(forest::ForestUseKinds)); ++index)
            removeUseKind(run, captions, index);
}
namespace {

const QString earlierViewsFolder = QStringLiteral("Прежние печатные виды");

/// An earlier print of the same file goes into a sub-folder, as the export does with earlier packages, so that beside
/// the file lies only its latest print; nothing is deleted, and a file that cannot be moved stays and is written over.
void moveEarlierPrint(const QString& docx, QStringList& messages) {
    for (const QString& file : {docx, ChangeFileExt(docx, ".pdf")}) {
        if (!FileExists(file))
            continue;
        const QString folder = ExtractFilePath(file) + earlierViewsFolder + '/';
        QString target = folder + ExtractFileName(file);
        for (int number = 2; FileExists(target); ++number)
            target =
                folder + Format("%s (%d).%s", QFileInfo(file).completeBaseName(), number, QFileInfo(file).suffix());
        try {
            ForceDirectories(folder);
        } catch (const std::exception&) {
            return;
        }
        if (QFile::rename(file, target))
            messages << Format("Прежний файл %s перенесен в папку «%s».", ExtractFileName(file), earlierViewsFolder);
    }
}

void step(TgxProgress* progress, const QString& text) {
    if (progress)
        progress->Next(text);
}

} // namespace

PrintedView writeDocx(const QString& xmlFile, const Document& form, const QString& templateFile,
                      TgxProgress* progress) {
    step(progress, "Чтение файла " + ExtractFileName(xmlFile));
    XmlDocument file;
    try {
        file = XmlDocument::load(xmlFile);
    } catch (const EgxException& error) {
        // A refusal of the reader names the file itself.
        if (error.message().contains(xmlFile))
            throw EgxCommonException(error.message());
        throw EgxCommonException("Файл " + ExtractFileName(xmlFile) + " не прочитан: " + error.message());
    }
    if (!forest::isForestRoot(file.root(), "forestDevelopmentProject"))
        throw EgxCommonException("Выбранный xml - не проект освоения лесов.");
    if (!FileExists(templateFile))
        throw EgxCommonException("Не найден шаблон печатного вида " + templateFile + ".");
    // The print lies beside the file, whose pictures are named from its folder.
    const QString folder = ExtractFilePath(resolvePath(xmlFile));
    step(progress, "Заполнение таблиц");
    PrintRun run{.root = file.root(),
                 .form = form,
                 .workFolder = folder,
                 .xmlVer = fileVersion(file.root()),
                 .word = docx::Document::load(templateFile)};
    printBlocks(run);
    printFileSections(run);
    printRemainingValues(run);
    step(progress, "Сохранение документа");
    PrintedView result;
    result.docx = folder + QFileInfo(xmlFile).completeBaseName() + ".docx";
    moveEarlierPrint(result.docx, run.messages);
    run.word.save(result.docx);
    result.messages = run.messages;
    return result;
}

PrintedView MakePol(const QString& xmlFile, const Document& form, const QString& templateFile, TgxProgress* progress) {
    PrintedView result = writeDocx(xmlFile, form, templateFile, progress);
    if (office::findOffice().isEmpty()) {
        result.messages << "LibreOffice не найден: номера страниц оглавления не обновлены, PDF не создан.";
        return result;
    }
    try {
        step(progress, "Обновление оглавления");
        office::refreshIndexes(result.docx);
        step(progress, "Сохранение в формате PDF");
        const QString pdf = ChangeFileExt(result.docx, ".pdf");
        office::exportPdf(result.docx, pdf);
        result.pdf = pdf;
    } catch (const EgxException& error) {
        result.messages << error.message();
    }
    return result;
}

void showPrintedView(Document& form, Ui& ui) {
    const QString file = ui.openFile("Показать XML в печатном виде", form.workFolder(), "Файлы (*.xml)");
    if (file.isEmpty())
        return;
    TObjPrint engine(form, ui);
    try {
        TgxProgress progress(ui);
        progress.Open("Чтение файла", {}, ExtractFileName(file), "Показать XML в печатном виде", 5);
        const PrintedView view = MakePol(file, form, engine.templatePath(templateName), &progress);
        progress.Close();
        if (!view.messages.isEmpty())
            ui.Note(view.messages.join('\n'));
        ui.openDocument(view.docx);
    } catch (const EgxCommonException& error) {
        ui.Note(error.message());
    }
}

} // namespace kivo::forest_print
