// Reading a workbook. Elements are matched by their local names, so that prefixed and strict files read like the
// usual ones; a part with a document type declaration is refused rather than parsed.

#include "platform/office/xlsx/workbook.h"

#include "framework/core/archive.h"
#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "framework/core/xml_judge.h"
#include "framework/core/xml_skim.h"

#include <QHash>

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <thread>

namespace kivo::xlsx {
namespace {

using Node = pugi::xml_node;

/// A workbook of ours unpacks to far less; a larger one is taken for an archive made to fill the memory.
constexpr qint64 largestUnpacked = 512'000'000;

struct Failure {
    QString reason;
};

/// What follows the last colon of a name; asked of every element and attribute, whose names are a few letters long.
const char* localName(const char* name) {
    const char* local = name;
    for (const char* at = name; *at != '\0'; ++at)
        if (*at == ':')
            local = at + 1;
    return local;
}

bool named(Node node, const char* name) {
    return std::strcmp(localName(node.name()), name) == 0;
}

Node child(Node parent, const char* name) {
    for (Node node = parent.first_child(); node; node = node.next_sibling())
        if (named(node, name))
            return node;
    return {};
}

template <typename Visit>
void eachChild(Node parent, const char* name, Visit visit) {
    for (Node node = parent.first_child(); node; node = node.next_sibling())
        if (named(node, name))
            visit(node);
}

/// An attribute by its local name, such as the "id" of "r:id".
pugi::xml_attribute attribute(Node node, const char* name) {
    for (pugi::xml_attribute found = node.first_attribute(); found; found = found.next_attribute())
        if (std::strcmp(localName(found.name()), name) == 0)
            return found;
    return {};
}

/// A number as a cell's value holds it, read on its bytes where they are digits as files write them ("12", "0.5"):
/// the parse of their text gives the same. Anything else, spaced or signed with "+", goes by that parse.
template <typename Number>
std::optional<Number> numberOf(const char* raw, std::optional<Number> (*parse)(const QString&)) {
    const char* end = raw + std::strlen(raw);
    Number value{};
    if (const auto [stop, error] = std::from_chars(raw, end, value); error == std::errc() && stop == end && stop != raw)
        return value;
    return parse(QString::fromLatin1(raw));
}

/// A cell's reference as files write it ("B12"), read on its bytes; any other form is read by its text.
std::optional<Address> referenceOf(const char* raw) {
    const char* at = raw;
    int column = 0;
    while (at - raw < 3 && *at >= 'A' && *at <= 'Z')
        column = column * 26 + (*at++ - 'A' + 1);
    int row = 0;
    if (at != raw && *at >= '1' && *at <= '9')
        while (*at >= '0' && *at <= '9' && row <= 1'048'576)
            row = row * 10 + (*at++ - '0');
    if (row == 0 || *at != '\0' || row > 1'048'576 || column > 16384)
        return parseCellName(QString::fromUtf8(raw));
    return Address{row, column};
}

QString textOf(pugi::xml_attribute attribute) {
    return QString::fromUtf8(attribute.value());
}

/// Undoes the _xHHHH_ escapes of characters that XML cannot carry. Most texts hold none, which their bytes tell.
QString unescape(const char* raw) {
    QString text = QString::fromUtf8(raw);
    if (!std::strstr(raw, "_x"))
        return text;
    static const QRegularExpression escape("_x([0-9A-Fa-f]{4})_");
    QString result;
    int last = 0;
    for (auto match = escape.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        result += text.mid(last, found.capturedStart() - last);
        result += QChar(found.captured(1).toUShort(nullptr, 16));
        last = found.capturedEnd();
    }
    return result + text.mid(last);
}

/// The text of a string item: its "t", or the "t" of each of its runs; phonetic hints are no part of it.
QString itemText(Node item) {
    if (Node plain = child(item, "t"))
        return unescape(plain.child_value());
    QString text;
    eachChild(item, "r", [&](Node run) { text += unescape(child(run, "t").child_value()); });
    return text;
}

/// Whether a number format shows dates: a built-in date format, or a code with day, month or year letters outside
/// quotes, escapes and brackets.
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    for (int at = 0; at < code.size(); ++at) {
        const QChar c = code[at];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++at;
        } else if (c == '[') {
            const int close = code.indexOf(']', at);
            if (close < 0)
                return false;
            at = close;
        } else if (QString("dDmMyYhHsS").contains(c)) {
            return true;
        } else if (c == ';') {
            return false; // the format of positive numbers decides
        }
    }
    return false;
}

