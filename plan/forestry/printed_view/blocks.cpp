// The text blocks of the printed view: the preamble with its contract and introduction, and the general information
// with the signer-data tables. The table sections under "general" go to printTableSections().
#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/forestry/xml_import/section_readers.h"

namespace kivo::forest_print {
namespace {

// The value of a leaf: a classifier's name, or the text.
QString valueOf(XmlNode element) {
    return element.hasAttr("name") ? referenceName(element) : element.text();
}

void addRow(docx::Table& table, const QString& label, const QString& value) {
    table.addRows();
    const int row = table.rowCount();
    table.cell(row, 1).setText(label);
    table.cell(row, 2).setText(value);
    // A row takes the format of the one above, which at first is the bold title row.
    table.cell(row, 2).setFont({.bold = false});
}

std::optional<docx::Table> templateTable(PrintRun& run, const char* bookmark) {
    const std::optional<docx::Bookmark> mark = run.word.findBookmark(bookmark);
    if (!mark || !mark->inTable())
        return {};
    return mark->table();
}

void printContract(PrintRun& run, XmlNode contract) {
    const std::optional<docx::Bookmark> mark = run.word.findBookmark("Контракт1");
    if (!mark)
        return;
    const bool wide = run.newLayout();
    docx::Table table = mark->range().addTable(2, wide ? 5 : 3);
    table.setBorders(true, true);
    keepTogether(table, 1);
    const QStringList captions = wide ? QStringList{"Вид документа", "Номер", "Дата", "Рег.номер", "Дата рег."}
                                      : QStringList{"Вид документа", "Номер", "Дата"};
    for (int column = 0; column < captions.size(); ++column)
        table.cell(1, column + 1).setText(captions[column]);
    // The columns by the elements that the contract's writer writes; the registration of the newer formats has two
    // more.
    const struct {
        const char* element;
        int column;
        bool date;
    } columns[] = {{"type", 1, false},
                   {"number", 2, false},
                   {"date", 3, true},
                   {"registrationNumber", 4, false},
                   {"registrationDate", 5, true}};
    for (XmlNode part : contract.children())
        for (const auto& [element, column, date] : columns)
            if (named(part, element) && column <= captions.size())
                table.cell(2, column).setText(date ? FormatXMLDate(part.text()) : valueOf(part));
}

// The pictures that the rows of a block of texts name, as files of the work folder.
QStringList rowPictures(PrintRun& run, XmlNode block) {
    QStringList files;
    for (XmlNode row : block.children())
        if (named(row, "row"))
            for (XmlNode image : row.children())
                if (named(image, "image"))
                    for (XmlNode name : image.children())
                        if (named(name, "name"))
                            if (const QString file = pictureFile(run, name.text()); !file.isEmpty())
                                files << file;
    return files;
}

// The paragraphs of a block of texts that the form writes as rows (the introduction, "comments"), in order.
QStringList rowTexts(XmlNode block) {
    QStringList texts;
    for (XmlNode row : block.children())
        if (named(row, "row"))
            for (XmlNode text : row.children())
                if (named(text, "text"))
                    texts << text.text();
    return texts;
}

// Every paragraph of the introduction, in order, after its pictures.
void printIntroduction(PrintRun& run, XmlNode introduction) {
    std::optional<docx::Bookmark> mark = run.word.findBookmark("Введение1");
    if (!mark)
        return;
    if (const QStringList paragraphs = rowTexts(introduction); !paragraphs.isEmpty())
        mark->setText(paragraphs.join("\r\n"));
    const QStringList pictures = rowPictures(run, introduction);
    for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture)
        mark->addPicture(*picture);
}

void PrintPreamble(PrintRun& run) {
    static const std::pair<const char*, const char*> rows[] = {
        {"position", "Описание местоположения лесного участка"},
        {"totalArea", "Площадь лесного участка, га"},
        {"grounds", "Основание для предоставления лесного участка"},
        {"usageType", "Описание видов использования лесов"},
        {"basisForChange", "Основание для изменений"},
        {"cadastralNumber", "Кадастровый номер"},
    };
    for (XmlNode preamble : run.root.children()) {
        if (!named(preamble, "preamble"))
            continue;
        std::optional<docx::Table> table = templateTable(run, "Преамбула1");
        if (!table)
            continue;
        for (XmlNode child : preamble.children()) {
            for (const auto& [name, label] : rows)
                if (named(child, name))
                    addRow(*table, label, child.text());
            if (named(child, "contract"))
                printContract(run, child);
            else if (named(child, "introduction"))
                printIntroduction(run, child);
        }
        if (table->rowCount() > 1)
            table->deleteRow(1);
    }
}

// The kinds of person that a partner's writer chooses among, with the words that head their text.
const std::pair<const char*, const char*> personKinds[] = {
    {"juridicalPerson", "Юридическое лицо"},
    {"physicalPerson", "Физическое лицо"},
    {"individualEntrepreneur", "Индивидуальный предприниматель"}};

// A person's kind, then its names, numbers and document, one a line, in the order of the file. The address and the
// contacts have rows of their own.
QString personText(const QString& kind, XmlNode person) {
    QString text = kind;
    for (XmlNode part : person.children()) {
        if (named(part, "address") || named(part, "contactInformation"))
            continue;
        if (named(part, "inn")) {
            text += "\nИНН " + part.text();
        } else if (named(part, "identity_document")) {
            text += "\nДокумент, удостоверяющий личность";
            for (XmlNode detail : part.children())
                text += (named(detail, "number") ? "\n№ " : "\n") + valueOf(detail);
        } else {
            text += '\n' + valueOf(part);
        }
    }
    return text;
}

// The rows of a partner: who it is, then the address and the contacts that the newer formats give inside it.
std::vector<std::pair<QString, QString>> partnerRows(const QString& label, XmlNode partner) {
    std::vector<std::pair<QString, QString>> rows;
    for (XmlNode person : partner.children())
        for (const auto& [element, kind] : personKinds)
            if (named(person, element)) {
                rows.emplace_back(label, personText(kind, person));
                for (XmlNode detail : person.children())
                    if (named(detail, "address"))
                        rows.emplace_back("Адрес юридического или физического лица", detail.text());
                    else if (named(detail, "contactInformation"))
                        rows.emplace_back("Контактная информация", detail.text());
            }
    return rows;
}

// A term of use in the newer formats: perpetual, or years, months and days; a file that gives both has both printed.
QString termText(XmlNode period) {
    bool perpetual = false;
    int years = 0, months = 0, days = 0;
    for (XmlNode part : period.children()) {
        if ((named(part, "perpetual") || named(part, "unlimited")) && EqualText(part.text().trimmed(), "true"))
            perpetual = true;
        bool whole = false;
        const int number = part.text().toInt(&whole);
        if (!whole)
            continue;
        if (named(part, "amountYears") || named(part, "years"))
            years = number;
        else if (named(part, "amountMonths") || named(part, "months"))
            months = number;
        else if (named(part, "amountDays") || named(part, "days"))
            days = number;
    }
    QString text;
    if (years > 0)
        text += QString::number(years) + " лет ";
    if (months > 0)
        text += QString::number(months) + " месяцев ";
    if (days > 0)
        text += QString::number(days) + " дней ";
    text = text.trimmed();
    return perpetual ? (text.isEmpty() ? QString("бессрочный") : "бессрочный\n" + text) : text;
}

// The title document: its kind, then its number and date, a line each.
QString titleDocumentText(XmlNode contract) {
    QString text;
    for (XmlNode part : contract.children()) {
        if (named(part, "type") && forest::hasElementChildren(part))
            text =
                titleDocumentText(part); // the newer formats give the kind as a document with its own number and date
        else if (named(part, "type"))
            text = valueOf(part);
        else if (named(part, "number"))
            text += '\n' + valueOf(part);
        else if (named(part, "date"))
            text += '\n' + FormatXMLDate(part.text());
    }
    return text;
}

// A signer's field, at the place where the signer's writer puts it and its reader takes it.
QString signerValue(XmlNode signer, const TGridRecord& column, const std::vector<forest::CellPlace>& places) {
    const auto place = std::ranges::find_if(
        places, [&](const forest::CellPlace& candidate) { return candidate.column == column.index; });
    if (place == places.end())
        return {};
    const XmlNode node = forest::cellElement(signer, place->element);
    if (!node)
        return {};
    if (node.hasAttr("name"))
        return referenceName(node);
    return forest::hasElementChildren(node) ? QString() : cellText(node, column);
}

/// `title` heads the table; by default that of the developer's signer in the form.
void PrintSignerDataTable(PrintRun& run, XmlNode signer, const QString& title = {}) {
    const TComplexControl* control = run.form.ControlByXSDPath("/forestDevelopmentProject/general/signerData");
    if (!control || control->type_ != TControlType::ctGrid || !control->XSDgr || control->XSDgr->ControlCount() == 0)
        return;
    const std::optional<docx::Bookmark> mark = run.word.findBookmark("Разработчик1");
    if (!mark) {
        gxPrint("Закладка не найдена (Разработчик1).");
        return;
    }
    const int columns = control->XSDgr->ControlCount();
    std::vector<forest::CellPlace> places;
    if (const Table* signers = control->table())
        places = forest::cellPlaces(*signers, control->XSDPath, {}, run.xmlVer);
    docx::Table table = addViewTable(*mark, 3, columns);
    for (const TGridRecord& column : control->XSDgr->columns()) {
        table.cell(2, column.index + 1).setText(column.Caption);
        if (const QString value = signerValue(signer, column, places); !value.isEmpty())
            table.cell(3, column.index + 1).setText(value);
    }
    if (columns > 1)
        table.cell(1, 1).merge(table.cell(1, columns));
    const TGroupControl* group = run.form.GroupByIndex(control->GroupNumber);
    table.cell(1, 1).setText(!title.isEmpty()                   ? title
                             : group && !group->Title.isEmpty() ? group->Title
                                                                : control->currentpage);
    table.cell(1, 1).setFont({.name = "Arial", .size = 12, .bold = true});
    keepTogether(table, 2);
}

const QString userLabel = QStringLiteral("Сведения о лице, использующем лесной участок");

// The rows of a person of a list, as a user or a developer, each with its own plot and contract.
std::vector<std::pair<QString, QString>> listedRows(const QString& label, XmlNode row) {
    std::vector<std::pair<QString, QString>> rows;
    for (XmlNode part : row.children()) {
        if (named(part, "partner")) {
            rows.emplace_back(label, personText("Физическое лицо", part));
            for (XmlNode detail : part.children())
                if (named(detail, "address"))
                    rows.emplace_back("Адрес юридического или физического лица", detail.text());
                else if (named(detail, "contactInformation"))
                    rows.emplace_back("Контактная информация", detail.text());
        } else if (named(part, "usageType")) {
            rows.emplace_back("Описание видов использования лесов", part.text());
        } else if (named(part, "contract")) {
            rows.emplace_back("Описание правоустанавливающего документа", titleDocumentText(part));
        } else if (named(part, "cadastralNumber")) {
            rows.emplace_back("Кадастровый номер", part.text());
        } else if (named(part, "position")) {
            rows.emplace_back("Описание местоположения лесного участка", part.text());
        }
    }
    return rows;
}

// Who made the project. The older formats give its signer alone, as the developer itself; the newer ones the
// developer (or a list of them) and its signer.
void printDeveloper(PrintRun& run, XmlNode developer) {
    if (forest::childByLocalName(developer, "employee")) {
        PrintSignerDataTable(run, developer);
        return;
    }
    std::vector<std::pair<QString, QString>> rows;
    for (XmlNode part : developer.children()) {
        if (named(part, "partner")) {
            for (auto& row : partnerRows("Разработчик", part))
                rows.push_back(std::move(row));
        } else if (named(part, "partnerList")) {
            for (XmlNode row : part.children())
                if (named(row, "row"))
                    for (auto& line : listedRows("Разработчик", row))
                        rows.push_back(std::move(line));
        }
    }
    if (!rows.empty())
        if (const std::optional<docx::Bookmark> mark = run.word.findBookmark("Разработчик1")) {
            docx::Table table = addViewTable(*mark, int(rows.size()), 2);
            for (int row = 0; row < int(rows.size()); ++row) {
                table.cell(row + 1, 1).setText(rows[row].first);
                table.cell(row + 1, 2).setText(rows[row].second);
            }
            keepTogether(table, 0);
        }
    for (XmlNode signer : developer.children())
        if (named(signer, "signerData"))
            PrintSignerDataTable(run, signer);
}

void printListedUser(docx::Table& table, XmlNode row) {
    for (const auto& [label, value] : listedRows(userLabel, row))
        addRow(table, label, value);
}

// Gives the user's own signer, which is printed after the developer's, under the same heading.
XmlNode printForestUser(docx::Table& table, XmlNode user) {
    XmlNode signer;
    for (XmlNode part : user.children()) {
        if (named(part, "partner"))
            for (const auto& [label, value] : partnerRows(userLabel, part))
                addRow(table, label, value);
        else if (named(part, "partnerList"))
            for (XmlNode row : part.children())
                printListedUser(table, row);
        else if (named(part, "address"))
            addRow(table, "Адрес юридического или физического лица", part.text());
        else if (named(part, "contactInformation"))
            addRow(table, "Контактная информация", part.text());
        else if (named(part, "signerData"))
            signer = part;
    }
    return signer;
}

// The rows of the general information that hold one value each, by the element that its writer writes.
const std::pair<const char*, const char*> generalRows[] = {
    {"address", "Адрес юридического или физического лица"},
    {"contactInformation", "Контактная информация"},
    {"usageType", "Описание видов использования лесов"},
    {"regulations", "Перечень законодательных и иных нормативно-правовых актов, нормативно-технических, "
                    "методических и проектных документов, на основе которых разработан проект освоения лесов"},
    {"yearForestManagement", "Год последнего лесоустройства"},
};

void printGeneralChild(PrintRun& run, docx::Table& table, XmlNode child, XmlNode& userSigner) {
    for (const auto& [element, label] : generalRows)
        if (named(child, element)) {
            addRow(table, label, child.text());
            return;
        }
    if (named(child, "partner")) {
        for (const auto& [label, value] : partnerRows(userLabel, child))
            addRow(table, label, value);
    } else if (named(child, "usePeriod")) {
        run.newLayout() ? addRow(table, "Срок использования", termText(child))
                        : addRow(table, "Срок использования, лет", child.text());
    } else if (named(child, "developer")) {
        printDeveloper(run, child);
    } else if (named(child, "info") || named(child, "objects") || named(child, "measures")) {
        printTableSections(run, child);
    } else if (named(child, "validityPeriod")) {
        addRow(table, "Срок действия проекта освоения лесов", FormatXMLDate(child.text()));
    } else if (named(child, "forestUser")) {
        userSigner = printForestUser(table, child);
    } else if (named(child, "executiveAuthority")) {
        addRow(table, "Сведения об органе государственной власти или органе местного самоуправления",
               referenceName(child));
    } else if (named(child, "contract")) {
        addRow(table, "Описание правоустанавливающего документа", titleDocumentText(child));
    } else if (named(child, "comments")) {
        // Headed as the form heads the texts that it writes there.
        const XmlNode writer = writerNode(run, child);
        const TComplexControl* control = writer ? run.form.ControlByXSDPath(writer.attr("Source")) : nullptr;
        addRow(table, control && !control->Caption.isEmpty() ? control->Caption : QString("Примечания"),
               rowTexts(child).join('\n'));
        const QStringList pictures = rowPictures(run, child);
        for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture)
            table.cell(table.rowCount(), 2).addPicture(*picture);
    }
}

void PrintGeneralSection(PrintRun& run) {
    for (XmlNode general : run.root.children()) {
        if (!named(general, "general"))
            continue;
        std::optional<docx::Table> table = templateTable(run, "Общие1");
        if (!table)
            continue;
        XmlNode userSigner;
        for (XmlNode child : general.children())
            printGeneralChild(run, *table, child, userSigner);
        if (userSigner)
            PrintSignerDataTable(run, userSigner, "Подписывает за лицо, использующее лесной участок");
        if (table->rowCount() > 1)
            table->deleteRow(1);
    }
}

} // namespace

void printBlocks(PrintRun& run) {
    PrintPreamble(run);
    PrintGeneralSection(run);
    PrintForestUse(run);
    // A heading whose block the file leaves empty goes to the page of the heading after it.
    for (const char* block : {"Введение1", "Разработчик1"})
        if (const std::optional<docx::Bookmark> mark = run.word.findBookmark(block);
            mark && !mark->inTable() && mark->range().text().trimmed().isEmpty())
            mark->range().setFormat({.keepWithNext = true});
}

} // namespace kivo::forest_print
