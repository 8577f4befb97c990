#include "plan/document/check/check.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/autofill/autofill.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/check/nested_check.h"
#include "plan/document/check/required.h"
#include "plan/document/check/rules.h"
#include "plan/document/check/schema_rules.h"
#include "plan/document/check/table_check.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/parcels/tolerance.h"

namespace kivo {

FamilyRegistry<const FamilyCheck*>& familyChecks() {
    static FamilyRegistry<const FamilyCheck*> registry;
    return registry;
}
namespace {

using enum TControlType;
using Controls = std::vector<TComplexControl*>;

QString missingGraphics(const TComplexControl& control) {
    const QString& type = control.RequiredSpatial.objecttype;
    return "Не найдена графика объекта" + (type.isEmpty() ? QString() : Format(" типа «%s»", type)) + '.';
}

void clearMarks(TComplexControl& control) {
    control.setError({});
    for (TableValue& table : control.storage().tables)
        table.errorCells.clear();
    if (!control.ovg)
        return;
    for (RecordCursor cursor(*control.ovg); cursor.next();) {
        control.storage().records[cursor.index()].failed = false;
        for (TComplexControl* member : control.ovg->controls)
            clearMarks(*member);
    }
}

QStringList fieldMessages(const TComplexControl& field, bool required) {
    const Document& document = field.document();
    if (field.subtype == FieldPicker::PopupGrid && field.source.isEmpty())
        return {NestedListCheck(document, field).TestControlsFromGrid(field.text(), required)};
    if (field.type_ == ctCheckText && !field.checked())
        return {required ? notFilledMessage : QString()};
    // An item may stand for "no value", so a list is filled in once one is chosen.
    const QString value = field.hasFixedList() && field.value().isEmpty() ? field.text() : field.value();
    QStringList messages;
    for (const Fault& fault : ValueCheck(document, field).faults(value, required || field.type_ == ctCheckText))
        messages << fault.text;
    return messages;
}

QStringList sectionMessages(TComplexControl& section, bool required) {
    Table* table = section.table();
    if (!table)
        return {required ? notFilledMessage : QString()};
    QStringList messages{checkTable(*table)};
    for (int row = 0; row < table->rowCount() && !EqualText(section.RequiredSpatial.required, "false"); ++row)
        if (!TestSpatial(section, row))
            messages << Format("Строка %d %s", row + 1, missingGraphics(section));
    return messages;
}

QStringList familyMessages(const TComplexControl& section) {
    QStringList messages;
    for (const FamilyCheck* family : familyChecks())
        if (family->sectionFaults)
            messages << family->sectionFaults(section);
    return messages;
}

/// The faults of anything but a record list, one a line; what stops no export goes to `notes`.
QString controlFaults(TComplexControl& control, QStringList& notes) {
    const bool required = IsRequired(control.document(), control.required) || (!control.oss && SchemaRequires(control));
    QStringList messages;
    if (control.XSDgr) {
        const AreaErrorReview copied = copiedErrorDisagreements(control);
        messages << sectionMessages(control, required) << familyMessages(control) << copied.findings;
        notes << copied.notes;
    } else if (control.type_ == ctGraphic) {
        if (required && control.geometry()->parcels.empty())
            messages << notFilledMessage;
        const Document& document = control.document();
        const QString schema = resolvePath(document.description().fSchemaPath, chosenSchemas(document).primary);
        for (const Parcel& parcel : control.geometry()->parcels)
            if (parcel.hasAttr("Inaccuracy") || parcel.hasAttr("Formula")) {
                const AreaErrorReview review =
                    areaErrorDisagreements(parcel, areaErrorRule(document), contoursCarryAreaErrors(schema));
                messages << review.findings;
                notes << review.notes;
            }
    } else if (control.oss) {
        if (required && std::ranges::count(control.storage().ticks, true) == 0)
            messages << notFilledMessage;
    } else {
        messages = fieldMessages(control, required);
        if (!TestSpatial(control))
            messages << missingGraphics(control);
    }
    messages.removeAll(QString());
    return messages.join('\n');
}

/// What is typed into a field is filed whichever check group is complete, so it must be right in any case.
bool isFilledField(const TComplexControl& control) {
    return !control.XSDgr && control.type_ != ctCheckBox && !isBlank(control.text());
}

/// Walks the form page by page, and each record list record by record.
class FormCheck {
public:
    explicit FormCheck(Document& document) : document_(document) {}