/// The rows of a sheet, found by their tags alone: a sheet's tree takes several times its text, so its rows are
/// parsed a batch at a time while the rest of it makes a small tree of its own. Each batch ends between two children
/// of the sheet's data; a text whose tags cannot be told apart by their bytes is left to the parse of the whole.
class SheetRows {
public:
    /// Nothing when the text has no data element of the sheet's own, or its tags do not skim.
    static std::optional<SheetRows> find(const char* text, const char* end) {
        SheetRows rows(text, end);
        while (const char* tag = rows.nextTag())
            if (rows.depth_ == 2 && !rows.closing_ && !rows.empty_ && localNameIs(tag, "sheetData")) {
                rows.contentStart_ = rows.at_;
                return rows;
            }
        return std::nullopt;
    }

    const char* contentStart() const { return contentStart_; }
    /// The '<' of the data's end tag, once the last batch was given.
    const char* contentEnd() const { return contentEnd_; }

    /// The next batch of whole children, of about `size` bytes, [from, to); false after the last, or when the tags
    /// stop skimming (then contentEnd() stays null).
    bool next(std::size_t size, const char*& from, const char*& to) {
        if (contentEnd_)
            return false;
        from = at_;
        while (const char* tag = nextTag()) {
            if (closing_ && depth_ == dataDepth_) {
                contentEnd_ = tag;
                to = tag;
                return true;
            }
            if (depth_ == dataDepth_ + 1 && std::size_t(at_ - from) >= size) {
                to = at_;
                return true;
            }
        }
        return false;
    }

private:
    SheetRows(const char* text, const char* end) : at_(text), end_(end) {}

    /// Whether the name that follows the '<' (and a '/') of a tag is `name` after any prefix.
    static bool localNameIs(const char* tag, std::string_view name) {
        const char* start = tag + 1;
        const char* stop = start;
        while (*stop != '>' && *stop != '/' && *stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n')
            if (*stop++ == ':')
                start = stop;
        return std::string_view(start, std::size_t(stop - start)) == name;
    }

    /// The '<' of the next element's tag, with the depth past it; null at the end or where the tags stop skimming.
    const char* nextTag() {
        while (true) {
            const char* tag = static_cast<const char*>(std::memchr(at_, '<', std::size_t(end_ - at_)));
            if (!tag || tag + 1 >= end_)
                return nullptr;
            if (tag[1] == '?' || tag[1] == '!') {
                const Skimmed markup = skimMarkup(tag, end_);
                if (markup.how != Skimmed::Passed)
                    return nullptr;
                at_ = markup.after;
                continue;
            }
            const Skimmed skimmed = skimTag(tag, end_, [](const char*, const char*) {});
            if (skimmed.how != Skimmed::Passed)
                return nullptr;
            at_ = skimmed.after;
            closing_ = tag[1] == '/';
            empty_ = skimmed.empty;
            if (closing_)
                --depth_;
            else if (!empty_)
                ++depth_;
            return tag;
        }
    }

    const char* at_;
    const char* end_;
    int depth_ = 0; ///< past the tag last given
    bool closing_ = false, empty_ = false;
    static constexpr int dataDepth_ = 1; ///< of the data element, a child of the root
    const char* contentStart_ = nullptr;
    const char* contentEnd_ = nullptr;
};

/// How parts are parsed: white space stays where it is an element's whole text, as in a cell's text.
constexpr unsigned sheetOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
/// The text of the rows parsed at a time.
constexpr std::size_t rowBatch = std::size_t(1) << 20;

bool isUtf8(const QString& encoding) {
    return EqualText(encoding, "UTF-8") || EqualText(encoding, "UTF8");
}

class Package {
public:
    explicit Package(const QString& path) {
        // Part names are compared without regard to case; of two that meet so, either could be taken for the other.
        for (ZipEntry& entry : readZip(path, largestUnpacked)) {
            if (parts_.contains(entry.name.toLower()))
                throw Failure{QString("часть %1 записана в книге дважды").arg(entry.name)};
            parts_.insert(entry.name.toLower(), std::move(entry.content));
        }
    }

