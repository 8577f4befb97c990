#include "plan/print/content/value_styles.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/document/autofill/work_title.h"
#include "plan/print/content/object_texts.h"
#include "plan/print/content/party_texts.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"

namespace kivo {

namespace {

using Job = const BookmarkJob&;

/// The reason for the works as the engineer wrote it; when there is none, the composed title, which the form then
/// keeps.
QString workTitle(Job job) {
    Document& form = job.print.form;
    TComplexControl* reason = form.ControlByXSDPath("/MP/GeneralCadastralWorks/Reason");
    if (reason && reason->type_ != TControlType::ctMemo)
        reason = nullptr;
    if (reason && !isBlank(reason->text()))
        return Trim(reason->text());

    const QString title = MPWorkTitle(form, workTitleSubject(form, job.value));
    if (reason)
        reason->setText(title);
    return title;
}

int monthOf(const QString& date) {
    return StrToIntDef(date.mid(3, 2), 0);
}

QString dateInWords(Job job) {
    const QString month = genitiveMonth(monthOf(job.value));
    return month.isEmpty() ? month : job.value.left(2) + ' ' + month + ' ' + job.value.mid(6, 4);
}

QString nominativeMonth(Job job) {
    static const QStringList names = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                      "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    return names.value(monthOf(job.value) - 1);
}

QString usePeriod(Job job) {
    const Table* period = gridAt(job.print.form, job.source);
    if (!period)
        return {};
    if (V2B(period->cell(0, 0)))
        return "бессрочный";
    QString text;
    for (const auto& [column, unit] : {std::pair(1, " лет "), std::pair(2, " месяцев "), std::pair(3, " дней")}) {
        if (const QString count = period->text(0, column); !count.isEmpty() && count != "0")
            text += count + unit;
    }
    return Trim(text);
}

QString addressText(Job job) {
    return TPlanAddress(job.print.form.description().fSchemaPath).GetStructAdr(job.value, 0);
}

ValueStyle ofValue(QString (*shape)(const QString&)) {
    return [shape](Job job) { return shape(job.value); };
}

ValueStyle ofForm(QString (*compose)(const Document&)) {
    return [compose](Job job) { return compose(job.print.form); };
}

ValueStyle ofSource(QString (*compose)(const Document&, const QString&)) {
    return [compose](Job job) { return compose(job.print.form, job.source); };
}

ValueStyle rowsJoinedBy(const QString& separator) {
    return [separator](Job job) { return GridTextByPath(job.print.form, job.source).replace("%%%", separator); };
}

ValueStyle filling(void (*fill)(Job)) {
    return [fill](Job job) {
        fill(job);
        return std::nullopt;
    };
}

std::span<const PrintValueStyle> ownStyles() {
    static const std::vector<PrintValueStyle> styles = {
        {"stMPMethodText", workTitle},
        // A date field already shows the dotted form, which must not be taken apart again.
        {"stDate",
         [](Job job) { return job.value.mid(2, 1) == "." ? job.value : IsoDateToDotted(job.value.left(10)); }},
        {"stDateYear", [](Job job) { return job.value.mid(6, 4); }},
        {"stDateText", dateInWords},
        {"stMonthIm", nominativeMonth},
        {"stMPClient", ofForm(MPClientText)},
        {"stTPClient", ofForm(TPClientText)},
        {"stFioKi", ofForm(ContractorFullName)},
        {"stFioKi2", ofForm(ContractorShortName)},
        {"stPersonDoc", ofForm(ClientDocumentText)},
        {"stSubjectFgis1", ofSource(SubjectFgisText)},
        {"stLevelNumber", [](Job) { return QString("-"); }},
        {"stYear", ofSource(BuildingYearsText)},
        {"stTableAsText", ofSource(GridTextByPath)},
        {"stTableAsList", rowsJoinedBy("\n")},
        {"stTableAsQuotedList", rowsJoinedBy(", ")},
        {"stTableAsListEx", rowsJoinedBy("\n")},
        {"actObjectType", ofForm(InspectionActObjectType)},
        {"actClient", ofForm(InspectionActClient)},
        {"stKlass", ofValue(ClassifierValueText)},
        {"stSNILS", ofValue(snilsText)},
        {"stDash", [](Job job) { return job.value.isEmpty() ? QString("-") : job.value; }},
        {"stObjectRealty", ofSource(RealtyTableText)},
        {"stAddress", addressText},
        {"stUsePeriod", usePeriod},
        {"stDeclTable", filling(fillDeclarationTable)},
        {"stGovernance", filling(fillGovernanceTable)},
        {"stSignature1", filling(placeSignatureStamp)},
        {"stTableVertical", filling(fillVerticalTable)},
    };
    return styles;
}

std::optional<QString> applyStyle(Job job, const QString& keyword) {
    for (const auto& [name, style] : job.print.extensions.valueStyles)
        if (EqualText(keyword, name))
            return style(job);
    std::vector<std::span<const PrintValueStyle>> tables{ownStyles()};
    tables.insert(tables.end(), familyValueStyles().begin(), familyValueStyles().end());
    for (const std::span<const PrintValueStyle> styles : tables) {
        for (const auto& [name, style] : styles) {
            if (EqualText(keyword, QString(name)))
                return style(job);
        }
    }
    return job.value;
}

} // namespace

void GetStyledBookmarkValue(TObjPrint& print, XmlNode element) {
    BookmarkJob job{print, element, GetAttrText(element, "MarkName"), GetAttrText(element, "Source"), {}};
    if (!print.word().hasBookmark(job.markName))
        return;
    job.value =
        element.hasAttr("AlterSource1") ? GetBookmarkValue(print, element) : sourceValue(print.form, job.source);
    const std::optional<QString> text = applyStyle(job, GetAttrText(element, "StyleSource"));
    std::optional<docx::Bookmark> bookmark = print.word().findBookmark(job.markName);
    if (text && bookmark)
        bookmark->insertAfter(*text);
}

} // namespace kivo
