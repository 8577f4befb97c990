#include "plan/graphics/graphics.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/ui/dialog.h"
#include "plan/document/document.h"
#include "plan/graphics/field.h"
#include "plan/graphics/navigator.h"
#include "plan/graphics/protocol.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace kivo {

namespace {

/// The options of a recalculation.
class TfrmRecalc : public Dialog {
public:
    explicit TfrmRecalc(bool hasRules) : Dialog("frmRecalc", "Пересчет данных") {
        chkGeo = addOption("chkGeo", "Пересчет геоданных", {});
        chkSurvey =
            addOption("chkSurvey", "Автозаполнение сведений об измерениях и расчетах",
                      "Автозаполнение сведений об измерениях и расчетах на основе Сведений об образуемых участках");
        chkCadastralWork =
            addOption("chkCadastralWork", "Автозаполнение поля Вид кадастровых работ",
                      "Автозаполнение поля Вид кадастровых работ на основе Сведений об образуемых участках");
        chkGeo->setChecked(true);
        chkSurvey->setEnabled(hasRules);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    }

    RecalcOptions options() const {
        return {.links = true,
                .geo = chkGeo->isChecked(),
                .survey = chkSurvey->isChecked(),
                .cadastralWork = chkCadastralWork->isChecked()};
    }

private:
    QCheckBox* addOption(const char* name, const QString& caption, const QString& hint) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setToolTip(hint);
        body().addWidget(box);
        return box;
    }

    QCheckBox* chkGeo;
    QCheckBox* chkSurvey;
    QCheckBox* chkCadastralWork;
};

} // namespace

void addGraphics(FormExtensions& extensions, SelectionSource selection) {
    extensions.controlKinds[TControlType::ctGraphic] = [selection](TComplexControl& control, FormContext& form,
                                                                   QWidget* parent) -> QWidget* {
        return new TObjGraphic(control, form, selection, parent);
    };
    extensions.chooseFormula = [](FormContext& form) {
        const PlanGeometry* geometry = form.document.geometryByName(newParcelsControl);
        return chooseFormula(geometry ? *geometry : PlanGeometry(), form.ui);
    };
}

void RecalcGeo(Document& document, Ui& ui, bool showForm, const StatusSink& status) {
    RecalcOptions options;
    if (showForm) {
        TfrmRecalc dialog(static_cast<bool>(recalcRules(document)));
        if (!dialog.run())
            return;
        options = dialog.options();
    }
    options.status = status;
    QStringList changes;
    {
        const WaitCursor wait(ui);
        changes = recalculate(document, options, ui);
    }
    if (showForm)
        ui.Note(changes.isEmpty() ? QStringLiteral("Расчет завершен. Ничего не изменилось.")
                                  : "Расчет завершен.\n\n" + changes.join('\n'));
}

void GraphAnalitics(const Document& document, Ui& ui) {
    const PlanGeometry* formed = document.geometryByName(newParcelsControl);
    if (!formed || formed->parcels.empty()) {
        ui.Note("Не найдена графика образуемых.");
        return;
    }
    Progress progress(ui);
    progress.Open({}, {}, "Анализ графики", "Проверка пространственных данных", 4);
    const auto step = [&](const QString& name) { progress.Next({}, name); };
    const std::vector<AnalysedParcel> results = analyseParcels(*formed, document.geometryByName(existingParcelsControl),
                                                               document.geometryByName(cadastralBlocksControl), step);
    step("Формирование протокола");
    const QString protocol = GetTempPath2() + "Протокол анализа графики.docx";
    WriteAnalysisReport(results).save(protocol);
    progress.Close();
    if (ui.openDocument(protocol))
        ui.Note("Проверка закончена.");
    else
        ui.Note(
            Format("Проверка закончена, но текстовый редактор не найден. Протокол сохранен в файле \"%s\".", protocol),
            DialogType::Warning);
}

} // namespace kivo
