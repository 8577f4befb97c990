#include "plan/document/autofill/recalc.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/autofill/autofill.h"
#include "plan/document/autofill/rule.h"
#include "plan/document/autofill/work_title.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/numbering/calc_point.h"

#include <QScopeGuard>

namespace kivo {

namespace {

/// A table by its page too: two pages may each have their «Участки».
QString tableName(const TComplexControl& table) {
    return CombineStr(table.currentpage, " → ", table.Caption);
}

TComplexControl* graphicField(Document& document, const char* name) {
    TComplexControl* field = document.ControlByControlName(name);
    return field && field->geometry() ? field : nullptr;
}

/// One run of the point matcher over the graphics of a document.
class Renumbering {
public:
    Renumbering(Document& document, StatusSink status)
        : document_(document), status_(status ? std::move(status) : [](const QString&) {}),
          matcher_(document.settings.fTol), existing_(graphicField(document, existingParcelsControl)),
          formed_(graphicField(document, newParcelsControl)) {}
    ~Renumbering() { status_({}); }

    void loadRegistryPoints() {
        const TGroupControl* group = document_.GroupByCaption("Анализировать точки Росреестра");
        const TComplexControl* extract = document_.firstOfType(TControlType::ctOpenDialog);
        if (!group || !group->checked() || !extract || !FileExists(extract->text()))
            return;
        status_("Загрузка точек Росреестра...");
        matcher_.LoadRosreestr(extract->text());
    }

    void number() {
        if (existing_ && !document_.kind().surveysConstructions) {
            status_("Проверка существующих точек...");
            matcher_.LoadPoint(*existing_->geometry(), TCalcPoint::Marker::Existing);
            existing_->geometryChanged();
        }
        if (formed_) {
            status_("Проверка новых точек...");
            matcher_.LoadPoint(*formed_->geometry(), TCalcPoint::Marker::New, document_.settings.checkSort);
            formed_->geometryChanged();
        }
    }

    void markLiquidated() {
        if (!existing_ || !formed_ || !document_.kind().marksVanishedPoints)
            return;
        matcher_.SearchLiquid(*formed_->geometry(), *existing_->geometry());
        existing_->geometryChanged();
    }

private:
    Document& document_;
    const StatusSink status_;
    TCalcPoint matcher_;
    TComplexControl* existing_;
    TComplexControl* formed_;
};

AreaErrorRule ruleOf(const EditorSettings& settings) {
    return {settings.fK0, settings.fPolPos, settings.fKv, settings.fMethod, settings.fFormulaStyle};
}

void fillSurveyTables(Document& document) {
    const XmlNode rules = recalcRules(document);
    document.kind().surveysConstructions ? FillVirtualGridsFromSpatial(document, rules)
                                         : FillGridsFromSpatial(document, rules);
}

bool fillsErrors(const autofill::Rule& rule) {
    return std::ranges::any_of(rule.mappings, [](const autofill::Mapping& mapping) {
        return CText(mapping.Source, {"Inaccuracy", "Formula"}) || EqualText(mapping.Style, "stFormula");
    });
}

/// The form's tables hold copies of the errors, and those are what is filed. The user may have typed them, so ask.
void offerToRefillTables(Document& document, Ui& ui) {
    const PlanGeometry* geometry = document.geometryByName(newParcelsControl);
    if (geometry && !geometry->parcels.empty() &&
        std::ranges::any_of(autofill::fillRules(recalcRules(document)), fillsErrors) &&
        ui.Ask("Погрешности изменились. Заполнить заново площади и сведения об измерениях и расчетах?"))
        fillSurveyTables(document);
}

/// The points of the graphics and the tables that the rules fill, to tell afterwards what a recalculation changed.
class DocumentSnapshot {
public:
    DocumentSnapshot(const Document& document, XmlNode rules) {
        for (const char* name : {newParcelsControl, existingParcelsControl})
            if (const PlanGeometry* geometry = document.geometryByName(name))
                points_.emplace(name, pointsOf(*geometry));
        for (const autofill::Rule& rule : autofill::fillRules(rules))
            if (const TComplexControl* control = document.ControlByXSDPath(rule.Dest); control && control->table())
                tables_.emplace(rule.Dest, control->table()->rows());
    }

