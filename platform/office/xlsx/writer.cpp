// Saving a workbook: the parts of the package are written as text, since a report's sheet has hundreds of thousands of
// cells and a DOM of them would cost more than all the rest.

#include "platform/office/xlsx/workbook.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "platform/office/xlsx/formula.h"

#include <QHash>

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kivo::xlsx {
namespace {

constexpr char mainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char relationsNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char packageRelations[] = "http://schemas.openxmlformats.org/package/2006/relationships";
/// The first number of a format of our own; those below are the spreadsheet's built-in ones.
constexpr int firstCustomFormat = 164;

bool isHex(QChar c) {
    return c.isDigit() || (c.toUpper() >= 'A' && c.toUpper() <= 'F');
}

/// A sheet's text as it is written, handed to the compressor a piece at a time: a sheet's data is millions of small
/// appends, which the compiler inlines, and the whole of it would be tens of megabytes of fresh memory that the
/// compressor then reads back from far away.
class Buffer {
public:
    explicit Buffer(ZipDeflater& sink) : sink_(sink), data_(pieceSize, Qt::Uninitialized), begin_(data_.data()) {}

    Buffer& append(const char* text, qsizetype length) {
        if (size_ + length > pieceSize)
            return appendLong(text, length);
        std::memcpy(begin_ + size_, text, size_t(length));
        size_ += length;
        return *this;
    }
    Buffer& append(const char* text) { return append(text, qsizetype(std::strlen(text))); }
    Buffer& append(const QByteArray& bytes) { return append(bytes.constData(), bytes.size()); }
    Buffer& append(char c) {
        if (size_ == pieceSize)
            flush();
        begin_[size_++] = c;
        return *this;
    }
    Buffer& operator+=(const char* text) { return append(text); }
    Buffer& operator+=(const QByteArray& bytes) { return append(bytes); }
    Buffer& operator+=(char c) { return append(c); }

    /// The whole text, compressed.
    DeflatedContent finish() {
        flush();
        return sink_.finish();
    }

private:
    /// Large enough that the compressor is called seldom, small enough to stay in the processor's cache.
    static constexpr qsizetype pieceSize = 1 << 18;

    void flush() {
        if (size_ > 0)
            sink_.add(QByteArray::fromRawData(begin_, size_));
        size_ = 0;
    }
    Buffer& appendLong(const char* text, qsizetype length) {
        flush();
        if (length > pieceSize)
            sink_.add(QByteArray::fromRawData(text, length));
        else
            append(text, length);
        return *this;
    }

    ZipDeflater& sink_;
    QByteArray data_;
    char* begin_;
    qsizetype size_ = 0;
};

/// Text as XML character data. Characters that XML cannot carry, and an underscore that would read as the start of
/// such an escape, are written as _xHHHH_, as spreadsheets do.
template <typename Out>
void appendText(Out& out, const QString& text, bool attribute = false) {
    // Most texts of a report are plain ASCII: formulas, numbers, Latin codes.
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x80 || c == '&' || c == '<' || c == '>' || c == '_' || c == '"') {
            plain = false;
            break;
        }
    if (plain) {
        for (const QChar c : text)
            out.append(char(c.unicode()));
        return;
    }
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const ushort code = c.unicode();
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') {
            out += QString("_x%1_").arg(code, 4, 16, QChar('0')).toUpper().replace("_X", "_x").toLatin1();
        } else if (c == '_' && at + 6 < text.size() && text[at + 1] == 'x' && isHex(text[at + 2]) &&
                   isHex(text[at + 3]) && isHex(text[at + 4]) && isHex(text[at + 5]) && text[at + 6] == '_') {
            out += "_x005F_";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (attribute && c == '"') {
            out += "&quot;";
        } else if (attribute && (c == '\n' || c == '\r' || c == '\t')) {
            out += "&#" + QByteArray::number(code) + ';';
        } else if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            out += QString(text.constData() + at, 2).toUtf8();
            ++at;
        } else if (c.isSurrogate() || code == 0xFFFE || code == 0xFFFF) {
            out += QString("_x%1_").arg(code, 4, 16, QChar('0')).toUpper().replace("_X", "_x").toLatin1();
        } else if (code < 0x80) {
            out += char(code);
        } else {
            out += QString(c).toUtf8();
        }
    }
}

