#include "plan/print/content/work_path_files.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

using Files = std::vector<std::pair<QString, QStringList>>;

const QString newParcel = "/SchemaParcels/NewParcels/NewParcel/";

// Only some prints write these, and a reader must never find those of another document.
constexpr const char* occasionalFiles[] = {
    "Sections.ini",         "ПуВыбр.ini",
    "ДляГруппы.ini",        "Data1.txt",
    "ДанныеСервитута.ini",  "ГеоданныеСервитута.ini",
    "ЛегендаСервитута.ini", "ПользователиСервитута.ini",
    "Data236.txt",
};

/// The shown values at these paths; the step "Category" alone is written without its code.
QStringList valueLines(const Document& form, const QString& prefix, const QStringList& steps) {
    QStringList lines;
    for (const QString& step : steps) {
        const QString value = form.GetValueByXSDPath(prefix + step, true);
        lines << (step == "Category" ? ClassifierValueText(value) : value);
    }
    return lines;
}

const TComplexControl* mapPlanOrTerritory(const Document& form, const QString& step) {
    const TComplexControl* control = form.ControlByXSDPath("/MapPlan/" + step);
    return control ? control : form.ControlByXSDPath("/TerritoryToGKN/" + step);
}

QStringList documentList(const Document& form) {
    const TComplexControl* control = mapPlanOrTerritory(form, "Documents");
    const Table* documents = control ? control->table() : nullptr;
    QStringList lines{QString::number(documents ? documents->rowCount() : 0)};
    for (int row = 0; documents && row < documents->rowCount(); ++row) {
        QString line;
        for (const auto& [column, prefix] : {std::pair(1, ""), std::pair(3, "№ "), std::pair(4, "от ")}) {
            if (const QString value = Trim(documents->text(row, column)); !value.isEmpty())
                line = CombineStr(line, " ", prefix + value);
        }
        lines << line;
    }
    return lines;
}

Files commonFiles(const TObjPrint& print) {
    const Document& form = print.form;
    const auto chosenIndex = [&](const QString& path) {
        const TComplexControl* control = form.ControlByXSDPath(path);
        return QString::number(control ? control->itemIndex() : 0);
    };
    const TComplexControl* boundType = mapPlanOrTerritory(form, "Object/BoundType");
    return {
        {"WorkPath.ini", {print.WorkPath}},
        {"ТипГрафики.ini", {QString::number(int(form.settings.GEType))}},
        {"НазваниеФормы.ini", {print.formMenuName}},
        {"ЛегендаНастройка.ini", {"2"}},
        {"Inp.txt", {print.fRootPath + ',' + print.templatePath(print.formName + ".dot")}},
        {"Subjects.txt", {chosenIndex("/MapPlan/Title/Clients"), chosenIndex("/MapPlan/Title/Contractor")}},
        {"Оглавление.ini", documentList(form)},
        {"BoundType.ini", {boundType && boundType->itemIndex() == 1 ? "2" : "1"}},
    };
}

/// A count, then `head`, then records of a number, two coordinates and `extras`.
QStringList coordinateList(const Document& form, const Parcel& parcel, const QStringList& head = {},
                           const QStringList& extras = {}) {
    const bool eastingFirst =
        StrToIntDef(form.GetValueByXSDPath("/SchemaParcels/Coord_Systems/Coord_System/Cs_Type"), 0) == 0;
    QStringList records;
    const auto addHeading = [&](const QString& text) {
        records << text;
        for (int line = 0; line < 2 + extras.size(); ++line)
            records << "-";
    };
    for (const Contour& contour : parcel.contours) {
        if (parcel.contours.size() > 1)
            addHeading(contour.hasAttr("NumberRecord") ? '(' + contour.attr("NumberRecord") + ')' : QString());
        for (const EntitySpatial& ring : contour.rings) {
            if (&ring != &contour.rings.front())
                addHeading("-");
            for (const Ordinate& point : ring.ordinates)
                records << point.Number << point.attr(eastingFirst ? "X1" : "Y1")
                        << point.attr(eastingFirst ? "Y1" : "X1") << extras;
        }
    }
    return QStringList{QString::number(records.size() / (3 + extras.size()))} + head + records;
}