    QStringList changesIn(const Document& document) const {
        QStringList changes;
        for (const auto& [name, points] : points_) {
            const PlanGeometry* geometry = document.geometryByName(name);
            const std::vector<QString> now = geometry ? pointsOf(*geometry) : std::vector<QString>();
            QStringList renamed;
            for (size_t index = 0; index < std::min(points.size(), now.size()); ++index)
                if (points[index] != now[index])
                    renamed << points[index] + " → " + now[index];
            renamed.removeDuplicates();
            if (!renamed.isEmpty())
                changes << Format("%s: изменены номера или статус точек (%d): %s%s.",
                                  name == QString(newParcelsControl) ? "Образуемые участки" : "Существующие участки",
                                  qint64(renamed.size()), renamed.mid(0, 10).join(", "),
                                  renamed.size() > 10 ? QStringLiteral(", …") : QString());
        }
        for (const auto& [path, rows] : tables_) {
            const TComplexControl* control = document.ControlByXSDPath(path);
            if (control && control->table() && control->table()->rows() != rows)
                changes << Format("«%s» заполнена заново.", tableName(*control));
        }
        return changes;
    }

private:
    /// Each point's number and status, in the order of the graphics.
    static std::vector<QString> pointsOf(const PlanGeometry& geometry) {
        std::vector<QString> points;
        for (const Parcel& parcel : geometry.parcels)
            forEachRing(parcel, [&](const EntitySpatial& ring) {
                for (const Ordinate& point : ring.ordinates)
                    points.push_back((point.Number.isEmpty() ? QStringLiteral("без номера") : point.Number) +
                                     (point.Symbol == PointSymbol::Liquidated ? " (ликв.)" : ""));
            });
        return points;
    }

