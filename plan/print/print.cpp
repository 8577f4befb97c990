#include "plan/print/print.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/file_route/file_route.h"

namespace kivo {

namespace {

XmlNode printDescriptionOf(const Document& form) {
    for (const XmlNode designer : childrenNamed(form.description().Xde, "Designer")) {
        for (const XmlNode description : childrenNamed(designer, "PrintDocument"))
            return description;
    }
    return {};
}

XmlNode childWithCaption(XmlNode parent, const char* name, const QString& caption) {
    for (const XmlNode child : childrenNamed(parent, name)) {
        if (child.hasAttr("Caption") && EqualText(child.attr("Caption"), caption))
            return child;
    }
    return {};
}

void chooseLegend(TObjPrint& print) {
    const QString file = resolvePath(print.fRootPath, "PrintLegends.xml");
    if (!FileExists(file))
        return;
    print.fStyleXML = XmlDocument::load(file);
    const XmlNode legend =
        childWithCaption(print.fStyleXML.root(), "Item", loadLegendChoice().value_or(standardLegend));
    print.fStyleNode = childWithCaption(legend, "Scheme", print.form.description().fileName());
}

XmlNode FindMenuItem(XmlNode parent, const QString& caption) {
    for (const XmlNode child : parent.children()) {
        if (child.hasAttr("Caption") && EqualText(child.attr("Caption"), caption))
            return child;
        if (const XmlNode found = FindMenuItem(child, caption))
            return found;
    }
    return {};
}

PrintStep routeFor(const TObjPrint& print, const QString& style) {
    if (EqualText(style, "styleOld"))
        return ExecuteStyleOld;
    if (EqualText(style, "styleNew"))
        return ExecuteStyleNew;
    for (const auto& [keyword, route] : print.extensions.routes) {
        if (EqualText(style, keyword))
            return route;
    }
    return {};
}

void PrintDocument(TObjPrint& print, const QString& caption) {
    for (const XmlNode documents : childrenNamed(print.fPNode, "Documents")) {
        for (const XmlNode item : childrenNamed(documents, "Item")) {
            if (!EqualText(item.attr("Caption"), caption) || !item.hasAttr("Style"))
                continue;
            print.fModuleName = item.attr("Module", "генераторформ");
            if (!writeHandOffFile(print, "Module.txt", {print.fModuleName}))
                return;
            if (const PrintStep route = routeFor(print, item.attr("Style")))
                route(print, item);
        }
    }
}

std::optional<PrintMenuChoice> chooseForm(TObjPrint& print, const QStringList& captions) {
    if (print.extensions.chooseForm)
        return print.extensions.chooseForm(captions);
    const std::optional<int> index = print.ui.pick("Подготовка печатных документов", captions);
    return index ? std::optional(PrintMenuChoice{*index, true}) : std::nullopt;
}

void ShowPrintMenu(TObjPrint& print) {
    if (!print.formLink.isEmpty()) {
        PrintDocument(print, print.formLink); // a further quarter, with the choice made for the first
        return;
    }
    print.flagrun = false;
    for (const XmlNode menu : childrenNamed(print.fPNode, "PrintMenu")) {
        QStringList captions;
        for (const XmlNode entry : childrenNamed(menu, "Item")) {
            if (entry.hasAttr("Caption"))
                captions << entry.attr("Caption");
        }
        const std::optional<PrintMenuChoice> choice = chooseForm(print, captions);
        if (!choice || choice->index < 0 || choice->index >= captions.size())
            continue;
        // A form that cannot be made says so before the earlier print is put at stake.
        if (const QString why =
                print.extensions.refusal ? print.extensions.refusal(print, captions[choice->index]) : QString();
            !why.isEmpty()) {
            print.ui.Note(why);
            return;
        }
        const QString link = FindMenuItem(print.fPNode, captions[choice->index]).attr("Link");
        if (print.extensions.mayReplace && !print.extensions.mayReplace(print, link))
            return;
        print.flagrun = choice->startEditor;
        print.formMenuName = captions[choice->index];
        print.formLink = link;
        if (!print.formLink.isEmpty())
            PrintDocument(print, print.formLink);
    }
}

/// Whether the files the document with this caption would be written to are there already, made by whichever run.
bool printedBefore(const TObjPrint& print, const QString& link, const QStringList& quarters) {
    const QString folder = print.form.workFolder();
    if (folder.isEmpty())
        return false;
    for (const XmlNode documents : childrenNamed(print.fPNode, "Documents")) {
        for (const XmlNode item : childrenNamed(documents, "Item")) {
            if (!EqualText(item.attr("Caption"), link))
                continue;
            for (const QString& quarter : quarters)
                for (const char* extension : {".docx", ".pdf"})
                    if (FileExists(printedFilePath(folder, item.attr("Caption"), quarter, extension)))
                        return true;
        }
    }
    return false;
}

} // namespace

bool hasPrintDescription(const Document& form) {
    return bool(printDescriptionOf(form));
}

void Execute(TObjPrint& print) {
    if (!writeHandOffFile(print, "vrKivoSchema.ini", {print.form.description().fileName()}))
        return;
    chooseLegend(print);
    print.fPNode = printDescriptionOf(print.form);
    if (print.fPNode.firstChild())
        ShowPrintMenu(print);
    else if (print.fPNode)
        print.ui.Note("Не найдено отчетов для этой схемы.");
}

PrintSession::PrintSession(Document& form, Ui& ui, PrintExtensions extensions)
    : form_(form), ui_(ui), extensions_(std::move(extensions)) {}

bool PrintSession::confirm() {
    if (!hasPrintDescription(form_)) {
        ui_.Note("Для этой схемы нет печатных документов.");
        return false;
    }
    return true;
}

void PrintSession::print(const QStringList& quarters) {
    QString link;
    QString menuName;
    bool startEditor = false;
    const QStringList runs = quarters.isEmpty() ? QStringList(QString()) : quarters;
    for (const QString& quarter : runs) {
        PrintExtensions extensions = extensions_;
        // Only the run that shows the menu asks, once the user has said which form is wanted: when this session has
        // printed, or when the files of the form are there from an earlier run of the program.
        if (link.isEmpty())
            extensions.mayReplace = [this, &runs](const TObjPrint& print, const QString& chosen) {
                return (!last_ && !printedBefore(print, chosen, runs)) ||
                       ui_.Ask("Форма для печати уже создавалась. Переписывать?");
            };
        auto run = std::make_unique<TObjPrint>(form_, ui_, std::move(extensions), quarter);
        run->formLink = link;
        run->formMenuName = menuName;
        run->flagrun = startEditor;
        Execute(*run);
        if (run->formLink.isEmpty())
            return; // the menu was cancelled: the earlier print can still be redrawn
        link = run->formLink;
        menuName = run->formMenuName;
        startEditor = run->flagrun;
        last_ = std::move(run);
    }
}

void PrintSession::redraw() {
    if (!last_)
        ui_.Note("Сначала выполните команду \"Вывод печатной формы\".");
    else if (extensions_.RedrawReport)
        extensions_.RedrawReport(*last_);
}

} // namespace kivo