/// While it lives, the record list of the parcels shows the record of one parcel, or its first when none is named so.
class ParcelRecord {
public:
    ParcelRecord(const TComplexControl& graphics, const Parcel& parcel) {
        const Document& form = graphics.document();
        const GraphicOptions& link = graphics.graphic;
        isNamed_ =
            parcel.hasAttr("Definition") && !link.ParcelAttrPath.isEmpty() && graphics.geometry()->parcels.size() > 1;
        const TComplexControl* list = form.ControlByXSDPath(link.ParcelVG);
        if (!isNamed_ || !list || !list->ovg)
            return;
        cursor_.emplace(*list->ovg);
        while (cursor_->next()) {
            if (EqualText(comboText(form, link.ParcelAttrPath), parcel.attr("Definition")))
                return;
        }
        cursor_->moveTo(0);
    }

    /// Whether the parcel is told from the others by its designation.
    bool isNamed() const { return isNamed_; }

private:
    std::optional<RecordCursor> cursor_;
    bool isNamed_ = false;
};

QStringList groupData(const TComplexControl& graphics) {
    const Document& form = graphics.document();
    QStringList lines{QString::number(graphics.geometry()->parcels.size())};
    for (const Parcel& parcel : graphics.geometry()->parcels) {
        const ParcelRecord record(graphics, parcel);
        lines << valueLines(form, newParcel, {"Prev_CadastralNumbers", "TerritorialZone/AccountNumber"})
              << valueLines(form, "/SchemaParcels/", {"Right", "Number", "SubParcel"}) << "" << parcel.attr("Area")
              << coordinateList(form, parcel);
    }
    return lines;
}

QStringList layoutSchemeData(const TComplexControl& graphics, const QString& formName) {
    const Document& form = graphics.document();
    const bool isDivision = formName.contains("Раздел");
    QStringList lines{"2", "1", "1000"};
    if (formName.contains("КВЭ")) {
        lines << valueLines(form, "/SchemaParcels/", {"Name"});
        for (const char* parcel : {"/SchemaParcels/OldParcel/", "/SchemaParcels/ChangeParcel/"}) {
            if (isDivision)
                lines << valueLines(form, parcel, {"CadastralNumber", "Address", "Area", "Category", "Utilization"});
        }
    }
    lines << QString::number(graphics.geometry()->parcels.size());
    int number = 0;
    for (const Parcel& parcel : graphics.geometry()->parcels) {
        ++number;
        const ParcelRecord record(graphics, parcel);
        const QString designation = parcel.attr("Definition");
        lines << (record.isNamed() || !isBlank(designation) ? designation : ":ЗУ" + QString::number(number))
              << parcel.attr("Area")
              << valueLines(form, newParcel, {"Note", "TerritorialZone/AccountNumber", "CadastralBlock", "Category"})
              << form.GetValueByXSDPath(isDivision ? newParcel + "Utilization/@ByDoc"
                                                   : "/SchemaParcels/Coord_Systems/Coord_System/@Name",
                                        true)
              << coordinateList(form, parcel);
    }
    return lines;
}

QStringList servitudeCoordinates(const Document& form, const PlanGeometry& geometry, const QString& formName) {
    if (geometry.parcels.empty())
        return {"0"};
    if (!formName.contains("СхемаСервитутаТрактон2"))
        return coordinateList(form, geometry.parcels.front());
    QStringList extras;
    if (formName.contains("СхемаСервитутаТрактон2020")) {
        const QString method = form.GetValueByXSDPath("/DovoToGKN/Appendix/Geopoint_opred", true).remove("метод");
        extras << comboText(form, "/DovoToGKN/Appendix/Tolerance") << ClassifierValueText(Trim(method));
    }
    QStringList lines{QString::number(geometry.parcels.size())};
    for (const Parcel& parcel : geometry.parcels) {
        const QString name = parcel.attr(parcel.attr("Definition").isEmpty() ? "CadastralNumber" : "Definition");
        lines << coordinateList(form, parcel, {name, parcel.attr("Area")}, extras);
    }
    return lines;
}

