#include "plan/graphics/graphics.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/ui/dialog.h"
#include "plan/document/document.h"
#include "plan/graphics/field.h"
#include "plan/parcels/analysis/analysis.h"
#include "platform/office/docx/document.h"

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

struct ReportRow {
    enum class Kind { Title, Plain, Header, Check, Finding };
    Kind kind;
    QString text;
    QString resume;
};
using Kind = ReportRow::Kind;

/// Findings that follow one another share a row.
void WriteReportItem(const AnalysisItem& item, std::vector<ReportRow>& rows, bool header, bool newRow) {
    if (item.items.empty() && item.Resume == verdict::passed)
        return;
    if (!item.Caption.isEmpty())
        rows.push_back({header ? Kind::Header : Kind::Check, Trim(QString(item.Caption).remove("()")), item.Resume});
    else if (newRow)
        rows.push_back({Kind::Finding, item.Text});
    else
        rows.back().text += "\n" + item.Text;

    bool afterFinding = false;
    for (const AnalysisItem& child : item.items) {
        WriteReportItem(child, rows, false, !afterFinding);
        afterFinding = afterFinding || !child.Text.isEmpty();
    }
}

/// The checks of every parcel that ended with this verdict.
int countChecks(const std::vector<AnalysisItem>& items, const QString& resume) {
    int count = 0;
    for (const AnalysisItem& item : items)
        count += int(!item.Caption.isEmpty() && item.Resume == resume) + countChecks(item.items, resume);
    return count;
}

int countChecks(const std::vector<AnalysedParcel>& parcels, const QString& resume) {
    int count = 0;
    for (const AnalysedParcel& parcel : parcels)
        count += countChecks(parcel.items, resume);
    return count;
}

std::vector<ReportRow> rowsOf(const AnalysedParcel& parcel, int number) {
    QString title = Format("Объект №%d ", number);
    for (const QString& name : {parcel.ObjectType, parcel.CadastralNumber, parcel.Definition})
        if (!name.isEmpty())
            title += name + " ";
    std::vector<ReportRow> rows{{Kind::Title, title}};
    if (!parcel.Area.isEmpty())
        rows.push_back({Kind::Plain, "Площадь (кв.м): " + parcel.Area});
    for (const AnalysisItem& item : parcel.items)
        WriteReportItem(item, rows, true, true);
    return rows;
}

void writeRow(docx::Table& table, int number, const ReportRow& row) {
    constexpr unsigned twentyPercentGrey = 0xCCCCCC;
    docx::Cell text = table.cell(number, 1);
    docx::Cell resume = table.cell(number, 2);
    text.setText(row.text);
    text.setFont({.bold = row.kind != Kind::Plain && row.kind != Kind::Finding,
                  .italic = row.kind == Kind::Header || row.kind == Kind::Finding});
    resume.setText(row.resume);
    if (row.kind == Kind::Header) {
        text.setShading(twentyPercentGrey);
        resume.setShading(twentyPercentGrey);
    }
}

/// The protocol of the graphic analysis: a page and a table for each parcel. Checks that passed and have nothing
/// below them are left out.
docx::Document WriteAnalysisReport(const std::vector<AnalysedParcel>& results) {
    docx::Document report;
    int number = 0;
    for (const AnalysedParcel& parcel : results) {
        if (++number > 1)
            report.addSection();
        const std::vector<ReportRow> rows = rowsOf(parcel, number);
        docx::Table table = report.appendTable(static_cast<int>(rows.size()), {370, 100});
        for (int row = 0; row < std::ssize(rows); ++row)
            writeRow(table, row + 1, rows[row]);
    }
    return report;
}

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
    // Told before the protocol opens, as the word processor's window would come over the box.
    const int failed = countChecks(results, verdict::failed);
    const int warned = countChecks(results, verdict::warning);
    QString said = failed > 0 ? Format("Проверка закончена: найдены ошибки (проверок с ошибками: %d).", failed)
                              : QString("Проверка закончена: ошибок не найдено.");
    if (warned > 0)
        said += Format(" Предупреждений: %d.", warned);
    ui.Note(said + " Подробности в протоколе анализа графики.",
            failed > 0 ? DialogType::Warning : DialogType::Information);
    if (!ui.openDocument(protocol))
        ui.Note(Format("Текстовый редактор не найден. Протокол сохранен в файле \"%s\".", protocol),
                DialogType::Warning);
}

} // namespace kivo
