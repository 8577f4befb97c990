// The values of a file that the view's tables, texts and pictures leave out: the references and texts of the older
// document structure, the attached files, a picture whose file is not at hand. None is left off the paper without a
// word: each is printed at the end, under the caption of the section that holds it, and what is of no use on paper,
// a file's electronic signature, is named in the closing message.
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/forestry/xml_import/project_sections.h"

#include <QSet>

namespace kivo::forest_print {
namespace {

bool isWordCharacter(QChar character) {
    return character.isLetterOrNumber();
}

/// The text that the view wrote, in which a value is looked for as a whole word: neither a letter nor a digit right
/// before or after it. A file of thousands of rows asks for thousands of values, so the words of the text are known
/// beforehand and only a value of several words, or one not among them, is sought through the text.
class PrintedText {
public:
    explicit PrintedText(const docx::Document& word) : text_(word.text()) {
        for (QChar& character : text_)
            if (character.unicode() < 0x20)
                character = ' ';
        text_ = ' ' + text_.simplified() + ' ';
        int run = -1, letters = -1;
        for (int at = 0; at <= text_.size(); ++at) {
            const QChar character = at < text_.size() ? text_[at] : QChar(' ');
            if (isWordCharacter(character)) {
                letters = letters < 0 ? at : letters;
            } else if (letters >= 0) {
                words_.insert(text_.mid(letters, at - letters));
                letters = -1;
            }
            if (!character.isSpace()) {
                run = run < 0 ? at : run;
            } else if (run >= 0) {
                words_.insert(text_.mid(run, at - run));
                run = -1;
            }
        }
    }

