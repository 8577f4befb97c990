#include "plan/form/builder/fields.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/ui/edits.h"
#include "framework/ui/guard.h"
#include "framework/ui/qt_ui.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/storage/save.h"
#include "plan/form/address/address_dialog.h"
#include "plan/form/address/kladr_picker.h"
#include "plan/form/defaults/field_menu.h"
#include "plan/form/dialogs/pickers.h"
#include "plan/form/sections/columns.h"

#include <QBoxLayout>

namespace kivo {
namespace {

void showText(QLineEdit& edit, const QString& text) {
    edit.setText(text);
    edit.setCursorPosition(0);
    edit.setToolTip(text);
}

void pickClassifierItem(TComplexControl& field, FormContext& form) {
    const ValueList none;
    const auto value = GetFromKlass(form, field.xdoc ? *field.xdoc : none, field.text(), field.Caption, field.expand);
    if (!value)
        return;
    field.setText(*value);
    if (field.specproc == SpecProc::ChangeCategory)
        changeLandCategory(form.document, classifierCode(*value), form.ui);
}

void BedClickFrm(TComplexControl& field, FormContext& form) {
    const QString& schemaFolder = form.document.description().fSchemaPath;
    std::optional<QString> value;
    switch (field.subtype) {
    case FieldPicker::Kladr:
        if (const auto choice = ShowKladr(form.ui, schemaFolder, field.text()))
            applyKladrChoice(field, choice->kladr, choice->okato, choice->postalCode);
        break;
    case FieldPicker::Address:
        value = EditAddress(form.ui, schemaFolder, field.text(), field.newstyle, field.expand);
        break;
    case FieldPicker::PopupGrid:
        value = GetFromPickList(form, field, field.text(), pickListFilter(form.document, field.filterpath));
        break;
    default:
        pickClassifierItem(field, form);
    }
    if (value)
        field.setText(*value);
}

/// A reference to a file or a folder, with buttons that choose and clear it.
class TSetPath : public QWidget {
public:
    TSetPath(TComplexControl& control, FormContext& form, QWidget* parent)
        : QWidget(parent), control_(control), ui_(form.ui) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        auto* ed = new ButtonEdit(this, {{control.ControlName + "_bt", "folder", control.Caption},
                                         {control.ControlName + "_btClear", "clear", "Очистка выбора"}});
        ed->setObjectName(control.ControlName + "_ed");
        ed->setReadOnly(true);
        ed->onButton = guarded(ui_, [this](int button) { button == 0 ? choose() : control_.setText({}); });
        layout->addWidget(ed);
        watchValue(*ed, control, [this, ed] { showText(*ed, control_.text()); });
        nameEditor(*this, control);
        setFocusProxy(ed);

        if (EqualText(control.xnode.attr("MenuStyle"), "DrawingWS")) {
            fileKind_ = new ComboBox(this);
            fileKind_->setObjectName(control.ControlName + "_ComboBox");
            fileKind_->addItems({"Файл рабочего набора MapInfo (*.wor)", "Файл в папке с таблицами MapInfo (*.tab)"});
            layout->addWidget(fileKind_);
        }
    }

private:
    QString filter() const {
        if (fileKind_)
            return fileKind_->currentText() + ";;Все файлы (*)";
        return fileFilter(control_.xnode.attr("Filter", "Файлы *.xml|*.xml|Файлы *.pdf|*.pdf|Все файлы *.*|*.*"));
    }

    void choose() {
        QString start = control_.text().isEmpty() ? control_.document().workFolder() : control_.text();
        if (start.isEmpty())
            start = GetMyDocumentsPath();
        if (EqualText(control_.ControlName, "WorkPath")) {
            // The work folder is a folder: chosen as one, not as the name of a data file that may not exist yet.
            const QString folder = ui_.chooseFolder("Выберите рабочую папку документа", ExtractFilePath(start));
            if (!folder.isEmpty())
                control_.setText(ExtractFilePath(joinPath(folder, dataFileName)));
            return;
        }
        const QString path = ui_.openFile(control_.Caption, start, filter());
        if (!path.isEmpty())
            control_.setText(control_.fIsFolder ? ExtractFilePath(path) : path);
    }

    TComplexControl& control_;
    Ui& ui_;
    QComboBox* fileKind_ = nullptr;
};

} // namespace

ControlWidgets CreateButtonEdit(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* edit = new ButtonEdit(parent, {{control.ControlName + "_bt", "pick", "Выбор из классификатора"},
                                         {control.ControlName + "_btClear", "clear", "Очистить поле"}});
    nameEditor(*edit, control);
    edit->setReadOnly(true);
    edit->onButton = guarded(
        form.ui, [&control, &form](int button) { button == 0 ? BedClickFrm(control, form) : control.setText({}); });
    watchValue(*edit, control, [&control, edit] {
        const bool isAddress = control.subtype == FieldPicker::Address;
        showText(*edit,
                 isAddress ? addressText(control.document(), control, control.text()) : classifierText(control.text()));
    });
    if (control.subtype == FieldPicker::Klass || control.subtype == FieldPicker::PopupGrid)
        attachFieldMenu(edit, control, form.prompts, form.ui);
    return {edit};
}

ControlWidgets CreateOpenDialog(TComplexControl& control, FormContext& form, QWidget* parent) {
    return {new TSetPath(control, form, parent)};
}

} // namespace kivo
