#pragma once

// Fills every field and column of a form with a value of its own, and records what the XML must show for each.

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/autofill/rule.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/edit/nested_list.h"
#include "plan/parcels/tolerance.h"
#include "tests/data/filing.h"

namespace kivo::test {

/// Four rounds go through the alternatives; each page that a list of sections offers gets such a set.
constexpr int roundsInSet = 4;

/// A value as it is typed and as the XML shows it.
struct TypedValue {
    QString typed;
    QString written;
};

class FormFiller {
public:
    FormFiller(Filing& filing, int round) : filing_(filing), document_(filing.document()), round_(round) {}

    /// XSD path -> what the XML must show there
    std::map<QString, QString> expected;

    void fill() {
        for (TGroupControl* group : document_.groups())
            if (group->conditional && !group->Title.contains("Росреестра"))
                group->setChecked(true);
        for (TComplexControl* control : document_.controls())
            fillControl(*control);
        supplyGraphics();
        linkAccessToItsContour();
    }

private:
    /// A row of this table repeats a contour's number and gives one of three kinds of access.
    void linkAccessToItsContour() {
        const QString contour = "/MP/ChangeParcel/TransformationContours/TransformationContour";
        Table* access = document_.tableByXSDPath(contour + "/ProvidingPassCadastralNumbers");
        if (!access)
            return;
        access->setCell(0, 0, document_.GetCellByXSDPath(contour + "/@NumberRecord", 0));
        expected.erase(access->column(0).XSDPath);
        for (int column = 1; column <= round_ % 3; ++column)
            access->setCell(0, column, Cell::null());
    }

    bool takesPart(const ValueDescription& value) const {
        return value.CheckGroup == 0 || value.CheckGroup == 1 + round_ / roundsInSet % 2;
    }

    /// The first text that the field's pattern takes, made unlike all others by a running number.
    QString distinctText(const ValueDescription& field) {
        const QString n = QString::number(++counter_);
        QString letters;
        for (QChar digit : n)
            letters += QChar(u'а' + digit.digitValue());
        const QRegularExpression pattern(field.XSDPattern.startsWith("special:") ? "" : field.XSDPattern);
        for (const QString& text :
             QStringList{"Текст" + letters, "Id" + n, n, "10" + n, "50:99:0010203:" + n, "50:99:001" + n, ":ЗУ" + n,
                         "1:" + n, "100000" + n, "1000000" + n, "10000000" + n, "100000000" + n, "50-11-" + n,
                         "mail" + n + "@example.org", "50.99.2." + n, "50.99.0010203." + n,
                         n.left(2) + '.' + n.right(1), "50:" + n.right(2), n + "=Текст" + letters})
            if (pattern.match(text).hasMatch())
                return text;
        ADD_FAILURE() << "no value fits " << field.XSDPath;
        return {};
    }

    TypedValue entryFor(const ValueDescription& field) {
        if (field.keyword == "ctKlass") {
            const auto& items = field.xdoc->items();
            // Some lists are narrowed by the schema to entries that stand first.
            const auto& item = items.at(field.XSDPath.contains(narrowed_) ? 0 : ++counter_ % items.size());
            return {item.Code + '=' + item.Value, item.Code};
        }
        if (field.keyword == "ctPopupGrid" && FileExists(field.source)) {
            // A row of the forestry classifier or list that the picker shows; its id is what the XML gets.
            const XmlDocument rows = XmlDocument::load(field.source);
            const std::vector<XmlNode> items = rows.root().children();
            const XmlNode& item = items.at(++counter_ % items.size());
            return {item.attr("id") + '=' + item.attr("name"), item.attr("id")};
        }
        if (field.keyword == "ctComboBox") {
            // Out of step with the choices of two alternatives, so that each meets both items.
            const int item = (field.items.size() == 2 ? round_ / 2 : round_) % field.items.size();
            return {field.items[item], field.cbValues[item]};
        }
        if (field.keyword == "ctDateEdit") {
            const QDate date = QDate(2010, 1, 1).addDays(++counter_);
            return {date.toString("dd.MM.yyyy"), date.toString(Qt::ISODate)};
        }
        if (field.keyword == "ctAddress") {
            const QString kladr = "5009900000000" + QString::number(++counter_);
            return {'#' + kladr + "###50" + QString(25, '#'), kladr};
        }
        if (field.keyword == "ctOpenDialog") {
            const QString name = QString::number(++counter_) + (field.XSDPattern.contains("jpg") ? ".jpg" : ".pdf");
            return {filing_.folder.write(name, "attachment"), name};
        }
        const QString text = distinctText(field);
        return {text, text};
    }

    QString enter(const ValueDescription& field, bool written = true) {
        const TypedValue entry = entryFor(field);
        if (written)
            expected[field.XSDPath] = entry.written;
        return entry.typed;
    }