    bool has(const QString& name) const { return parts_.contains(name.toLower()); }

    void parse(pugi::xml_document& document, const QString& name) const {
        if (const QString fault = parseJudged(document, part(name), sheetOptions); !fault.isEmpty())
            throw Failure{QString("часть %1 не является правильным XML. %2").arg(name, fault.chopped(1))};
    }

    /// Walks the tree of a part that may be large (a sheet, the shared strings), which its judge reads beside the
    /// parse and the walk: a part that the judge refuses is refused for that, whatever the walk met first.
    template <typename Walk>
    void walk(const QString& name, Walk walk) const {
        XmlDocument document = parseBeside(name);
        try {
            walk(document.raw().document_element());
        } catch (...) {
            awaitVerdict(document, name);
            throw;
        }
        awaitVerdict(document, name);
    }

    /// Walks a sheet: `rows` is given each batch of its data's rows, under a node of their own, and `rest` then the
    /// sheet's root with its data element empty. The judge reads the sheet beside, as walk() has it read a part. A
    /// sheet in another encoding than UTF-8, or whose tags do not skim, is walked whole.
    template <typename Rows, typename Rest>
    void walkSheet(const QString& name, Rows rows, Rest rest) const {
        const QByteArray& bytes = part(name);
        const char* const text = bytes.constData();
        const std::size_t size = std::size_t(bytes.size());
        std::optional<SheetRows> found = SheetRows::find(text, text + size);
        XmlJudge judge(name);
        const std::size_t head = std::min(judgedHead, size);
        judge.feed(text, head);
        if (!found || judge.failed() || !isUtf8(judge.encoding()))
            return walk(name, [&](Node root) {
                rows(child(root, "sheetData"));
                rest(root);
            });
        if (head == size)
            judge.finish();
        std::jthread beside;
        if (head < size)
            beside = std::jthread([&] {
                feedInPieces(judge, text, size, head);
                judge.finish();
            });
        const auto awaitJudge = [&] {
            if (beside.joinable())
                beside.join();
            if (judge.failed())
                refuse(name);
        };
        try {
            pugi::xml_document batch;
            const char *from = nullptr, *to = nullptr;
            while (found->next(rowBatch, from, to)) {
                if (!batch.load_buffer(from, std::size_t(to - from), sheetOptions | pugi::parse_fragment,
                                       pugi::encoding_utf8))
                    throw Failure{QString("часть %1 не является правильным XML").arg(name)};
                rows(Node(batch));
            }
            if (!found->contentEnd())
                throw Failure{QString("часть %1 не является правильным XML").arg(name)};
            QByteArray restText(text, int(found->contentStart() - text));
            restText.append(found->contentEnd(), int(text + size - found->contentEnd()));
            pugi::xml_document restDocument;
            if (!restDocument.load_buffer(restText.constData(), std::size_t(restText.size()), sheetOptions,
                                          pugi::encoding_utf8))
                throw Failure{QString("часть %1 не является правильным XML").arg(name)};
            rest(restDocument.document_element());
        } catch (...) {
            awaitJudge();
            throw;
        }
        awaitJudge();
    }