    /// Checks controls among which check groups compete: those of one page or one record.
    void checkControls(Controls controls);
    CheckReport report;

private:
    void checkList(TVirtualGrid& list);
    void fail(TComplexControl& control, const QString& text);

    Document& document_;
    std::vector<int> records_;
};

void FormCheck::fail(TComplexControl& control, const QString& text) {
    control.setError(CombineStr(control.ErrText(), "\n", text));
    report.findings.push_back({&control, records_, text});
}

void FormCheck::checkControls(Controls controls) {
    std::erase_if(controls, [&](const TComplexControl* control) {
        return !IsControlTested(*control) || !document_.TestVersion(control->XSDPath);
    });
    QStringList faults;
    std::map<int, bool> spoiledGroups;
    for (TComplexControl* control : controls) {
        QStringList notes;
        faults << (control->ovg ? QString() : controlFaults(*control, notes));
        if (!notes.isEmpty())
            report.notes.push_back({control, records_, notes.join('\n')});
        if (control->CheckGroup > 0 && !control->ovg && control->type_ != ctCheckBox)
            spoiledGroups[control->CheckGroup] |= !faults.back().isEmpty();
    }
    for (int i = 0; i < faults.size(); ++i) {
        TComplexControl& control = *controls[i];
        if (control.ovg)
            checkList(*control.ovg);
        else if (yieldsToAnotherGroup(control.CheckGroup, spoiledGroups) && !isFilledField(control))
            clearMarks(control);
        else if (!faults[i].isEmpty())
            fail(control, faults[i]);
    }
}

void FormCheck::checkList(TVirtualGrid& list) {
    TComplexControl& owner = list.owner();
    if (list.recordCount() == 0 && (IsRequired(document_, owner.required) || SchemaRequires(owner)))
        fail(owner, noRecordsMessage);
    QStringList failedRecords;
    for (RecordCursor cursor(list); cursor.next();) {
        const size_t before = report.findings.size();
        records_.push_back(cursor.index());
        if (!TestSpatial(owner))
            report.findings.push_back({&owner, records_, missingGraphics(owner)});
        checkControls(list.controls);
        records_.pop_back();
        if (report.findings.size() > before) {
            owner.storage().records[cursor.index()].failed = true;
            failedRecords << QString::number(cursor.index() + 1);
        }
    }
    if (!failedRecords.isEmpty())
        owner.setError(Format("Есть ошибки в записях: %s.", failedRecords.join(", ")));
}

} // namespace

QString CheckFinding::where() const {
    if (!place.isEmpty() || !control)
        return place;
    QStringList numbers;
    for (int record : records)
        numbers << QString::number(record + 1);
    const QString record = numbers.isEmpty() ? QString() : Format(", запись %s", numbers.join('.'));
    return CombineStr(control->currentpage, " → ", control->Caption) + record;
}

namespace {

QStringList linesOf(const std::vector<CheckFinding>& findings) {
    QStringList lines;
    for (const CheckFinding& finding : findings) {
        const QString place = finding.where();
        for (const QString& line : finding.text.split('\n', Qt::SkipEmptyParts))
            lines << (place.isEmpty() ? line : place + ": " + line);
    }
    return lines;
}

} // namespace

QStringList CheckReport::lines() const {
    return linesOf(findings);
}

QStringList CheckReport::noteLines() const {
    return linesOf(notes);
}

bool IsControlTested(const TComplexControl& control) {
    const Document& document = control.document();
    const TGroupControl& group = *document.GroupByIndex(control.GroupNumber);
    if (!group.enabled() || (!group.checked() && !document.settings.checkEmpty))
        return false;
    const QStringList& partners = document.pages()[control.PageNumber].testedpages;
    return partners.isEmpty() || std::ranges::any_of(document.pages(), [&](const TPageDef& page) {
               return page.visible &&
                      std::ranges::any_of(partners, [&](const QString& name) { return EqualText(name, page.caption); });
           });
}

CheckReport TestControls(Document& document, TgxProgress* progress) {
    const Document::Batch batch(document);
    document.fTestFlag = true;
    document.notify({Change::Kind::Errors});
    if (progress)
        progress->SetMax(std::ssize(document.pages()));

    FormCheck check(document);
    for (const TPageDef& page : document.pages()) {
        if (progress)
            progress->Next(page.caption);
        Controls controls;
        for (const TGroupControl* group : page.groups)
            controls.insert(controls.end(), group->controls.begin(), group->controls.end());
        for (TComplexControl* control : controls)
            clearMarks(*control);
        check.checkControls(std::move(controls));
    }
    return std::move(check.report);
}

} // namespace kivo
