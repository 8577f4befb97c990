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

// Elements are known by their local names, whatever prefix a file binds to the agency's namespaces.
bool named(XmlNode node, const char* name) {
    return EqualText(LocalName(node.name()), name);
}
bool contains(XmlNode node, const char* text) {
    return LocalName(node.name()).contains(QLatin1String(text));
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
    for (XmlNode part : contract.children()) {
        const QString text = part.hasAttr("name") ? part.attr("name") : part.text();
        if (contains(part, "type"))
            table.cell(2, 1).setText(text);
        else if (contains(part, "number"))
            table.cell(2, 2).setText(text);
        else if (wide && contains(part, "registrationNumber"))
            table.cell(2, 4).setText(text);
        else if (contains(part, "date"))
            table.cell(2, 3).setText(FormatXMLDate(text));
        else if (wide && contains(part, "registrationDate"))
            table.cell(2, 5).setText(FormatXMLDate(text));
    }
}

// Every paragraph of the introduction, in order.
void printIntroduction(PrintRun& run, XmlNode introduction) {
    std::optional<docx::Bookmark> mark = run.word.findBookmark("Введение1");
    if (!mark)
        return;
    QStringList paragraphs;
    for (XmlNode row : introduction.children())
        if (named(row, "row"))
            for (XmlNode text : row.children())
                if (contains(text, "text"))
                    paragraphs << text.text();
    if (!paragraphs.isEmpty())
        mark->setText(paragraphs.join("\r\n"));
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

XmlNode childByLocal(XmlNode parent, const char* name) {
    for (XmlNode child : parent.children())
        if (named(child, name))
            return child;
    return {};
}

// A person's kind, then its names, numbers and document, one a line.
QString personText(const QString& kind, XmlNode person) {
    const bool juridical = kind == "Юридическое лицо";
    QString text = kind;
    for (XmlNode part : person.children()) {
        if (contains(part, "inn"))
            text += "\nИНН " + part.text();
        else if (contains(part, "identity_document")) {
            text += "\nДокумент, удостоверяющий личность";
            for (XmlNode detail : part.children())
                text += (contains(detail, "number") ? "\n№ " : "\n") + detail.text();
        } else if ((juridical && contains(part, "name")) ||
                   (!juridical &&
                    (contains(part, "first_name") || contains(part, "last_name") || contains(part, "patronimic_name"))))
            text += '\n' + part.text();
    }
    return text;
}

QString partnerText(XmlNode partner) {
    QString text;
    for (XmlNode person : partner.children()) {
        if (contains(person, "juridicalPerson"))
            text = personText("Юридическое лицо", person);
        else if (contains(person, "physicalPerson"))
            text = personText("Физическое лицо", person);
        else if (contains(person, "individualEntrepreneur"))
            text = personText("Индивидуальный предприниматель", person);
    }
    return text;
}

QString termText(XmlNode period) {
    int years = 0, months = 0, days = 0;
    for (XmlNode part : period.children()) {
        const QString name = LocalName(part.name());
        if ((name == "perpetual" || name == "unlimited") && EqualText(part.text(), "true"))
            return "бессрочный";
        bool whole = false;
        const int number = part.text().toInt(&whole);
        if (!whole)
            continue;
        if (name == "amountYears" || name == "years")
            years = number;
        else if (name == "amountMonths" || name == "months")
            months = number;
        else if (name == "amountDays" || name == "days")
            days = number;
    }
    QString text;
    if (years > 0)
        text += QString::number(years) + " лет ";
    if (months > 0)
        text += QString::number(months) + " месяцев ";
    if (days > 0)
        text += QString::number(days) + " дней ";
    return text.trimmed();
}

QString titleDocumentText(XmlNode contract) {
    QString text;
    for (XmlNode part : contract.children()) {
        const QString value = part.hasAttr("name") ? part.attr("name") : part.text();
        if (contains(part, "type"))
            text = value;
        else if (contains(part, "number"))
            text += '\n' + value;
        else if (contains(part, "date"))
            text += '\n' + FormatXMLDate(value);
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
        return node.attr("name");
    if (forest::hasElementChildren(node))
        return {};
    if (column.type_ == TControlType::ctDateEdit)
        return FormatXMLDate(node.text());
    const QString text = node.text();
    return column.type_ == TControlType::ctButtonEdit ? CodeName(text).nameOrText() : text;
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
    docx::Table table = mark->range().addTable(3, columns);
    table.setBorders(true, true);
    table.setFont({.size = 8});
    table.setPadding(1, 1);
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

// Who made the project. The older formats give its signer alone, as the developer itself; the newer ones the
// developer (or a list of them) and its signer.
void printDeveloper(PrintRun& run, XmlNode developer) {
    if (childByLocal(developer, "employee")) {
        PrintSignerDataTable(run, developer);
        return;
    }
    std::vector<std::pair<QString, QString>> rows;
    for (XmlNode part : developer.children()) {
        if (named(part, "partner")) {
            rows.emplace_back("Разработчик", partnerText(part));
            for (XmlNode person : part.children())
                for (XmlNode detail : person.children()) {
                    if (named(detail, "address"))
                        rows.emplace_back("Адрес", detail.text());
                    else if (named(detail, "contactInformation"))
                        rows.emplace_back("Контактная информация", detail.text());
                }
        } else if (named(part, "partnerList")) {
            for (XmlNode row : part.children())
                if (const XmlNode partner = childByLocal(row, "partner"))
                    rows.emplace_back("Разработчик", personText("Физическое лицо", partner));
        }
    }
    if (!rows.empty())
        if (const std::optional<docx::Bookmark> mark = run.word.findBookmark("Разработчик1")) {
            docx::Table table = mark->range().addTable(int(rows.size()), 2);
            table.setBorders(true, true);
            table.setFont({.size = 8});
            table.setPadding(1, 1);
            for (int row = 0; row < int(rows.size()); ++row) {
                table.cell(row + 1, 1).setText(rows[row].first);
                table.cell(row + 1, 2).setText(rows[row].second);
            }
            keepTogether(table, 0);
        }
    for (XmlNode signer : developer.children())
        if (contains(signer, "signerData"))
            PrintSignerDataTable(run, signer);
}

// Gives the user's own signer, which is printed after the developer's, under the same heading.
XmlNode printForestUser(docx::Table& table, XmlNode user) {
    XmlNode signer;
    for (XmlNode part : user.children()) {
        if (contains(part, "partner"))
            addRow(table, "Сведения о лице, использующем лесной участок", partnerText(part));
        else if (contains(part, "address"))
            addRow(table, "Адрес юридического или физического лица", part.text());
        else if (contains(part, "contactInformation"))
            addRow(table, "Контактная информация", part.text());
        else if (contains(part, "signerData"))
            signer = part;
    }
    return signer;
}

void PrintGeneralSection(PrintRun& run) {
    for (XmlNode general : run.root.children()) {
        if (!named(general, "general"))
            continue;
        std::optional<docx::Table> table = templateTable(run, "Общие1");
        if (!table)
            continue;
        XmlNode userSigner;
        for (XmlNode child : general.children()) {
            if (contains(child, "partner"))
                addRow(*table, "Сведения о лице, использующем лесной участок", partnerText(child));
            else if (contains(child, "address"))
                addRow(*table, "Адрес юридического или физического лица", child.text());
            else if (contains(child, "contactInformation"))
                addRow(*table, "Контактная информация", child.text());
            else if (contains(child, "usageType"))
                addRow(*table, "Описание видов использования лесов", child.text());
            else if (contains(child, "usePeriod"))
                run.newLayout() ? addRow(*table, "Срок использования", termText(child))
                                : addRow(*table, "Срок использования, лет", child.text());
            else if (contains(child, "developer"))
                printDeveloper(run, child);
            else if (contains(child, "info") || contains(child, "objects") || contains(child, "measures"))
                printTableSections(run, child);
            else if (contains(child, "regulations"))
                addRow(*table,
                       "Перечень законодательных и иных нормативно-правовых актов, нормативно-технических, "
                       "методических и проектных документов, на основе которых разработан проект освоения лесов",
                       child.text());
            else if (contains(child, "yearForestManagement"))
                addRow(*table, "Год последнего лесоустройства", child.text());
            else if (contains(child, "validityPeriod"))
                addRow(*table, "Срок действия проекта освоения лесов", FormatXMLDate(child.text()));
            else if (contains(child, "forestUser"))
                userSigner = printForestUser(*table, child);
            else if (contains(child, "executiveAuthority"))
                addRow(*table, "Сведения об органе государственной власти или органе местного самоуправления",
                       child.attr("name"));
            else if (contains(child, "contract"))
                addRow(*table, "Описание правоустанавливающего документа", titleDocumentText(child));
        }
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