    bool holds(const QString& value) const {
        if (value.isEmpty() || words_.contains(value))
            return true;
        bool plain = true;
        for (const QChar character : value)
            plain = plain && isWordCharacter(character);
        // A word of letters and digits alone stands in the text as one of its words, or not at all.
        if (plain)
            return false;
        for (int at = text_.indexOf(value); at >= 0; at = text_.indexOf(value, at + 1)) {
            const int end = at + value.size();
            if ((at == 0 || !isWordCharacter(text_[at - 1]) || !isWordCharacter(value.front())) &&
                (end >= text_.size() || !isWordCharacter(text_[end]) || !isWordCharacter(value.back())))
                return true;
        }
        return false;
    }

private:
    QString text_;
    QSet<QString> words_; ///< the runs of letters and digits, and the runs without white space
};

/// The element's own text, without that of the elements below it.
QString ownText(XmlNode element) {
    QString text;
    for (pugi::xml_node child = element.raw().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    return text.simplified();
}

/// The forms in which the view prints a text of the file: as it stands, a date as "DD.MM.YYYY", a perpetual term in
/// words.
bool printedAsText(const PrintedText& text, XmlNode element, const QString& value) {
    if (text.holds(value) || text.holds(FormatXMLDate(value)))
        return true;
    // A term that is not perpetual is told by its years, months and days.
    return (named(element, "perpetual") || named(element, "unlimited")) &&
           (EqualText(value, "true") ? text.holds("бессрочный") : EqualText(value, "false"));
}

/// One value that the view did not print: where it lies below its section, and the value.
struct Remaining {
    QString where;
    QString value;
};

/// The element below the project, its general part, their groups of sections or a use kind, that holds the element:
/// the section whose caption heads its values.
XmlNode sectionOf(const PrintRun& run, XmlNode element) {
    const auto isGroup = [](XmlNode node) {
        if (named(node, "general") || named(node, "forestUse") || named(node, "info") || named(node, "objects") ||
            named(node, "measures"))
            return true;
        for (const char* kind : forest::ForestUseKinds)
            if (named(node, kind) && named(node.parent(), "forestUse"))
                return true;
        return false;
    };
    XmlNode section = element;
    for (XmlNode up = element; up && !(up == run.root); up = up.parent())
        if (!isGroup(up))
            section = up;
    return section;
}

// The captions of the elements that say where things stand in the file, which neither the form nor the schema heads.
const std::pair<const char*, const char*> ownCaptions[] = {
    {"documentStructure", "Структура документа"},
    {"attachments", "Приложенные файлы"},
    {"file", "Файл"},
    {"preamble", "Преамбула"},
    {"introduction", "Введение"},
    {"comments", "Примечания"},
    {"content", "Содержимое раздела"},
    {"description", "Описание таблицы"},
    {"contentBeforeTable", "Перед таблицей"},
    {"contentAfterTable", "После таблицы"},
    {"image", "Рисунок"},
    {"text", "Текст"},
    {"table", "Таблица"},
    {"id", "Идентификатор"},
    {"name", "Наименование"},
    {"extension", "Расширение"},
    {"number", "Номер"},
};

// The caption of an element: the form's of the section that it writes from it, the schema's, or one of our own for
// the elements of the file's structure; its name where none is known.
QString captionOf(PrintRun& run, XmlNode element) {
    if (const XmlNode writer = writerNode(run, element); writer && writer.hasAttr("Source"))
        if (const TComplexControl* control = run.form.ControlByXSDPath(writer.attr("Source")))
            if (const QString title = sectionTitleOf(run.form, *control).simplified(); !title.isEmpty())
                return title;
    const QString name = element.localName();
    if (const QString caption = schemaCaptions(run).value(name); !caption.isEmpty())
        return caption;
    for (const auto& [own, caption] : ownCaptions)
        if (name == QLatin1String(own))
            return caption;
    return name;
}

/// Where a value lies below its section, by the captions of the elements on the way and the place of a row among its
/// siblings: "Строка 2 / Перед таблицей / Строка 1 / Текст".
QString placeOf(PrintRun& run, XmlNode section, XmlNode element, const QString& attribute) {
    QStringList steps;
    for (XmlNode node = element; node && !(node == section); node = node.parent()) {
        if (named(node, "row")) {
            int place = 1;
            for (XmlNode before = node.previousSibling(); before; before = before.previousSibling())
                place += named(before, "row") ? 1 : 0;
            steps.prepend(QString("Строка %1").arg(place));
        } else {
            // Elements of one name side by side, as the attached files, are told by their place.
            int place = 0, count = 0;
            for (XmlNode sibling = node.parent().firstChild(); sibling; sibling = sibling.nextSibling())
                if (sibling.name() == node.name()) {
                    ++count;
                    if (sibling == node)
                        place = count;
                }
            steps.prepend(count > 1 ? QString("%1 %2").arg(captionOf(run, node)).arg(place) : captionOf(run, node));
        }
    }
    static const std::pair<const char*, const char*> attributes[] = {
        {"id", "код"}, {"name", "наименование"}, {"description", "описание кода"}, {"number", "номер"}};
    if (!attribute.isEmpty()) {
        QString caption = attribute;
        for (const auto& [name, text] : attributes)
            if (attribute == QLatin1String(name))
                caption = text;
        steps << caption;
    }
    return steps.isEmpty() ? captionOf(run, section) : steps.join(" / ");
}

/// The pictures that the view printed are printed with their file's id, name and extension.
bool printedPicture(const PrintRun& run, XmlNode element) {
    const XmlNode image = element.parent();
    if (!named(image, "image"))
        return false;
    for (XmlNode part : image.children())
        if (named(part, "name") && run.pictures.contains(part.text()))
            return true;
    return false;
}

struct Unprinted {
    std::vector<std::pair<XmlNode, std::vector<Remaining>>> sections; ///< in the order of the file
    int pictureSignatures = 0, fileSignatures = 0;
};

void collect(PrintRun& run, const PrintedText& text, XmlNode element, Unprinted& unprinted) {
    if (named(element, "serviceInfo"))
        return;
    std::vector<Remaining> found;
    const QString own = ownText(element);
    const bool picture = printedPicture(run, element);
    if (!own.isEmpty() && named(element, "signature")) {
        ++(named(element.parent(), "image") ? unprinted.pictureSignatures : unprinted.fileSignatures);
    } else if (!own.isEmpty() && !picture && !printedAsText(text, element, own)) {
        found.push_back({placeOf(run, sectionOf(run, element), element, {}), own});
    }
    const QString name = element.attr("name").simplified();
    for (const XmlAttribute& attribute : element.attributes()) {
        const QString value = attribute.value.simplified();
        if (value.isEmpty() || attribute.name.startsWith("xmlns") || attribute.name.contains(':') || picture)
            continue;
        // A classifier's code is printed as its name.
        const bool printed = attribute.name == "id" && !name.isEmpty() ? text.holds(name) : text.holds(value);
        if (!printed)
            found.push_back({placeOf(run, sectionOf(run, element), element, attribute.name), value});
    }
    if (!found.empty()) {
        const XmlNode section = sectionOf(run, element);
        auto held = std::ranges::find_if(unprinted.sections, [&](const auto& entry) { return entry.first == section; });
        if (held == unprinted.sections.end())
            held = unprinted.sections.insert(unprinted.sections.end(), {section, {}});
        held->second.insert(held->second.end(), found.begin(), found.end());
    }
    for (XmlNode child : element.children())
        collect(run, text, child, unprinted);
}

} // namespace

void printRemainingValues(PrintRun& run) {
    const PrintedText text(run.word);
    Unprinted unprinted;
    for (XmlNode child : run.root.children())
        collect(run, text, child, unprinted);
    if (!unprinted.sections.empty()) {
        run.word.appendParagraph("Сведения файла, для которых в печатном виде нет места", {.size = 12, .bold = true},
                                 {.keepWithNext = true});
        QStringList titles;
        for (const auto& [section, values] : unprinted.sections) {
            const QString title = captionOf(run, section);
            titles << QString("«%1» (%2)").arg(title).arg(values.size());
            run.word.appendParagraph(title, {.bold = true}, {.keepWithNext = true});
            const double width = run.word.section(run.word.sectionCount()).textWidth();
            docx::Table table = run.word.appendTable(int(values.size()) + 1, {width * 0.45, width * 0.55});
            table.setFont({.size = 8});
            table.setPadding(1, 1);
            table.cell(1, 1).setText("Сведение");
            table.cell(1, 2).setText("Значение");
            table.setHeaderRows(1);
            for (int row = 0; row < int(values.size()); ++row) {
                table.cell(row + 2, 1).setText(values[size_t(row)].where);
                table.cell(row + 2, 2).setText(values[size_t(row)].value);
            }
            fitColumnsToWords(table, 1, 2);
        }
        run.messages << QString("Значения файла, для которых в печатном виде нет места, напечатаны в конце документа "
                                "под заголовком «Сведения файла, для которых в печатном виде нет места»: %1.")
                            .arg(titles.join(", "));
    }
    if (const int count = unprinted.pictureSignatures + unprinted.fileSignatures; count > 0) {
        QStringList kinds;
        if (unprinted.pictureSignatures > 0)
            kinds << QString("рисунков — %1").arg(unprinted.pictureSignatures);
        if (unprinted.fileSignatures > 0)
            kinds << QString("приложенных файлов — %1").arg(unprinted.fileSignatures);
        run.messages
            << QString("Электронные подписи файлов (%1) на бумаге не печатаются: %2.").arg(count).arg(kinds.join(", "));
    }
}

} // namespace kivo::forest_print
