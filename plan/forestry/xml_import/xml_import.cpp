#include "plan/forestry/xml_import/xml_import.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/core/xml.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/snapshot.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/declaration_readers.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace kivo::forest {
namespace {

using enum TControlType;

/// The form descriptions that take a declaration, each with the root path of its sections.
struct DeclarationForm {
    const char* name;
    const char* rootPath;
    int kind;
};
constexpr DeclarationForm declarationForms[] = {
    {"ForestDeclaration", "/forestDeclaration/", 1},   {"ForestUsageReport", "/forestUsageReport/", 2},
    {"ForestFireSecurity", "/forestFireSecurity/", 0}, {"ForestProtection", "/forestProtection/", 0},
    {"ForestReproduction", "/forestReproduction/", 0},
};

/// Where the root element begins: the first "<" that opens neither a declaration nor a comment; -1 when the bytes
/// hold none yet.
int rootElementAt(const QByteArray& bytes) {
    for (int at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at + 1))
        if (at + 1 < bytes.size() && bytes[at + 1] != '?' && bytes[at + 1] != '!')
            return at;
    return -1;
}

/// The file as far as the beginning of its root element, all of it when it has none: what tells an empty file or a
/// declared document type, read without the rest of a large file, which the parser reads itself.
QByteArray startOf(QFile& file) {
    QByteArray start;
    while (!file.atEnd() && rootElementAt(start) < 0) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty())
            break;
        start += piece;
    }
    return start;
}

/// Whether the prolog declares a document type (and with it, perhaps, entities).
bool declaresDocumentType(const QByteArray& prolog) {
    return prolog.contains("<!DOCTYPE") || prolog.contains("<!ENTITY");
}

/// The readers of the sections that their writers group or nest, by the writers' styles; all but the forest user read
/// a table.
struct GroupedReader {
    const char* style;
    bool (*read)(ImportContext& context, TComplexControl& control, XmlNode element);
    bool anyControl = false;
};
constexpr GroupedReader groupedReaders[] = {
    {"stDSP", ReadDistributionSpecialPurpose},
    {"stATR", ReadAverageTaxationRates},
    {"stObjectsForestType", ReadLocationObject},
    {"stCharacteristicFireClasses", ReadCharacteristicFireClasses},
    {"stPrevention", ReadPrevention},
    {"stSanitaryRecreationalMeasures", ReadSanitaryRecreationalMeasures},
    {"stReforestationPlan", ReadReforestationPlan},
    {"stAreaForestCare", ReadAreaForestCare},
    {"stVolumeCuttingsWood", ReadVolumeCuttingsWood},
    {"stLocationCuttings", ReadLocationCuttings},
    {"stForestUser", ReadForestUser, true},
};

/// The sections of a declaration below its header, which the declaration's own readers take by the file's names.
bool readsAsDeclarationPart(const QString& style) {
    for (const char* part : {"stHarvestingWood", "stHarvestingObject", "stotherUsageTypes", "stotherUsageObjects",
                             "stschemeHarvestingWood", "stschemeObject", "stlocationInformation", "stattachments",
                             "stwoodHarvesting", "stnotWoodHarvesting", "stmeasure", "stDocumentStructure"})
        if (EqualText(style, part))
            return true;
    return false;
}

/// Tables whose writers put each cell under the path of its column, the location's parts included.
bool readsAsGrid(const QString& style) {
    return EqualText(style, "stGrid") || EqualText(style, "stLQTU") || EqualText(style, "stContamination") ||
           EqualText(style, "stUsePeriod");
}

/// Walks the description's XML layout beside the file: each element of the layout names the control that its
/// element of the file came from, and the style that wrote it.
class LayoutWalk {
public:
    LayoutWalk(Document& document, ImportContext& context) : document_(document), context_(context) {}

    void walk(XmlNode layout, XmlNode file) {
        for (XmlNode node = layout.firstChild(); node; node = node.nextSibling()) {
            if (node.attr("Const") == "true" || (!node.hasAttr("Source") && EqualText(node.name(), "SkipItem")))
                continue;
            const QString style = node.attr("Style");
            const XmlNode element =
                EqualText(node.name(), "SkipItem") ? file : childByLocalName(file, node.localName());
            if (!element)
                continue;
            if (style.isEmpty() && !node.hasAttr("Source")) {
                walk(node, element);
                continue;
            }
            TComplexControl* control = document_.ControlByXSDPath(node.attr("Source"));
            if (!control)
                continue;
            read(*control, style, element);
        }
    }