    /// The relationships of a part: id to (type, target path in the package).
    std::map<QString, std::pair<QString, QString>> relations(const QString& part) const {
        const int slash = int(part.lastIndexOf('/'));
        const QString folder = part.left(slash + 1);
        const QString relationsPart = folder + "_rels/" + part.mid(slash + 1) + ".rels";
        std::map<QString, std::pair<QString, QString>> found;
        if (!has(relationsPart))
            return found;
        pugi::xml_document document;
        parse(document, relationsPart);
        eachChild(document.document_element(), "Relationship", [&](Node relation) {
            if (std::strcmp(relation.attribute("TargetMode").value(), "External") == 0)
                return;
            found[textOf(relation.attribute("Id"))] = {textOf(relation.attribute("Type")),
                                                       resolve(folder, textOf(relation.attribute("Target")))};
        });
        return found;
    }

private:
    const QByteArray& part(const QString& name) const {
        const auto found = parts_.constFind(name.toLower());
        if (found == parts_.constEnd())
            throw Failure{QString("в книге нет части %1").arg(name)};
        return *found;
    }

    XmlDocument parseBeside(const QString& name) const {
        try {
            return XmlDocument::parse(part(name), name, XmlReading{XmlSpace::Keep, false, nullptr, true});
        } catch (const EgxCommonException&) {
            refuse(name);
            throw;
        }
    }

    void awaitVerdict(XmlDocument& document, const QString& name) const {
        try {
            document.awaitVerdict();
        } catch (const EgxCommonException&) {
            refuse(name);
            throw;
        }
    }

    /// A refused part is refused in the words of parse(), which judges it again.
    void refuse(const QString& name) const {
        pugi::xml_document document;
        parse(document, name);
    }

    static QString resolve(const QString& folder, const QString& target) {
        QStringList parts = (target.startsWith('/') ? target.mid(1) : folder + target).split('/');
        QStringList resolved;
        for (const QString& part : parts) {
            if (part == "..") {
                if (!resolved.isEmpty())
                    resolved.removeLast();
            } else if (!part.isEmpty() && part != ".") {
                resolved.append(part);
            }
        }
        return resolved.join('/');
    }

    QHash<QString, QByteArray> parts_;
};

QString relationOfType(const std::map<QString, std::pair<QString, QString>>& relations, const char* type) {
    for (const auto& [id, relation] : relations)
        if (relation.first.endsWith(QString("/") + type))
            return relation.second;
    return {};
}

} // namespace

struct Reader {
    const Package& package;
    Workbook& workbook;
    std::vector<QString> strings;
    std::vector<bool> dateStyles;

    void readStrings(const QString& part) {
        if (part.isEmpty() || !package.has(part))
            return;
        package.walk(part,
                     [&](Node root) { eachChild(root, "si", [&](Node item) { strings.push_back(itemText(item)); }); });
    }

    void readStyles(const QString& part) {
        if (part.isEmpty() || !package.has(part))
            return;
        pugi::xml_document document;
        package.parse(document, part);
        const Node root = document.document_element();
        std::map<int, QString> codes;
        eachChild(child(root, "numFmts"), "numFmt", [&](Node format) {
            codes[attribute(format, "numFmtId").as_int()] = textOf(attribute(format, "formatCode"));
        });
        eachChild(child(root, "cellXfs"), "xf", [&](Node format) {
            const int id = attribute(format, "numFmtId").as_int();
            const auto code = codes.find(id);
            dateStyles.push_back(isDateFormat(id, code == codes.end() ? QString() : code->second));
        });
    }

    /// What a cell holds, gathered in one pass over its attributes and one over its elements: the first of each
    /// name counts, as it would when each were looked up by itself.
    struct CellParts {
        pugi::xml_attribute reference, style, type;
        Node value, item, formula;

