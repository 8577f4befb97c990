#include "plan/print/context.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

namespace kivo {

TObjPrint::TObjPrint(Document& document, Ui& userInterface, PrintExtensions added, const QString& quarter)
    : form(document), ui(userInterface), extensions(std::move(added)), Progress(ui), fSelQuart(quarter),
      fRootPath(document.description().fSchemaPath) {}

docx::Document& TObjPrint::word() {
    if (!word_)
        throw EgxException("Печатный документ еще не создан.");
    return *word_;
}

QString TObjPrint::templatePath(const QString& name) const {
    return resolvePath(fRootPath + "Шаблоны", name);
}

QString GetAttrText(XmlNode node, const char* name) {
    return Trim(node.attr(name));
}

int intAttribute(XmlNode node, const char* name, int absent) {
    return node.hasAttr(name) ? V2I(node.attr(name)) : absent;
}

bool IsPageVisible(const Document& form, const QString& caption) {
    return std::ranges::any_of(form.pages(),
                               [&](const TPageDef& page) { return page.visible && EqualText(page.caption, caption); });
}

bool writeHandOffFile(TObjPrint& print, const QString& name, QStringList lines) {
    const QString path = joinPath(GetTempPath2(), name);
    for (QString& line : lines)
        line = oneLine(line);
    try {
        writeLines(path, lines, TextEncoding::Ansi);
        return true;
    } catch (const EgxCommonException&) {
        print.ui.Note("Ошибка записи в файл " + path + ".");
        print.fWasError = true;
        return false;
    }
}

bool findWorkPath(TObjPrint& print) {
    print.WorkPath = print.form.workFolder();
    if (!print.WorkPath.isEmpty() && DirectoryExists(print.WorkPath))
        return true;
    print.ui.Note(print.form.ControlByControlName("WorkPath") ? "Не определена рабочая папка."
                                                              : "В схеме отсутствует рабочая папка.");
    print.fWasError = true;
    return false;
}

bool dropsPointPrefix(const Document& form) {
    const TComplexControl* control = form.ControlByControlName("DelPrefix");
    return control && control->itemIndex() == 1;
}

} // namespace kivo