    /// A section that got values is ticked and its page shown.
    void markFilled(const TComplexControl& control) {
        filledGroups_.insert(control.GroupNumber);
        filledPages_.insert(control.currentpage);
    }

    /// The sections that got values are ticked, and the pages that hold them shown.
    void showFilled() {
        for (TGroupControl* group : document_.groups())
            if (filledGroups_.contains(group->id))
                group->setChecked(true);
        for (TComplexControl* control : document_.controls()) {
            if (!control->oss)
                continue;
            for (int row = 0; row < control->oss->GetCount(); ++row)
                if (filledPages_.contains(control->oss->sections[row].Caption))
                    control->oss->SetValue(row, true);
        }
    }

private:
    void read(TComplexControl& control, const QString& style, XmlNode element) {
        if (readsAsDeclarationPart(style))
            return;
        // From 4.6 on a project's table carries the texts and pictures around it.
        if (control.type_ == ctGrid && control.XSDgr && !context_.ImportVersion.isEmpty() &&
            context_.ImportVersion >= "4.6")
            for (XmlNode content = element.firstChild(); content; content = content.nextSibling())
                if (hasLocalName(content, "content"))
                    ReadSectionContent(context_, document_, control, content);
        bool filled = false;
        const auto grouped = std::ranges::find_if(groupedReaders, [&](const GroupedReader& reader) {
            return EqualText(style, reader.style) && (control.type_ == ctGrid || reader.anyControl);
        });
        if (readsAsGrid(style) && control.type_ == ctGrid)
            filled = readGrid(context_, control, element);
        else if (grouped != std::end(groupedReaders))
            filled = grouped->read(context_, control, element);
        else if (EqualText(style, "stChoice") && control.type_ == ctChoice)
            filled = readChoice(control, element);
        else if (readFlatSection(context_, control, style, element, filled))
            ;
        else if (EqualText(style, "stKlass") && !control.XSDgr && !hasElementChildren(element))
            filled = readField(context_, control, element, codeWithName(control, element.text().trimmed()));
        else if (style.isEmpty() || EqualText(style, "stDate") || EqualText(style, "stPopupGrid"))
            filled = !control.XSDgr && readField(context_, control, element);
        else if (!context_.unread.contains(style))
            context_.unread << style;
        if (filled)
            markFilled(control);
    }

    Document& document_;
    ImportContext& context_;
    std::set<int> filledGroups_;
    QSet<QString> filledPages_;
};

/// A project names no subject of its own: it is the one whose subforestries hold the file's first subforestry.
void takeSubjectFromLocations(Document& document, XmlNode root) {
    TComplexControl* subject = document.ControlByXSDPath("/forestDevelopmentProject/general/subject");
    if (!subject || !subject->text().isEmpty())
        return;
    // Walked in document order up to the first subforestry that names its subject, not through the whole file.
    std::vector<pugi::xml_node> pending{root.raw()};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (const XmlNode element(node); hasLocalName(element, "subforestry") && element.hasAttr("id")) {
            if (const QString found = subjectOfSubforestry(document, *subject, element.attr("id")); !found.isEmpty()) {
                subject->setText(found);
                return;
            }
            continue;
        }
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element)
                pending.push_back(child);
    }
}

/// What a project holds beyond the sections that the layout names: the texts and pictures of the older layout's
/// document structure, and its subject, which it names only through its places.
void ReadDevelopmentProject(ImportContext& context, Document& document, XmlNode root) {
    if (const XmlNode structure = childByLocalName(root, "documentStructure"))
        ReadDocumentStructure(context, document, structure);
    takeSubjectFromLocations(document, root);
}

} // namespace