    std::map<QString, std::vector<QString>> points_;
    std::map<QString, std::vector<Row>> tables_;
};

} // namespace

namespace {

/// Where the kind's schema gives a contour an inaccuracy, each contour of a parcel of several that has none takes the
/// one that its parcel's figures give for its area, as the survey tables do.
void fillContourErrors(Document& document) {
    TComplexControl* field = graphicField(document, newParcelsControl);
    if (!field || field->geometry()->parcels.empty() ||
        !contoursCarryAreaErrors(resolvePath(document.description().fSchemaPath, chosenSchemas(document).primary)))
        return;
    std::vector<Parcel> parcels = field->geometry()->parcels;
    for (Parcel& parcel : parcels)
        for (Contour& contour : parcel.contours) {
            if (parcel.contours.size() < 2 || typedInaccuracy(contour))
                continue;
            try {
                const AreaTolerance error =
                    parcelAreaError(parcel, contour.number("Area"), areaErrorRule(document), false);
                contour.setAttr("Inaccuracy", FloatToStr(error.value == 0 ? 1 : error.value));
                if (Trim(contour.attr("Formula")).isEmpty())
                    contour.setAttr("Formula", error.formula);
            } catch (const EgxException&) {
                // the settings allow no formula, which the check of the tables asks for
            }
        }
    if (parcels == field->geometry()->parcels)
        return;
    field->geometry()->parcels = std::move(parcels);
    field->geometryChanged();
}

} // namespace

XmlNode recalcRules(const Document& document) {
    return FindNodeByXPath(document.description().Xde, "/Recalc");
}

QStringList recalculate(Document& document, const RecalcOptions& options, Ui& ui) {
    if (const PlanGeometry* geometry = document.geometryByName(newParcelsControl);
        geometry && options.geo && options.checkContours)
        if (const QStringList faults = contourFaults(*geometry); !faults.isEmpty())
            ui.Note(faults.join('\n'), DialogType::Warning);

    const Document::Batch batch(document);
    const XmlNode rules = recalcRules(document);
    const DocumentSnapshot before(document, rules);
    QStringList kept;
    if (options.links)
        SetGraphicLinks(document, rules);
    if (options.geo) {
        Renumbering renumbering(document, options.status);
        renumbering.loadRegistryPoints();
        renumbering.number();
        renumbering.markLiquidated();
    }
    if (options.survey) {
        for (const autofill::Rule& rule : autofill::fillRules(rules))
            if (autofill::awaitsFormula(document, rule))
                if (const TComplexControl* table = document.ControlByXSDPath(rule.Dest))
                    kept << Format("«%s» оставлена как была: в настройках не задана формула средней квадратической "
                                   "погрешности Mt.",
                                   tableName(*table));
        fillContourErrors(document);
        fillSurveyTables(document);
    }
    if (options.cadastralWork)
        SetMPReason(document);
    kept.removeDuplicates();
    return before.changesIn(document) + kept;
}

void RecalcGraphic(Document& document, const StatusSink& status) {
    Renumbering(document, status).number();
    if (const PlanGeometry* geometry = document.geometryByName(newParcelsControl))
        geometry->toDocument().save(GetTempPath2() + "SelGeometry3.xml");
}

AreaErrorRule areaErrorRule(const Document& document) {
    return ruleOf(document.settings);
}

const Parcel* areaParcel(const Document& document, const QString& areaTable) {
    const PlanGeometry* geometry = document.geometryByName(newParcelsControl);
    if (!geometry)
        return nullptr;
    if (geometry->parcels.size() == 1)
        return &geometry->parcels.front();
    const QString owner = areaTable.left(areaTable.lastIndexOf('/'));
    for (const char* attribute : {"Definition", "CadastralNumber"}) {
        const TComplexControl* field = document.ControlByXSDPath(owner + "/@" + attribute);
        const QString name = field ? Trim(field->text()) : QString();
        if (name.isEmpty())
            continue;
        for (const Parcel& parcel : geometry->parcels)
            if (EqualText(Trim(parcel.attr(attribute)), name))
                return &parcel;
    }
    return nullptr;
}

AreaTolerance filedAreaError(const Document& document, const Parcel* parcel, double area) {
    AreaTolerance error = parcel ? parcelAreaError(*parcel, area, areaErrorRule(document))
                                 : CalcAreaTolerance(area, areaErrorRule(document), true);
    if (const std::optional<double> typed = parcel ? typedInaccuracy(*parcel) : std::nullopt)
        error.value = *typed;
    else if (error.value == 0)
        error.value = 1;
    return error;
}

void RecalcArea(Document& document, double Mt) {
    TComplexControl* field = graphicField(document, newParcelsControl);
    if (!field || field->geometry()->parcels.empty())
        return;
    AreaErrorRule rule = areaErrorRule(document);
    rule.Mt = Mt;
    std::vector<Parcel> parcels = field->geometry()->parcels;
    for (Parcel& parcel : parcels) {
        writeAreaErrors(parcel, rule);
        writePointErrors(parcel, Mt);
    }
    document.settings.fPolPos = Mt;
    field->geometry()->parcels = std::move(parcels);
    field->geometryChanged();
}

namespace {

/// The errors of the new parcels follow the document's rule where `before` gave them; those typed otherwise are
/// replaced only when the user agrees. Whether the parcels changed.
bool followToleranceRule(Document& document, const AreaErrorRule& before, Ui& ui) {
    TComplexControl* field = graphicField(document, newParcelsControl);
    if (!field || field->geometry()->parcels.empty())
        return false;
    const AreaErrorRule after = areaErrorRule(document);
    std::vector<Parcel> parcels = field->geometry()->parcels;
    QStringList typed;
    for (Parcel& parcel : parcels)
        typed << followAreaErrorRule(parcel, before, after);
    // A long list is cut, so that the box stays on the screen.
    constexpr int shown = 12;
    if (typed.size() > shown)
        typed = typed.mid(0, shown) << Format("… и еще %d.", typed.size() - shown);
    if (!typed.isEmpty() &&
        ui.Ask(Format("Погрешности, рассчитанные по прежним настройкам, будут пересчитаны по формуле \"%s\". Эти "
                      "значения отличаются от рассчитанных и, видимо, введены вручную:\n%s\n\nПересчитать и их? При "
                      "ответе «Нет» они останутся как есть.",
                      areaErrorFormula(after), typed.join('\n')))) {
        RecalcArea(document, after.Mt);
        return true;
    }
    if (parcels == field->geometry()->parcels)
        return false;
    field->geometry()->parcels = std::move(parcels);
    field->geometryChanged();
    return true;
}

} // namespace

void applyToleranceSettings(Document& document, const EditorSettings& before, Ui& ui) {
    // A visit to the settings for, say, a certificate leaves every error as it stands.
    const bool errorsChanged =
        areaErrorRule(document) != ruleOf(before) && followToleranceRule(document, ruleOf(before), ui);
    if (errorsChanged || document.settings.fPogrVal != before.fPogrVal)
        offerToRefillTables(document, ui);
}

ToleranceTable loadToleranceTable(const Document& document) {
    const QString file = resolvePath(document.description().fAppsPath, "Tolerance.xml");
    if (!FileExists(file))
        return {};
    const XmlDocument tolerances = XmlDocument::load(file);
    if (!EqualText(tolerances.root().name(), "ToleranceSettings"))
        throw EgxException(Format("Файл \"%s\" не является описанием погрешностей.", file));
    return ToleranceTable::read(tolerances.root());
}

double GetMt(Document& document, const QString& category) {
    const ToleranceTable table = loadToleranceTable(document);
    const std::optional<int> row = table.findRow(document.settings.fMethod, category);
    if (!row)
        return 0;
    document.settings.fCategory = *row;
    return table.methods[document.settings.fMethod].rows[*row].Mt;
}

void changeLandCategory(Document& document, const QString& category, Ui& ui) {
    auto keepCategory =
        qScopeGuard([&, before = document.settings.fCategory] { document.settings.fCategory = before; });
    AreaErrorRule rule = areaErrorRule(document);
    rule.Mt = category.isEmpty() ? 0 : GetMt(document, category);
    if (rule.Mt == 0 || !ui.Ask(Format("Пересчитать погрешности площади, связанные с категорией земель по формуле "
                                       "\"%s\"?",
                                       areaErrorFormula(rule))))
        return;
    RecalcArea(document, rule.Mt);
    // Also for the parcels that are still to be taken.
    document.settings.fPolPos = rule.Mt;
    keepCategory.dismiss();
    offerToRefillTables(document, ui);
}

} // namespace kivo
