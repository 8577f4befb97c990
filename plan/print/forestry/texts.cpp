#include "plan/print/forestry/texts.h"

#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/location.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

const TComplexControl* sectionAt(const Document& form, const QString& path) {
    const TComplexControl* control = form.ControlByXSDPath(path);
    return control && control->XSDgr ? control : nullptr;
}

} // namespace

int ColumnIndexByPathPart(const Document& form, const QString& sectionPath, const QString& part) {
    const TComplexControl* section = sectionAt(form, sectionPath);
    if (!section || part.isEmpty())
        return -1;
    const TXSDGridRec& columns = *section->XSDgr;
    const TGridRecord* containing = nullptr;
    for (int position = 0; position < columns.ControlCount(); ++position) {
        const TGridRecord* column = columns.Control(position);
        if (column->XSDPath.endsWith(part))
            return column->index;
        if (!containing && column->XSDPath.contains(part))
            containing = column;
    }
    return containing ? containing->index : -1;
}

QString cellByPathPart(const Document& form, const QString& sectionPath, int row, const QString& part) {
    const Table* table = gridAt(form, sectionPath);
    const int column = ColumnIndexByPathPart(form, sectionPath, part);
    if (!table || column < 0 || column >= table->columnCount() || row >= table->rowCount())
        return {};
    return table->text(row, column);
}

QString SelectSectionText(const Document& form, const QString& path, const QString& prefix) {
    const TComplexControl* control = form.ControlByXSDPath(path);
    if (!control || !control->oss)
        return {};
    QString text;
    for (int row = 0; row < control->oss->GetCount(); ++row) {
        if (!control->oss->GetValue(row))
            continue;
        if (!text.isEmpty())
            text += "; ";
        text += LCase(control->oss->sections[size_t(row)].Title);
    }
    return text.isEmpty() ? text : prefix + ' ' + text;
}

QString SignerText(const Document& form, const QString& path) {
    const Table* table = gridAt(form, path);
    if (!table || table->rowCount() == 0)
        return {};
    auto cell = [&](const char* part) { return cellByPathPart(form, path, 0, part); };
    QString text;
    if (const QString post = cell("employee/post"); !post.isEmpty())
        text = post + ":\n";
    if (const QString last = cell("employee/last_name"); !last.isEmpty())
        text += last.left(1) + '.';
    if (const QString middle = cell("employee/patronimic_name"); !middle.isEmpty())
        text += middle.left(1) + ". ";
    return text + cell("employee/first_name");
}

QString ForestDocText(const Document& form, const QString& path) {
    const Table* table = gridAt(form, path);
    const bool registered = ColumnIndexByPathPart(form, path, "contract/registrationDate") >= 0;
    QString text;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        auto cell = [&](const char* part) { return cellByPathPart(form, path, row, part); };
        if (!text.isEmpty())
            text += '\n';
        text += ClassifierValueText(cell("contract/type"));
        if (const QString number = cell("contract/number"); !number.isEmpty())
            text += " № " + number;
        if (const QString date = cell("contract/date"); !date.isEmpty())
            text += " от " + date + " г";
        if (!registered)
            continue;
        if (const QString date = cell("contract/registrationDate"); !date.isEmpty())
            text += " зарегистрирован: " + date;
        if (const QString number = cell("contract/registrationNumber"); !number.isEmpty())
            text += '\n' + number;
    }
    return text;
}

QString genitiveName(const QString& name) {
    QString text = name;
    for (int at = text.size() - 2; at >= 0; --at) {
        const bool wordEnds = at + 2 == text.size() || !text[at + 2].isLetter();
        if (wordEnds && EqualText(UCase(text.mid(at, 2)), QString("ОЕ")))
            text.replace(at, 2, text[at].isUpper() ? "ОГО" : "ого");
    }
    return text;
}

QString ForestPlaceText(const Document& form, const QString& path) {
    using forest::Part;
    const Table* table = gridAt(form, path);
    // Each district forestry and tract once, with its quarters and units as the filed location groups them.
    std::vector<std::pair<forest::Place, forest::QuarterUnits>> groups;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        auto cell = [&](Part part) {
            return cellByPathPart(form, path, row, QString("row/location/") + forest::partName(part));
        };
        const QString forestry = cell(Part::Subforestry), tract = cell(Part::Tract);
        auto group = std::ranges::find_if(groups, [&](const auto& each) {
            return EqualText(each.first.subforestry, forestry) && EqualText(each.first.tract, tract);
        });
        if (group == groups.end()) {
            group = groups.emplace(groups.end());
            group->first.subforestry = forestry;
            group->first.tract = tract;
        }
        group->second.add(cell(Part::Quarter), cell(Part::TaxationUnit));
    }
    QString text;
    for (const auto& [place, quarters] : groups) {
        if (!text.isEmpty())
            text += '\n';
        text += genitiveName(ClassifierValueText(place.subforestry)) + " участкового лесничества";
        if (!place.tract.isEmpty())
            text += ' ' + genitiveName(ClassifierValueText(place.tract)) + " урочища";
        if (!quarters.entries().empty())
            text += " в кварталах №";
        for (const auto& [quarter, units] : quarters.entries())
            text += ' ' + quarter + (units.isEmpty() ? QString() : " (выд. " + units.join(',') + ')') + ',';
    }
    return text;
}

void InsertIntroduction(TObjPrint& print, const QString& bookmark, const QString& path) {
    const Table* table = gridAt(print.form, path);
    docx::Document& word = print.word();
    for (int row = table ? table->rowCount() - 1 : -1; row >= 0; --row) {
        // Each element goes in front of the ones below it, after a break of its own.
        const int at = word.bookmark(bookmark).range().start();
        const QString kind = table->text(row, 0);
        docx::Range place = word.range(at, at);
        if (EqualText(kind, QString("Текстовое содержимое"))) {
            const QString text = Trim(table->text(row, 1)).replace("$$", "\r");
            place.insertAfter(text + '\r');
        } else if (EqualText(kind, QString("Ссылка на файл"))) {
            const QString file = Trim(table->text(row, 2));
            if (!file.isEmpty() && FileExists(file)) {
                place.insertAfter("\r");
                word.range(at, at).addPicture(file);
            }
        } else {
            place.insertAfter("\r");
        }
    }
}

} // namespace kivo
