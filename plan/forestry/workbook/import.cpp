#include "plan/forestry/workbook/import.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "framework/core/xml.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/forestry/session/session.h"
#include "plan/forestry/workbook/sheets.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace kivo::forest {
namespace {

QString cellText(const xlsx::Sheet& sheet, int row, int column) {
    return Trim(sheet.text(row, column));
}

bool isSkip(const QString& text) {
    return text.isEmpty() || text == "-";
}

const xlsx::Sheet* sheetNamed(const xlsx::Workbook& book, const QString& name) {
    for (int i = 1; i <= book.sheetCount(); ++i)
        if (book.sheet(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return &book.sheet(i);
    return nullptr;
}

/// One sheet being read into rows aside from the document.
class SheetReader {
public:
    SheetReader(ImportSession& session, const xlsx::Sheet& sheet, const Table& table, QString tablePath)
        : session_(session), sheet_(sheet), table_(table), tablePath_(std::move(tablePath)) {}

    int columnOf(const Target& target) const {
        if (target.path)
            return table_.columnIndex(tablePath_ + "/row/" + QString::fromUtf8(target.path));
        return target.position < table_.columnCount() ? target.position : -1;
    }

    /// The text of a cell; in a merged block that of its first row.
    QString read(int row, int column, bool merged) {
        if (const xlsx::Range* range = merged ? sheet_.mergeAt(row, column) : nullptr)
            row = range->top;
        const xlsx::Cell* cell = sheet_.find(row, column);
        if (cell && cell->value.isEmpty() && !cell->formula.isEmpty())
            session_.AddImportError(Format("%s. Строка %d колонка %d: формула без значения (=%s), которую не удалось "
                                           "вычислить; ячейка считается пустой",
                                           sheet_.name(), row, column, cell->formula));
        return cellText(sheet_, row, column);
    }

    /// Whether none of the columns holds anything, also through a merged block.
    bool blank(int row, const std::vector<int>& columns) const {
        if (sheet_.merges().empty() && (row > sheet_.lastRow() || sheet_.rows()[size_t(row - 1)].cells.empty()))
            return true;
        return std::ranges::all_of(columns, [&](int column) {
            const xlsx::Range* range = sheet_.mergeAt(row, column);
            return cellText(sheet_, range ? range->top : row, column).isEmpty();
        });
    }

    QString lookUp(const char* classifier, const QString& text, int row, int column, bool exact = true,
                   const QString& attribute = {}) {
        const QString value = session_.GetClassifierValue(classifier, text, attribute, {}, exact);
        if (value.isEmpty() && !text.isEmpty())
            session_.AddImportError(Format("%s. Строка %d колонка %d: значения (%s) нет в справочнике \"%s\"",
                                           sheet_.name(), row, column, text, classifier));
        return value;
    }

    QString species(const QString& text, int row, int column) {
        QString value = session_.GetClassifierValue("tree", text, "abbreviation");
        if (value.isEmpty())
            value = lookUp("tree", text, row, column);
        return value;
    }

    void notNumeric(int row, int column, const QString& text) {
        session_.AddImportError(
            Format("%s. Строка %d колонка %d нечисловое значение (%s)", sheet_.name(), row, column, text));
    }

    /// The numbers of these columns are areas, volumes and amounts: none is negative, and none comes near the
    /// largest a double holds.
    bool possible(double number, int row, int column, const QString& text) {
        constexpr double largest = 1e15;
        if (number >= 0 && number < largest)
            return true;
        session_.AddImportError(
            Format("%s. Строка %d колонка %d невозможное значение (%s)", sheet_.name(), row, column, text));
        return false;
    }

    void apply(const ColumnRule& rule, int row, int column, Row& cells) {
        const int target = columnOf(rule.target);
        if (target < 0)
            return;
        const QString text = read(row, column, rule.merged);
        const bool skip = isSkip(text);
        if (rule.convert == Convert::Tree || rule.convert == Convert::SpeciesOfUnit) {
            if (!skip)
                putSpecies(rule, row, column, text, target, cells);
        } else if (rule.convert == Convert::UnitLocation) {
            putUnitLocation(rule, row, column, text, target, cells);
        } else if (std::optional<Cell> value = converted(rule, row, column, text, skip)) {
            cells[size_t(target)] = std::move(*value);
        }
    }

private:
    /// The cell of a conversion that gives one value; nothing where the cell stays as it was. One case a conversion
    /// of the sheets' rules, so that all of them read in one place.
    std::optional<Cell> converted(const ColumnRule& rule, int row, int column, const QString& text, bool skip) {
        // These conversions take the rule's own value for a skipped cell, or leave the cell without one.
        const auto orSkip = [&](auto make) -> std::optional<Cell> {
            if (!skip)
                return Cell(make());
            if (rule.skipValue)
                return Cell(QString::fromUtf8(rule.skipValue));
            return std::nullopt;
        };
        switch (rule.convert) {
        case Convert::Text:
            return Cell(text);
        case Convert::OneLineText:
            return Cell(QString(text).replace("\r\n", " ").replace('\n', ' '));
        case Convert::TextOrSkip:
            return orSkip([&] { return text; });
        case Convert::Number:
        case Convert::RoundedNumber:
            return skip ? std::nullopt : numberCell(rule, row, column, text);
        case Convert::QuietNumber:
            return TryStrToFloat(text) ? std::optional<Cell>(Cell(text)) : std::nullopt;
        case Convert::Classifier:
            return Cell(lookUp(rule.classifier, text, row, column));
        case Convert::ClassifierOrSkip:
            return orSkip([&] { return lookUp(rule.classifier, text, row, column); });
        case Convert::Containing:
            return orSkip([&] { return lookUp(rule.classifier, text, row, column, false); });
        case Convert::ContainingElseText:
            return orSkip([&] {
                const QString value = session_.GetClassifierValue(rule.classifier, text, {}, {}, false);
                return value.isEmpty() ? text : value;
            });
        case Convert::Abbreviation:
            return orSkip([&] { return lookUp(rule.classifier, text, row, column, true, "abbreviation"); });
        case Convert::Capitalised:
            return orSkip([&] { return UCaseFirst(text); });
        case Convert::FormOfCutting:
            return orSkip([&] { return UCaseFirst(text) + " рубка"; });
        case Convert::ReportFormOfCutting:
            return orSkip([&] { return UCaseFirst(text.contains("рубка") ? text : text + " рубка"); });
        case Convert::CuttingType:
            return orSkip([&] {
                const QString wanted = CodeName(text).nameOrText();
                const QString value = session_.GetClassifierValue("typeCutting", wanted);
                return value.isEmpty() ? wanted : value;
            });
        case Convert::Measure:
        case Convert::ObjectMeasure:
            return Cell(measure(rule, row, column, text));
        case Convert::LandKind: {
            const std::optional<double> number = TryStrToFloat(text);
            return Cell(QString(number && *number != 0 ? "лесной" : "нелесной"));
        }
        case Convert::ProtectionCategory:
            if (EqualText(cellText(sheet_, row, 6), "Защитные леса"))
                return orSkip([&] { return lookUp(rule.classifier, text, row, column); });
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    /// A number as the sheet gives it, or rounded to hundredths; nothing, with the error told, for any other text.
    std::optional<Cell> numberCell(const ColumnRule& rule, int row, int column, const QString& text) {
        const std::optional<double> number = TryStrToFloat(text);
        if (!number) {
            notNumeric(row, column, text);
            return std::nullopt;
        }
        if (!possible(*number, row, column, text))
            return std::nullopt;
        return rule.convert == Convert::Number ? Cell(text) : Cell(roundDecimals(*number, 2));
    }

    /// A measure from its classifier; an object's measure of code "0" keeps only its name.
    QString measure(const ColumnRule& rule, int row, int column, const QString& text) {
        QString value = lookUp(rule.classifier, NormalizeUsageTypeName(text), row, column);
        if (value.isEmpty() && !text.isEmpty() && NormalizeUsageTypeName(text).isEmpty())
            session_.AddImportError(Format("%s. Строка %d колонка %d: значения (%s) нет в справочнике \"%s\"",
                                           sheet_.name(), row, column, text, rule.classifier));
        if (const CodeName measure(value);
            rule.convert == Convert::ObjectMeasure && measure.paired() && EqualText(measure.code(), "0"))
            value = measure.name();
        return value;
    }

    /// The species, and its group in the rule's second column.
    void putSpecies(const ColumnRule& rule, int row, int column, const QString& text, int target, Row& cells) {
        const QString value = species(text, row, column);
        cells[size_t(target)] = value;
        const int second = columnOf(rule.second);
        const QString group = GetSpeciesGroup(value);
        // A unit's group always follows its species; a cutting's farm only where the sheet gave none.
        if (second >= 0 && !group.isEmpty() &&
            (rule.convert == Convert::SpeciesOfUnit || isSkip(Trim(V2S(cells[size_t(second)])))))
            cells[size_t(second)] = group;
    }

    /// "subforestry, tract": the subforestry, and the tract in the rule's second column.
    void putUnitLocation(const ColumnRule& rule, int row, int column, const QString& text, int target, Row& cells) {
        const auto without = [](QString part, const char* word) {
            return Trim(part.remove(QString::fromUtf8(word), Qt::CaseInsensitive));
        };
        cells[size_t(target)] =
            lookUp("subforestry", without(textBefore(text, ","), "участковое лесничество"), row, column);
        if (const int second = columnOf(rule.second); second >= 0 && text.contains(','))
            cells[size_t(second)] = lookUp("tract", without(textAfter(text, ","), "урочище"), row, column);
    }

    ImportSession& session_;
    const xlsx::Sheet& sheet_;
    const Table& table_;
    QString tablePath_;
};

/// The units and the rate lines that the measures of a rate-based report are matched with.
struct RateLists {
    struct TunitType2 {
        QString id, name, abbr;
    };
    std::vector<TunitType2> units;
    QHash<QString, QString> unitTypeAbbr; ///< rate id to its unit as "id=name", first row of an id

    RateLists(const QString& folder, int reportKind) {
        const XmlDocument unitFile = XmlDocument::load(joinPath(folder, "unitType.xml"));
        for (XmlNode row : childrenNamed(unitFile.root(), "Row"))
            units.push_back({row.attr("id"), row.attr("name"), row.attr("abbreviation")});
        const XmlDocument rateFile = XmlDocument::load(joinPath(folder, "reportRate.xml"));
        for (XmlNode row : childrenNamed(rateFile.root(), "Row")) {
            if (!row.hasAttr("reportRateTypeId") || row.attr("reportRateTypeId") != QString::number(reportKind))
                continue;
            const QString unitId = row.attr("unitTypeId");
            const auto unit = std::ranges::find_if(units, [&](const TunitType2& u) { return EqualText(u.id, unitId); });
            if (!unitTypeAbbr.contains(row.attr("id")))
                unitTypeAbbr.insert(row.attr("id"),
                                    unit == units.end() ? QString() : CodeName::join(unitId, unit->name));
        }
    }

    QString unitByAbbreviation(const QString& abbreviation) const {
        const auto unit = std::ranges::find(units, abbreviation, &TunitType2::abbr);
        return unit == units.end() ? QString() : unit->id;
    }
};

} // namespace

QString workbookTemplatePath(const TStorage& description) {
    return joinPath(description.fSchemaPath, "Шаблоны/LDLoader.xlsx");
}

xlsx::Workbook templateFromText(const QString& text) {
    xlsx::Workbook book;
    xlsx::Sheet* sheet = nullptr;
    int number = 0;
    for (const QString& raw : splitLines(text)) {
        ++number;
        const QString line = Trim(raw);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            sheet = &book.addSheet(line.mid(1, line.size() - 2));
            continue;
        }
        const QStringList parts = line.split(' ');
        const std::optional<int> row = TryStrToInt(parts.value(0)), column = TryStrToInt(parts.value(1));
        if (!sheet || parts.size() < 3 || !row || !column || *row < 1 || *column < 1)
            throw EgxCommonException(Format("Строка %d образца книги не понята: %s", number, line));
        sheet->setValue(*row, *column, QStringList(parts.mid(2)).join(' '));
        sheet->format(xlsx::Range::cell(*row, *column), [](xlsx::Style& style) {
            style.bold = true;
            style.wrap = true;
            style.sides = xlsx::AllSides;
        });
    }
    return book;
}

QString CompareWithTemplate(const xlsx::Sheet& data, const xlsx::Workbook& pattern, const QString& sheetName) {
    const xlsx::Sheet* model = sheetNamed(pattern, sheetName);
    if (!model) {
        gxPrint("Лист \"" + sheetName + "\" не найден в эталоне.");
        return {};
    }
    gxPrint("Найдены. Сравниваем. \"" + sheetName + "\"");
    const KnownSheet known = layoutOfSheet(sheetName);
    if (!known || known.name->messageGroup == 0)
        return {};
    const int shift =
        known.layout->special == SheetSpecial::Coordinates && EqualText(cellText(data, 1, 1), "Номер лесосеки") ? 1 : 0;
    const bool spaced = known.name->messageGroup == 1;
    QString message;
    for (const HeaderRun& run : known.name->header)
        for (int column = run.first; column <= run.last; ++column) {
            const QString expected = cellText(*model, run.row, column);
            const QString found = cellText(data, run.row, column + shift);
            if (EqualText(expected, found))
                continue;
            message += message.isEmpty() ? "Лист \"" + sheetName + "\". Отличаются колонки " : spaced ? ", " : ",";
            message += spaced ? "(вместо \"" + expected + "\" найдена \"" + found + "\")"
                              : "(\"" + expected + "\" и \"" + found + "\")";
        }
    return message;
}

LastRow CheckEmptyRows(const xlsx::Sheet& sheet, const QString& sheetName, int lastRow, std::span<const int> columns) {
    const auto filled = [&](int row) {
        for (int column : columns)
            if (!cellText(sheet, row, column).isEmpty())
                return true;
        return false;
    };
    if (lastRow <= 1 || filled(lastRow))
        return {lastRow, {}};
    for (int row = lastRow - 1; row >= 1; --row)
        if (filled(row))
            return {row, Format("Лист \"%s\" не заполнены строки с %d по %d. Загружаем до строки %d.", sheetName,
                                row + 1, lastRow, row)};
    return {lastRow, {}};
}

QString subjectFilterOf(const Document& document) {
    for (const char* path : {"/forestDeclaration/header/subject", "/forestUsageReport/header/subject",
                             "/forestDevelopmentProject/general/subject"})
        if (const TComplexControl* subject = document.ControlByXSDPath(path)) {
            const CodeName picked(Trim(subject->text()));
            if (!picked.paired())
                return {};
            const QString& id = picked.code();
            return id.startsWith('0') ? id.mid(1) : id;
        }
    return {};
}

namespace {

/// The sheet columns that a layout reads; on a coordinates sheet numbered by area each stands one further right.
struct SheetColumns {
    SheetColumns(const SheetLayout& layout, const xlsx::Sheet& sheet, bool rates) {
        if (layout.special == SheetSpecial::Coordinates && EqualText(cellText(sheet, 1, 1), "Номер лесосеки"))
            shift = 1;
        std::set<int> columns = {1, 3};
        for (const ColumnRule& rule : layout.rules)
            if (of(rule) >= 1)
                columns.insert(of(rule));
        if (rates)
            columns.insert(9);
        read.assign(columns.begin(), columns.end());
    }
    int of(const ColumnRule& rule) const { return rule.sheetColumn + shift; }

    int shift = 0;
    std::vector<int> read;
};

/// The report rate of a sheet row of a rate-based report, by its line code and unit, with the line and the unit.
void putRate(ImportSession& session, const xlsx::Sheet& sheet, int row, const RateLists& rates, int reportKind,
             const SheetReader& reader, Row& cells) {
    QString code = cellText(sheet, row, 3);
    while (code.size() < 3)
        code.prepend('0');
    const QString unitText = cellText(sheet, row, 9);
    const QString unitId = unitText.isEmpty() ? QString() : rates.unitByAbbreviation(unitText);
    const QString rate = session.GetReportRate(QString::number(reportKind), code, unitId);
    const auto set = [&](const char* path, const QString& value) {
        if (const int at = reader.columnOf({path, -1}); at >= 0)
            cells[size_t(at)] = value;
    };
    set("reportRate", rate);
    set("codeLine", code);
    if (const CodeName coded(rate); coded.paired())
        set("unitType", rates.unitTypeAbbr.value(coded.code()));
    if (rate.isEmpty())
        session.AddImportError(Format("%s. Строка %d: нет строки отчёта с кодом %s", sheet.name(), row, code));
}

/// The rows that a sheet gives its table, and how many blank ones it passed over.
struct SheetRows {
    std::vector<Row> rows;
    int blankRows = 0;
};

SheetRows readRows(ImportSession& session, const xlsx::Sheet& sheet, const SheetLayout& layout, int lastRow,
                   const RateLists* rates, int reportKind, SheetReader& reader, int columnCount) {
    const SheetColumns columns(layout, sheet, rates != nullptr);
    SheetRows read;
    std::vector<Row>& rows = read.rows;
    bool afterBlank = false;
    for (int row = layout.firstRow; row <= lastRow; ++row) {
        if (layout.stop != StopAt::LastRow && cellText(sheet, row, 1).isEmpty())
            break;
        if (layout.stop == StopAt::EmptyFirstOrThird && cellText(sheet, row, 3).isEmpty())
            break;
        // A blank row between rows of data is no numbered record, and a sheet whose last value lies far below is so
        // read in the time of its data. In a table without numbers, the coordinates, an empty record parts two
        // objects: a run of blank rows keeps one.
        if (reader.blank(row, columns.read)) {
            if (!layout.numbered && !rows.empty() && !afterBlank)
                rows.emplace_back(size_t(columnCount), Variant::null());
            else
                ++read.blankRows;
            afterBlank = true;
            continue;
        }
        afterBlank = false;
        Row cells(size_t(columnCount), Variant::null());
        if (layout.numbered && !cells.empty())
            cells[0] = QString::number(rows.size() + 1);
        if (rates)
            putRate(session, sheet, row, *rates, reportKind, reader, cells);
        for (const ColumnRule& rule : layout.rules)
            if (const int column = columns.of(rule); column >= 1)
                reader.apply(rule, row, column, cells);
        rows.push_back(std::move(cells));
    }
    return read;
}

/// The declaration's forestry, from the sheet's fourth row.
void putDeclarationForestry(ImportSession& session, Document& document, const xlsx::Sheet& sheet) {
    TComplexControl* forestry = document.ControlByXSDPath("/forestDeclaration/header/forestry");
    if (!forestry)
        return;
    const QString text = cellText(sheet, 4, 1);
    const QString value = session.GetClassifierValue("forestry", text);
    if (!value.isEmpty())
        forestry->setText(value);
    else if (!text.isEmpty())
        session.AddImportError(
            Format("%s. Строка 4 колонка 1: лесничества (%s) нет в справочнике", sheet.name(), text));
}

} // namespace

void ImportExcelWorkbook(ImportSession& session, Document& document, const xlsx::Workbook& book, int number,
                         const xlsx::Workbook& pattern, Ui& ui) {
    const xlsx::Sheet& sheet = book.sheet(number);
    const QString name = sheet.name();
    session.setSubject(subjectFilterOf(document));
    const KnownSheet known = layoutOfSheet(name);
    if (!known) {
        ui.Note(Format("Не обрабатывается лист (%s).", name));
        return;
    }
    const SheetLayout& layout = *known.layout;

    QString tablePath = layout.table ? QString::fromUtf8(layout.table) : QString();
    const int reportKind = forestryOf(document.kind()).reportKind;
    std::optional<RateLists> rates;
    if (layout.special == SheetSpecial::ReportRates) {
        const ForestKind* kind = forestryOf(document.kind()).row;
        if (!kind || kind->workbookTable.isEmpty() || reportKind == 0)
            return;
        tablePath = kind->workbookTable;
        rates.emplace(classifierFolder(document.description()), reportKind);
    } else if (const QString difference = CompareWithTemplate(sheet, pattern, name); !difference.isEmpty()) {
        ui.Note(difference);
        return;
    }

    const std::optional<xlsx::Range> used = sheet.usedRange();
    const LastRow last =
        CheckEmptyRows(sheet, name, used ? used->bottom : 0, SheetColumns(layout, sheet, rates.has_value()).read);
    if (!last.message.isEmpty())
        ui.Note(last.message);

    Table* table = document.tableByXSDPath(tablePath);
    if (!table)
        return;
    SheetReader reader(session, sheet, *table, tablePath);
    SheetRows read =
        readRows(session, sheet, layout, last.row, rates ? &*rates : nullptr, reportKind, reader, table->columnCount());
    if (read.blankRows > 0)
        ui.Note(Format("Лист \"%s\": пропущено пустых строк между строками с данными: %d.", name, read.blankRows));

    // Read whole: only now does anything of the document change.
    if (layout.special == SheetSpecial::DeclarationForestry)
        putDeclarationForestry(session, document, sheet);
    table->setRows(std::move(read.rows));
}

} // namespace kivo::forest