QStringList servitudeLegend(const Document& form, const QString& formName) {
    const Table* items = form.tableByXSDPath("/DovoToGKN/GraphicData");
    const int count = items ? items->rowCount() : 0;
    QStringList lines{QString::number(count + 1), "255", "0", "0"};
    if (formName.contains("СхемаСервитутаПред"))
        lines << ShortCadastralNumber(form.GetValueByXSDPath("/DovoToGKN/Title/Appointment", true)) +
                     " - обозначения образуемых земельных участков";
    else
        lines << form.GetValueByXSDPath("/DovoToGKN/Title/ShortName", true);
    for (int row = 0; row < count; ++row) {
        for (const int shift : {0, 8, 16})
            lines << QString::number((V2I(items->cell(row, 2)) >> shift) & 0xFF);
        lines << items->text(row, 0);
    }
    return lines;
}

QStringList servitudeUsers(const Document& form) {
    const Table* users = form.tableByXSDPath("/DovoToGKN/Users");
    QStringList lines{QString::number(users ? users->rowCount() : 0)};
    for (int row = 0; users && row < users->rowCount(); ++row)
        lines << users->text(row, 0) << users->text(row, 1) << users->text(row, 2);
    return lines;
}

Files parcelFiles(const TComplexControl& graphics, const QString& formName) {
    const Document& form = graphics.document();
    Files files{{"ПуВыбр.ini", {QString::number(graphics.geometry()->parcels.size())}}};
    const bool isGroup = formName.contains("Схема расположения Varura");
    if (!isGroup && (formName.contains("СхемаРасположения") || formName.contains("СхемаРаздел"))) {
        files.push_back({"Data1.txt", layoutSchemeData(graphics, formName)});
    } else if (!isGroup && formName.contains("СхемаСервитута")) {
        files.push_back(
            {"ДанныеСервитута.ini",
             valueLines(form, "/DovoToGKN/",
                        {"Title/Scale", "Title/Name", "Title/Number", "Title/Appointment", "Title/FIO", "Title/Area",
                         "Appendix/CadastralNumber", "Appendix/Address", "Appendix/Category", "Appendix/CoordSys",
                         "Appendix/Tolerance", "Appendix/Geopoint_opred", "Title/CadastralBlock"})});
        files.push_back({"ГеоданныеСервитута.ini", servitudeCoordinates(form, *graphics.geometry(), formName)});
        files.push_back({"ЛегендаСервитута.ini", servitudeLegend(form, formName)});
        files.push_back({"ПользователиСервитута.ini", servitudeUsers(form)});
    } else {
        files.push_back({"ДляГруппы.ini", groupData(graphics)});
    }
    return files;
}

bool writeAll(TObjPrint& print, const Files& files) {
    return std::ranges::all_of(files,
                               [&](const auto& file) { return writeHandOffFile(print, file.first, file.second); });
}

} // namespace

bool WriteWorkPathFiles(TObjPrint& print) {
    if (!findWorkPath(print))
        return false;
    for (const char* name : occasionalFiles)
        removeFile(GetTempPath2() + name);
    const TComplexControl* graphics = print.form.ControlByControlName(newParcelsControl);
    if (!writeAll(print, commonFiles(print)) || !graphics || !graphics->geometry())
        return true;
    if (print.formName.contains("Приказ650"))
        WriteMapPlanSchemeData(print);
    writeAll(print, parcelFiles(*graphics, print.formName));
    return true;
}

QString ShortCadastralNumber(const QString& number) {
    const QString text = Trim(number);
    for (int at = text.size() - 1; at >= 0; --at) {
        if (text[at] == ':' && !text.mid(at).startsWith(":ЗУ"))
            return text.mid(at);
    }
    return text;
}

} // namespace kivo