        explicit CellParts(Node cell) {
            for (pugi::xml_attribute found = cell.first_attribute(); found; found = found.next_attribute()) {
                const char* name = localName(found.name());
                if (name[0] == '\0' || name[1] != '\0')
                    continue;
                pugi::xml_attribute* slot = name[0] == 'r'   ? &reference
                                            : name[0] == 's' ? &style
                                            : name[0] == 't' ? &type
                                                             : nullptr;
                if (slot && !*slot)
                    *slot = found;
            }
            for (Node node = cell.first_child(); node; node = node.next_sibling()) {
                const char* name = localName(node.name());
                Node* slot = std::strcmp(name, "v") == 0    ? &value
                             : std::strcmp(name, "is") == 0 ? &item
                             : std::strcmp(name, "f") == 0  ? &formula
                                                            : nullptr;
                if (slot && !*slot)
                    *slot = node;
            }
        }
    };

    Variant cellValue(Node cell, const CellParts& parts, int style) const {
        const Node valueNode = parts.value;
        const char* raw = valueNode.child_value();
        const char* type = parts.type.value();
        if (std::strcmp(type, "inlineStr") == 0)
            return parts.item ? Variant(itemText(parts.item)) : Variant(unescape(raw));
        if (!valueNode)
            return {};
        if (type[0] == 's' && type[1] == '\0') {
            // Read strictly: the parser's own reading makes 0 of a text that is no number.
            const std::optional<int> index =
                numberOf<int>(raw, [](const QString& text) { return TryStrToInt(Trim(text)); });
            if (!index || *index < 0 || *index >= int(strings.size()))
                throw Failure{QString("ячейка %1 ссылается на несуществующую строку (%2)")
                                  .arg(cell.attribute("r").value(), QString::fromUtf8(raw).left(40))};
            return strings[size_t(*index)];
        }
        if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0)
            return unescape(raw);
        if (std::strcmp(type, "b") == 0)
            return Variant(valueNode.text().as_int() != 0 || std::strcmp(raw, "true") == 0);
        if (std::strcmp(type, "d") == 0)
            return parseDateTime(QString::fromUtf8(raw).replace('T', ' '));
        if (*raw == '\0') // a formula whose result was not saved, as some programs write it
            return {};
        const auto number = numberOf<double>(raw, TryStrToFloat);
        if (!number || !std::isfinite(*number))
            throw Failure{QString("ячейка %1 содержит не число: %2")
                              .arg(cell.attribute("r").value(), QString::fromUtf8(raw).left(40))};
        if (style > 0 && style < int(dateStyles.size()) && dateStyles[size_t(style)])
            if (const QDateTime date = serialDate(*number, workbook.date1904_); date.isValid())
                return date;
        return *number;
    }

    void readSheet(Sheet& sheet, const QString& part) {
        int rowNumber = 0;
        // A row or a cell written twice would have its second copy taken silently for the first.
        std::vector<bool> rowsSeen(1'048'577);
        const auto readRow = [&](Node row) {
            rowNumber = attribute(row, "r").as_int(rowNumber + 1);
            if (rowNumber < 1 || rowNumber > 1'048'576)
                throw Failure{QString("неверный номер строки %1").arg(rowNumber)};
            if (rowsSeen[size_t(rowNumber)])
                throw Failure{QString("строка %1 записана дважды").arg(rowNumber)};
            rowsSeen[size_t(rowNumber)] = true;
            if (attribute(row, "customHeight").as_bool() && attribute(row, "ht"))
                sheet.setRowHeight(rowNumber, attribute(row, "ht").as_double());
            int columnNumber = 0;
            eachChild(row, "c", [&](Node cell) {
                const CellParts parts(cell);
                if (const pugi::xml_attribute reference = parts.reference) {
                    const auto address = referenceOf(reference.value());
                    if (!address)
                        throw Failure{QString("неверный адрес ячейки %1").arg(reference.value())};
                    columnNumber = address->column;
                    rowNumber = address->row;
                } else {
                    ++columnNumber;
                }
                if (sheet.find(rowNumber, columnNumber))
                    throw Failure{QString("ячейка %1 записана дважды").arg(cellName(rowNumber, columnNumber))};
                const int style = parts.style.as_int();
                Variant value = cellValue(cell, parts, style);
                if (value.isEmpty() && !parts.formula && style == 0)
                    return;
                Cell& stored = sheet.at(rowNumber, columnNumber);
                stored.value = std::move(value);
                if (parts.formula)
                    stored.formula = unescape(parts.formula.child_value());
            });
        };
        package.walkSheet(
            part, [&](Node rows) { eachChild(rows, "row", readRow); }, [&](Node root) { readSheetRest(sheet, root); });
    }

    /// What a sheet holds beside its cells.
    void readSheetRest(Sheet& sheet, Node root) {
        for (Node view = child(child(root, "sheetViews"), "sheetView"); view; view = {})
            sheet.showZeros_ = attribute(view, "showZeros").as_bool(true);
        eachChild(child(root, "cols"), "col", [&](Node column) {
            const int first = std::max(1, attribute(column, "min").as_int()),
                      last = std::min(attribute(column, "max").as_int(), 16384);
            if (attribute(column, "width") && last - first < 256)
                for (int at = first; at <= last; ++at)
                    sheet.setColumnWidth(at, std::max(0.0, (attribute(column, "width").as_double() * 7 - 5) / 7));
        });
        eachChild(child(root, "mergeCells"), "mergeCell", [&](Node merge) {
            if (const auto range = parseRangeName(textOf(attribute(merge, "ref")))) {
                try {
                    sheet.merge(*range);
                } catch (const EgxException&) {
                    // overlapping merges are the file's fault; the first one counts
                }
            }
        });
    }

    void read() {
        const QString main = relationOfType(package.relations(""), "officeDocument");
        if (main.isEmpty())
            throw Failure{"в файле нет книги"};
        pugi::xml_document document;
        package.parse(document, main);
        const Node root = document.document_element();
        if (!named(root, "workbook"))
            throw Failure{"в файле нет книги"};
        const pugi::xml_attribute system = attribute(child(root, "workbookPr"), "date1904");
        workbook.date1904_ = system.as_bool() || std::strcmp(system.value(), "1") == 0;
        const auto relations = package.relations(main);
        readStrings(relationOfType(relations, "sharedStrings"));
        readStyles(relationOfType(relations, "styles"));
        eachChild(child(root, "sheets"), "sheet", [&](Node entry) {
            const auto relation = relations.find(textOf(attribute(entry, "id")));
            if (relation == relations.end() || !relation->second.first.endsWith("/worksheet"))
                return; // chart sheets and dialogs hold no cells
            const QString name = textOf(attribute(entry, "name"));
            Sheet& sheet = workbook.addSheet();
            try {
                sheet.setName(name);
            } catch (const EgxException&) {
                // a name that we would refuse to write is still the sheet's name
                sheet.name_ = name;
            }
            try {
                readSheet(sheet, relation->second.second);
            } catch (const Failure& failure) {
                throw Failure{QString("лист \"%1\": %2").arg(name, failure.reason)};
            }
        });
        if (workbook.sheets_.empty())
            throw Failure{"в книге нет листов"};
        // A formula saved without its result, as some programs write them, gets the one that we can compute.
        workbook.recalculate();
    }
};

Workbook Workbook::load(const QString& path) {
    const QString refusal = QString("Не удалось открыть книгу \"%1\". Нужен файл в формате XLSX").arg(path);
    try {
        const Package package(path);
        Workbook workbook;
        Reader{package, workbook, {}, {}}.read();
        return workbook;
    } catch (const Failure& failure) {
        throw EgxCommonException(refusal + ": " + failure.reason + ".");
    } catch (EgxException& error) {
        ReRaise(error, refusal);
    }
}

} // namespace kivo::xlsx