    Cell cellFor(const TGridRecord& column) {
        if (!takesPart(column) || column.readOnly)
            return {};
        if (column.XSDPath.contains(QRegularExpression("/(noForest|noSubFor)$"))) // a forest plot, or another
            return round_ % 2 == 1;
        if (column.keyword == "ctCheckBox")
            return true;
        if (column.keyword == "ctColorComboBox") // a colour is kept as its number
            return QString::number(0x0000FF << round_ % 3 * 8);
        if (column.XSDPath.endsWith("/PermittedUses/Kind")) // the first row cannot be an ancillary use
            return column.items[round_ % 2];
        if (column.XSDPath.endsWith("/AssignationCode")) // premises have a kind of dwelling, or may be common property
            return QString(round_ / 2 % 2 ? "206001000000=Нежилое" : "206002000000=Жилое");
        if (column.XSDPath.endsWith("/AssignationType") && round_ / 2 % 2)
            return {};

        if (column.keyword != "ctGrid")
            return enter(column, !column.NoXML);
        const auto columns = buildNestedColumns(document_.description(), column.xnode, filing_.ui);
        Row row;
        for (const TGridRecord& inner : columns)
            row.push_back(cellFor(inner));
        return WriteGrid({row}, columns);
    }

    void fillControl(TComplexControl& control) {
        if (control.ovg) {
            control.ovg->setRecordCount(1);
        } else if (control.oss) {
            control.oss->SetValue(round_ / roundsInSet % control.oss->GetCount(), true);
        } else if (control.XSDgr) {
            if (control.type_ == TControlType::ctChoice)
                control.setItemIndex(round_ % control.cntChoice());
            Row row;
            for (int column = 0; column < control.table()->columnCount(); ++column)
                row.push_back(cellFor(control.table()->column(column)));
            control.table()->setRows({row});
        } else if (control.keyword == "ctCheckBox") {
            control.setChecked(true);
        } else if (!control.geometry() && control.ControlName != "WorkPath") {
            control.setText(takesPart(control) ? enter(control) : QString());
        }
    }

    /// One parcel for each control that asks for graphics; a form without such controls keeps its example's.
    void supplyGraphics() {
        PlanGeometry* geometry = document_.geometryByName(newParcelsControl);
        std::vector<Parcel> parcels;
        for (const TComplexControl* control : document_.controls()) {
            const TRequiredSpatial& rule = control->RequiredSpatial;
            if (rule.source.isEmpty() || !isDrawn(*control))
                continue;
            const auto ring = [x = 100 * int(parcels.size())](int y) {
                return QString("%1 %2, %1 %3, %4 %3").arg(x).arg(y).arg(y + 30).arg(x + 40);
            };
            const bool several = round_ % 4 == 2; // the round in which a neighbour's border goes by contours
            Parcel& parcel =
                parcels.emplace_back(several ? makeParcel({{ring(0)}, {ring(50)}}) : makeParcel({{ring(0)}}));
            parcel.setAttr("ObjectType", rule.objecttype);
            if (!rule.child1.isEmpty())
                parcel.setAttr(rule.child1, document_.GetValueByXSDPath(rule.parent1, true));
            if (!rule.child2.isEmpty())
                parcel.setAttr(rule.child2, document_.GetCellByXSDPath(rule.parent2, 0));
        }
        if (parcels.empty()) {
            nameEntryParcels(geometry);
        } else {
            geometry->parcels = parcels;
            RecalcArea(document_, 0.1);
            RecalcGraphic(document_);
        }
        takeTypedErrors(geometry);
    }

    /// An error typed into the form's table is the parcel's own, or the check finds the two disagreeing; and it is what
    /// A, Mt and P give, or the check names it.
    void takeTypedErrors(PlanGeometry* geometry) {
        if (!geometry || geometry->parcels.empty())
            return;
        for (const autofill::Rule& fill : autofill::fillRules(recalcRules(document_)))
            for (const autofill::Mapping& mapping : fill.mappings)
                if (fill.isNoGrid() && fill.hasStyle("stSpatialArea") && EqualText(mapping.Source, "Inaccuracy"))
                    if (!document_.GetCellByXSDPath(mapping.Dest, 0).isEmpty()) {
                        QString typed;
                        for (Parcel& parcel : geometry->parcels) {
                            parcel.setAttr("Formula", "");
                            const double error =
                                parcelAreaError(parcel, parcel.number("Area"), areaErrorRule(document_)).value;
                            parcel.setAttr("Inaccuracy", plainDecimal(error == 0 ? 1 : error));
                            if (typed.isEmpty())
                                typed = parcel.attr("Inaccuracy");
                        }
                        for (const auto& [section, column] : document_.columnsByXSDPath(mapping.Dest))
                            section->table()->setCell(0, column->index, typed);
                        expected[mapping.Dest] = typed;
                    }
    }

    /// What a parcel needs to enter a unified land tenure, as a new one and as a registered one by turns.
    void nameEntryParcels(PlanGeometry* geometry) const {
        if (!geometry)
            return;
        for (Parcel& parcel : geometry->parcels) {
            parcel.setAttr("EZStatus", round_ % 2 ? parcel_text::statusExisting : parcel_text::statusNew);
            parcel.setAttr("EZBlock", "50:99:0010203");
            parcel.setAttr("Definition", ":ЗУ1");
        }
    }

    bool isDrawn(const TComplexControl& control) const {
        const QString& rule = control.RequiredSpatial.required;
        return rule == "true" || document_.GetCellByXSDPath(rule.section(':', 0, 0), 0) == rule.section(':', 1);
    }

    const QRegularExpression narrowed_{"KeyParameterSubObject|Agent/Document/CodeDocument"};
    Filing& filing_;
    Document& document_;
    int round_;
    int counter_ = 1000;
};

} // namespace kivo::test