ImportResult ImportForestXML(Document& document, const QString& fileName) {
    ImportResult result;
    ImportContext context;
    context.file = fileName;
    context.ImportFolder = ExtractFilePath(QFileInfo(fileName).absoluteFilePath());
    const QString form = document.description().fFileSchema;
    const bool projectForm = form.contains("ForestDevelopmentProject");
    if (projectForm)
        context.ImportRootPath = "/forestDevelopmentProject/";
    for (const DeclarationForm& declaration : declarationForms)
        if (!projectForm && form.contains(declaration.name)) {
            context.ImportDocKind = declaration.kind;
            context.ImportRootPath = declaration.rootPath;
            break;
        }
    if (context.ImportRootPath.isEmpty()) {
        result.messages << QString::fromUtf8("Эта форма не принимает лесные документы из XML.");
        return result;
    }

    // Everything about the file is checked before the form changes.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.messages << QString::fromUtf8("Не удалось открыть файл «%1».").arg(fileName);
        return result;
    }
    const QByteArray start = startOf(file);
    const int rootAt = rootElementAt(start);
    if (rootAt < 0 && start.trimmed().isEmpty()) {
        result.messages << QString::fromUtf8("Файл «%1» пуст.").arg(fileName);
        return result;
    }
    if (declaresDocumentType(rootAt < 0 ? start : start.left(rootAt))) {
        result.messages << QString::fromUtf8("Файл «%1» содержит объявление DOCTYPE или сущностей; такой файл не "
                                             "загружается.")
                               .arg(fileName);
        return result;
    }
    XmlDocument xml;
    try {
        // Packed: the texts of a large project stay in their elements rather than in nodes of their own.
        xml = XmlDocument::load(fileName, XmlSpace::Packed);
    } catch (const EgxException& error) {
        result.messages << QString::fromUtf8("Файл «%1» не является правильным XML: %2").arg(fileName, error.message());
        return result;
    }
    const XmlNode root = xml.root();
    if (projectForm && !hasLocalName(root, "forestDevelopmentProject")) {
        result.messages << QString::fromUtf8("Файл \"%1\" не является файлом проекта освоения лесов.").arg(fileName);
        return result;
    }
    if (!projectForm && !hasLocalName(root, "forestDeclaration")) {
        result.messages << QString::fromUtf8("Файл \"%1\" не является файлом лесной декларации.").arg(fileName);
        return result;
    }
    const XmlNode layout = FindNodeByName(document.description().Xde, "XMLDocument");
    if (!layout) {
        result.messages << QString::fromUtf8("В описании формы нет раздела XMLDocument.");
        return result;
    }
    if (projectForm)
        context.ImportVersion = findLocal(root, "serviceInfo/version").text().trimmed();

    // The new content replaces the old only when every reader has returned; on failure the old comes back whole.
    DocumentSnapshot previous(document);
    try {
        const Document::Batch batch(document);
        document.ShowEmptyControls();
        // The texts and pictures around the tables belong to the old content too.
        for (TComplexControl* control : document.controls())
            if (control->XSDgr) {
                control->XSDgr->setElementsBefore({});
                control->XSDgr->setElementsAfter({});
            }
        // The file's version decides the layout, and the writers then write the same one.
        if (!context.ImportVersion.isEmpty() && document.ControlByXSDPath("/forestDevelopmentProject/version"))
            document.setValue("/forestDevelopmentProject/version", context.ImportVersion);
        LayoutWalk walk(document, context);
        walk.walk(layout, root);
        if (projectForm)
            ReadDevelopmentProject(context, document, root);
        else
            for (const TComplexControl* section : ReadForestDeclaration(context, document, root))
                walk.markFilled(*section);
        walk.showFilled();
        // The locations name their forestries by the subject.
        LoadForestrys(document);
    } catch (const EgxException& error) {
        previous.restore(document);
        result.messages
            << QString::fromUtf8("Файл «%1» не загружен, форма не изменена. %2").arg(fileName, error.message());
        return result;
    }
    result.imported = true;
    result.messages = context.messages;
    return result;
}

void loadForestXml(Document& document, Ui& ui) {
    const QString file = ui.openFile(QString::fromUtf8("Выберите файл *.xml для импорта"), document.workFolder(),
                                     QString::fromUtf8("Все файлы (*.xml)"));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!ui.Ask(QString::fromUtf8("Старые данные будут переписаны. Продолжать?")))
        return;
    ui.StartWaitCursor();
    const ImportResult result = ImportForestXML(document, file);
    ui.StopWaitCursor();
    // The window says how the import ended, with what the reader found after it.
    QStringList said = result.messages;
    if (result.imported)
        said.prepend(QString::fromUtf8("Документ заполнен из файла %1. Проверьте его и сохраните.")
                         .arg(QFileInfo(file).fileName()));
    if (!said.isEmpty())
        ui.Note(said.join('\n'), result.imported ? DialogType::Information : DialogType::Warning);
}

} // namespace kivo::forest