QByteArray number(double value) {
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

template <typename Out>
Out& appendInteger(Out& out, qint64 value) {
    char digits[24];
    return out.append(digits, int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

/// The shortest text that reads back as the same double; whole numbers without a fraction or an exponent.
template <typename Out>
Out& appendNumber(Out& out, double value) {
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return appendInteger(out, qint64(value));
    return out.append(number(value));
}

QByteArray declaration() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

/// The width stored in the file for a width in characters of the default font, whose digits are 7 pixels wide.
double storedWidth(double characters) {
    return characters <= 0 ? 0 : std::trunc((characters * 7 + 5) / 7 * 256) / 256;
}

class SharedStrings {
public:
    int indexOf(const QString& text) {
        const auto found = indexes_.constFind(text);
        if (found != indexes_.constEnd())
            return *found;
        const int index = int(texts_.size());
        indexes_.insert(text, index);
        texts_.push_back(text);
        return index;
    }
    int count() const { return int(texts_.size()); }
    QByteArray xml(int uses) const {
        QByteArray out = declaration();
        out += "<sst xmlns=\"" + QByteArray(mainNamespace) + "\" count=\"" + QByteArray::number(uses) +
               "\" uniqueCount=\"" + QByteArray::number(count()) + "\">";
        for (const QString& text : texts_) {
            const bool preserve = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
            out += preserve ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            appendText(out, text);
            out += "</t></si>";
        }
        out += "</sst>";
        return out;
    }

private:
    QHash<QString, int> indexes_;
    std::vector<QString> texts_;
};

QByteArray horizontalName(Horizontal horizontal) {
    switch (horizontal) {
    case Horizontal::Left:
        return "left";
    case Horizontal::Center:
        return "center";
    case Horizontal::CenterAcross:
        return "centerContinuous";
    case Horizontal::General:
        break;
    }
    return {};
}

QByteArray verticalName(Vertical vertical) {
    switch (vertical) {
    case Vertical::Center:
        return "center";
    case Vertical::Top:
        return "top";
    case Vertical::Bottom:
        break;
    }
    return {};
}

/// The position of `key` in `list`, appended when it is not there yet.
int indexIn(QStringList& list, const QString& key) {
    int index = int(list.indexOf(key));
    if (index < 0) {
        list.append(key);
        index = int(list.size()) - 1;
    }
    return index;
}

QByteArray fontXml(const Style& style) {
    QByteArray out = "<font>";
    if (style.bold)
        out += "<b/>";
    if (style.italic)
        out += "<i/>";
    out += "<sz val=\"" + number(style.fontSize) + "\"/><name val=\"";
    appendText(out, style.fontName, true);
    out += "\"/><family val=\"" + QByteArray(style.fontName.contains("Times") ? "1" : "2") + "\"/>";
    out += "<charset val=\"204\"/></font>";
    return out;
}

/// The cell format of the style at `index`, with the number format and the font that it uses.
QByteArray cellFormatXml(const Style& style, int index, int format, int font) {
    QByteArray out = "<xf numFmtId=\"" + QByteArray::number(format) + "\" fontId=\"" + QByteArray::number(font) +
                     "\" fillId=\"0\" borderId=\"" + QByteArray::number(style.sides & AllSides) + "\" xfId=\"0\"";
    if (format)
        out += " applyNumberFormat=\"1\"";
    if (index)
        out += " applyFont=\"1\"";
    if (style.sides)
        out += " applyBorder=\"1\"";
    const QByteArray horizontal = horizontalName(style.horizontal), vertical = verticalName(style.vertical);
    if (horizontal.isEmpty() && vertical.isEmpty() && !style.wrap && !style.rotation)
        return out + "/>";
    out += " applyAlignment=\"1\"><alignment";
    if (!horizontal.isEmpty())
        out += " horizontal=\"" + horizontal + '"';
    if (!vertical.isEmpty())
        out += " vertical=\"" + vertical + '"';
    if (style.rotation)
        out += " textRotation=\"" +
               QByteArray::number(std::clamp(style.rotation, -90, 90) < 0 ? 90 - std::clamp(style.rotation, -90, 90)
                                                                          : std::clamp(style.rotation, 0, 90)) +
               '"';
    if (style.wrap)
        out += " wrapText=\"1\"";
    return out + "/></xf>";
}

/// The sixteen combinations of thin lines, by the bits of Side.
QByteArray bordersXml() {
    QByteArray out;
    for (unsigned sides = 0; sides <= AllSides; ++sides) {
        const auto side = [&](const char* name, unsigned bit) -> QByteArray {
            if (!(sides & bit))
                return "<" + QByteArray(name) + "/>";
            return "<" + QByteArray(name) + " style=\"thin\"><color indexed=\"8\"/></" + name + ">";
        };
        out += "<border>" + side("left", LeftSide) + side("right", RightSide) + side("top", TopSide) +
               side("bottom", BottomSide) + "<diagonal/></border>";
    }
    return out;
}

/// The style part: fonts, borders and number formats each once, and one cell format per style of the workbook.
QByteArray stylesXml(const Workbook& workbook) {
    QStringList fonts, formats;
    QByteArray fontsXml, formatsXml, cellsXml;
    for (int index = 0; index < workbook.styleCount(); ++index) {
        const Style& style = workbook.style(index);
        const QString fontKey =
            QString("%1|%2|%3|%4").arg(style.fontName).arg(style.fontSize).arg(style.bold).arg(style.italic);
        const int fontsBefore = int(fonts.size());
        const int font = indexIn(fonts, fontKey);
        if (font == fontsBefore)
            fontsXml += fontXml(style);
        int format = 0;
        if (!style.numberFormat.isEmpty()) {
            const int formatsBefore = int(formats.size());
            format = firstCustomFormat + indexIn(formats, style.numberFormat);
            if (format - firstCustomFormat == formatsBefore) {
                formatsXml += "<numFmt numFmtId=\"" + QByteArray::number(format) + "\" formatCode=\"";
                appendText(formatsXml, style.numberFormat, true);
                formatsXml += "\"/>";
            }
        }
        cellsXml += cellFormatXml(style, index, format, font);
    }
    QByteArray out = declaration();
    out += "<styleSheet xmlns=\"" + QByteArray(mainNamespace) + "\">";
    if (!formats.isEmpty())
        out += "<numFmts count=\"" + QByteArray::number(formats.size()) + "\">" + formatsXml + "</numFmts>";
    out += "<fonts count=\"" + QByteArray::number(fonts.size()) + "\">" + fontsXml + "</fonts>";
    out += "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    out += "<borders count=\"16\">" + bordersXml() + "</borders>";
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    out += "<cellXfs count=\"" + QByteArray::number(workbook.styleCount()) + "\">" + cellsXml + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    out += "</styleSheet>";
    return out;
}

/// What follows a cell's address and style: its formula and the value last computed, or its value.
void appendCellValue(Buffer& out, const Cell& cell, SharedStrings& strings, int& stringUses, bool system1904) {
    const Variant& value = cell.value;
    if (!cell.formula.isEmpty()) {
        if (value.isText())
            out.append(" t=\"str\"", 8);
        else if (value.type() == VarType::Boolean)
            out.append(" t=\"b\"", 6);
        out.append("><f>", 4);
        appendText(out, cell.formula);
        out.append("</f>", 4);
        if (value.isText()) {
            out.append("<v>", 3);
            appendText(out, *value.get<QString>());
            out.append("</v>", 4);
        } else if (value.isNumber() || value.type() == VarType::Boolean) {
            appendNumber(out.append("<v>", 3), V2D(value)).append("</v>", 4);
        }
        out.append("</c>", 4);
        return;
    }
    switch (value.type()) {
    case VarType::Text:
        ++stringUses;
        appendInteger(out.append(" t=\"s\"><v>", 10), strings.indexOf(*value.get<QString>())).append("</v></c>", 8);
        break;
    case VarType::Boolean:
        out.append(*value.get<bool>() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
        break;
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
        appendNumber(out.append("><v>", 4), V2D(value)).append("</v></c>", 8);
        break;
    case VarType::Date:
        appendNumber(out.append("><v>", 4), dateSerial(*value.get<QDateTime>(), system1904)).append("</v></c>", 8);
        break;
    default:
        out.append("/>", 2);
    }
}

/// The rows of the sheet: the bulk of the file, written with as few temporaries as we can, since a report has millions
/// of characters.
/// Formulas without a cached value get one as they come, in the order that Workbook::recalculate takes them: the
/// cells are still in the cache from their computation when they are written, and a large sheet is read once.
void appendSheetData(Buffer& out, Sheet& sheet, SharedStrings& strings, int& stringUses, bool system1904) {
    SheetCalculation calculation(sheet, system1904);
    std::vector<QByteArray> letters;
    const auto letter = [&](int column) -> const QByteArray& {
        if (column > int(letters.size()))
            for (int next = int(letters.size()) + 1; next <= column; ++next)
                letters.push_back(columnLetters(next).toLatin1());
        return letters[size_t(column - 1)];
    };
    const auto& rows = sheet.rows();
    for (size_t index = 0; index < rows.size(); ++index) {
        const Sheet::Row& row = rows[index];
        if (row.cells.empty() && !row.height)
            continue;
        char rowNumber[16];
        const int rowLength = int(std::to_chars(rowNumber, rowNumber + sizeof rowNumber, index + 1).ptr - rowNumber);
        out.append("<row r=\"", 8).append(rowNumber, rowLength).append('"');
        if (row.height)
            out.append(" ht=\"").append(number(*row.height)).append("\" customHeight=\"1\"");
        out.append('>');
        int previous = 0;
        for (const auto& [column, cell] : row.cells) {
            // A cell that follows its left neighbour needs no address.
            if (column == previous + 1)
                out.append("<c", 2);
            else
                out.append("<c r=\"", 6).append(letter(column)).append(rowNumber, rowLength).append('"');
            previous = column;
            if (!cell.formula.isEmpty() && cell.value.isEmpty())
                calculation.valueOf(int(index) + 1, column);
            if (cell.style)
                appendInteger(out.append(" s=\"", 4), cell.style).append('"');
            appendCellValue(out, cell, strings, stringUses, system1904);
        }
        out.append("</row>", 6);
    }
}

DeflatedContent sheetXml(Sheet& sheet, bool first, SharedStrings& strings, int& stringUses, bool system1904) {
    ZipDeflater sink(true);
    Buffer out(sink);
    out += declaration();
    out += "<worksheet xmlns=\"" + QByteArray(mainNamespace) + "\" xmlns:r=\"" + relationsNamespace + "\">";
    const std::optional<Range> used = sheet.usedRange();
    out += "<dimension ref=\"" + (used ? rangeName(*used) : QString("A1")).toLatin1() + "\"/>";
    out += "<sheetViews><sheetView";
    if (first)
        out += " tabSelected=\"1\"";
    if (!sheet.showZeros())
        out += " showZeros=\"0\"";
    out += " workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    QByteArray columns;
    for (const auto& [column, width] : sheet.columnWidths())
        columns += "<col min=\"" + QByteArray::number(column) + "\" max=\"" + QByteArray::number(column) +
                   "\" width=\"" + number(storedWidth(width)) + "\" customWidth=\"1\"/>";
    if (!columns.isEmpty())
        out += "<cols>" + columns + "</cols>";
    out += "<sheetData>";
    appendSheetData(out, sheet, strings, stringUses, system1904);
    out += "</sheetData>";
    if (!sheet.merges().empty()) {
        out += "<mergeCells count=\"" + QByteArray::number(qulonglong(sheet.merges().size())) + "\">";
        for (const Range& range : sheet.merges())
            out += "<mergeCell ref=\"" + rangeName(range).toLatin1() + "\"/>";
        out += "</mergeCells>";
    }
    out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    out += "</worksheet>";
    return out.finish();
}

} // namespace

// Over 60 lines: the package's fixed parts, most of its length, are texts that read best where they are packed.
void Workbook::save(const QString& path) {
    if (sheets_.empty())
        throw EgxCommonException("В книге нет ни одного листа: " + path);
    std::vector<ZipEntry> entries;
    SharedStrings strings;
    int stringUses = 0;
    QByteArray sheetsXml, relationsXml, typesXml;
    for (size_t index = 0; index < sheets_.size(); ++index) {
        const QByteArray number = QByteArray::number(qulonglong(index + 1));
        entries.push_back({.name = "xl/worksheets/sheet" + number + ".xml",
                           .deflated = std::make_shared<const DeflatedContent>(
                               sheetXml(*sheets_[index], index == 0, strings, stringUses, date1904_))});
        sheetsXml += "<sheet name=\"";
        appendText(sheetsXml, sheets_[index]->name(), true);
        sheetsXml += "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        relationsXml += "<Relationship Id=\"rId" + number + "\" Type=\"" + relationsNamespace +
                        "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
        typesXml +=
            "<Override PartName=\"/xl/worksheets/sheet" + number +
            ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    const QByteArray styles = QByteArray::number(qulonglong(sheets_.size() + 1));
    const QByteArray shared = QByteArray::number(qulonglong(sheets_.size() + 2));
    relationsXml +=
        "<Relationship Id=\"rId" + styles + "\" Type=\"" + relationsNamespace + "/styles\" Target=\"styles.xml\"/>";
    relationsXml += "<Relationship Id=\"rId" + shared + "\" Type=\"" + relationsNamespace +
                    "/sharedStrings\" Target=\"sharedStrings.xml\"/>";

    QByteArray workbookXml = declaration();
    workbookXml += "<workbook xmlns=\"" + QByteArray(mainNamespace) + "\" xmlns:r=\"" + relationsNamespace + "\">";
    workbookXml += date1904_ ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
    workbookXml += "<bookViews><workbookView activeTab=\"0\"/></bookViews>";
    workbookXml += "<sheets>" + sheetsXml + "</sheets><calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>";

    entries.push_back({.name = "xl/workbook.xml", .content = workbookXml});
    entries.push_back({.name = "xl/_rels/workbook.xml.rels",
                       .content = declaration() + "<Relationships xmlns=\"" + packageRelations + "\">" + relationsXml +
                                  "</Relationships>"});
    entries.push_back({.name = "xl/styles.xml", .content = stylesXml(*this)});
    entries.push_back({.name = "xl/sharedStrings.xml", .content = strings.xml(stringUses)});
    entries.push_back({.name = "_rels/.rels",
                       .content = declaration() + "<Relationships xmlns=\"" + packageRelations +
                                  "\"><Relationship Id=\"rId1\" Type=\"" + relationsNamespace +
                                  "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    entries.insert(
        entries.begin(),
        {.name = "[Content_Types].xml",
         .content =
             declaration() +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
             typesXml +
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             "</Types>"});
    writeZip(path, entries);
}

} // namespace kivo::xlsx
