#include "plan/print/form_values.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/grid_text/grid_text.h"

#include <QRegularExpression>

namespace kivo {

namespace {

constexpr auto rowSeparator = "%%%";
constexpr int alternativeSources = 10;

/// A part of a ten-character date.
QString applyDateFunction(const QString& function, const QString& value) {
    struct Layout {
        const char* suffix;
        int day, month, year;
    };
    for (const Layout& layout : {Layout{"Of", 8, 5, 0}, Layout{"OfStr", 0, 3, 6}}) {
        const QString suffix = layout.suffix;
        if (function == "Day" + suffix)
            return value.mid(layout.day, 2);
        if (function == "Year" + suffix)
            return value.mid(layout.year, 4);
        if (CText(function, {"Day" + suffix, "Month" + suffix, "Year" + suffix})) {
            const QString month = genitiveMonth(StrToIntDef(value.mid(layout.month, 2), 0));
            return month.isEmpty() ? value : month;
        }
    }
    return value;
}

} // namespace

QString ClassifierValueText(const QString& value) {
    return CodeName(value).nameOrText();
}

QString snilsText(const QString& value) {
    if (value.isEmpty())
        return value;
    return value.mid(0, 3) + '-' + value.mid(3, 3) + '-' + value.mid(6, 3) + ' ' + value.mid(9, 2);
}

QString genitiveMonth(int month) {
    static const QStringList names = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                      "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    return names.value(month - 1);
}

QString dateText(const QString& text) {
    static const QRegularExpression start(R"(^\s*(\d{1,2}\.\d{1,2}\.\d{4}|\d{4}-\d\d-\d\d))");
    const QDate date = parseDate(start.match(text).captured(1));
    return date == fromDayNumber(0).date() ? QString() : DateToStr(date);
}

QString FormatFourDecimals(double value) {
    const QString text = cutDecimals(FloatToStr(roundDecimals(value, 4)), 4);
    return StrToFloatDef(text, 1) == 0 ? QString() : text;
}

QString symbolFontFormula(QString formula) {
    return formula.replace('v', QChar(0xD6)).replace('?', 'D').replace('P', 'R');
}

QString comboText(const Document& form, const QString& path) {
    using enum TControlType;
    const TComplexControl* control = form.ControlByXSDPath(path);
    if (!control)
        return {};
    const TControlType type = control->type_;
    return type == ctComboBox || type == ctTextEdit || type == ctChoice || type == ctCheckText ? control->text()
                                                                                               : QString();
}

const Table* gridAt(const Document& form, const QString& path) {
    const TComplexControl* control = form.ControlByXSDPath(path);
    return control && control->type_ == TControlType::ctGrid ? control->table() : nullptr;
}

const PlanGeometry* geometryAt(const Document& form, const QString& path) {
    const TComplexControl* control = path.isEmpty() ? nullptr : form.ControlByXSDPath(path);
    return control ? control->geometry() : nullptr;
}

QStringList nestedLines(const Document& form, const QString& text, const TGridRecord& column) {
    const TVirtualGridXML nested(form, text, column.xnode);
    std::map<int, std::map<int, QString>> rows;
    for (const TVirtualGridCell& cell : nested.cells()) {
        const QString shown = cell.text.isEmpty() ? cell.value : cell.text;
        if (const CodeName value(shown); !shown.isEmpty())
            rows[cell.row].emplace(cell.col, value.paired() ? Trim(value.name()) : shown);
    }
    QStringList lines;
    for (const auto& [row, cells] : rows) {
        QString line;
        for (const auto& [position, shown] : cells)
            line = CombineStr(line, " ", shown);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString GridTextByPath(const Document& form, const QString& path) {
    if (path.isEmpty())
        gxPrint("Не описан путь XSDPath.");
    const Table* table = path.isEmpty() ? nullptr : gridAt(form, path);
    QString result;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        if (row > 0)
            result += rowSeparator;
        for (int index = 0; index < table->columnCount(); ++index) {
            const TGridRecord& column = table->column(index);
            if (table->cell(row, index).isNothing() || column.type_ == TControlType::ctCheckBox)
                continue;
            if (index > 0)
                result += ' ';
            const QString text = table->text(row, index);
            const bool isNested = column.subtype == ColumnPicker::Grid;
            if (const CodeName value(text); !isNested && value.paired())
                result += Trim(value.name());
            else if (!isNested && (!text.contains('#') || !column.xnode.firstChild()))
                result += text; // a "#" in a plain column is the user's own text
            else
                result = CombineStr(result, rowSeparator, nestedLines(form, text, column).join(rowSeparator));
        }
    }
    return result;
}

QString GridTextByNode(const Document& form, XmlNode element) {
    return GridTextByPath(form, element.attr("XSDPath"));
}

bool TestFilterNodes(const Document& form, XmlNode bookmark, const QString& source) {
    if (!bookmark.firstChild())
        return true;
    const std::vector<XmlNode> filters = childrenNamed(bookmark, "FilterNodes");
    return !filters.empty() && std::ranges::any_of(childrenNamed(filters.front(), "FilterNode"), [&](XmlNode filter) {
        return findText(source, filter.attr("XPath")) == 0 && IsPageVisible(form, filter.attr("Page"));
    });
}

QString GetBookmarkValue(const TObjPrint& print, XmlNode bookmark) {
    const Document& form = print.form;
    const auto finished = [&](const QString& value) {
        return bookmark.hasAttr("RelativePath") ? oneLine(value).remove(print.WorkPath) : oneLine(value);
    };
    QString value;
    if (const QString source = bookmark.attr("Source"); !source.isEmpty() && TestFilterNodes(form, bookmark, source)) {
        value = form.GetCellByXSDPath(source, 0);
        if (value.isEmpty())
            value = form.GetValueByXSDPath(source);
        value = finished(value);
    }
    for (int number = 1; value.isEmpty() && number <= alternativeSources; ++number) {
        const QString name = "AlterSource" + QString::number(number);
        if (!bookmark.hasAttr(name))
            break;
        if (!TestFilterNodes(form, bookmark, bookmark.attr(name)))
            continue;
        value = form.GetCellByXSDPath(bookmark.attr(name), 0);
        value = finished(EqualText(bookmark.attr("Style" + name), "stKlass") ? ClassifierValueText(value) : value);
    }
    return value.size() == 10 ? applyDateFunction(bookmark.attr("Function"), value) : value;
}

} // namespace kivo
