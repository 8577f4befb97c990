#include "plan/xml/cadastral/interacting_objects.h"

#include "plan/xml/engine/value_sources.h"
#include "plan/xml/writers/table_row.h"

#include <algorithm>

namespace kivo {
namespace {

enum class Form { Text, Code, Date, Nested, Flag };

struct Field {
    const char* element;
    Form form = Form::Text;
    const char* column = element;
};

struct Section {
    const char* name;
    QStringList steps; ///< the elements, and steps of the column paths, between the section and its fields
    std::vector<Field> fields;
};

constexpr auto culturalHeritage = "cultural_heritage";
constexpr const char* heritageVariants[] = {"included", "assignment", "exclusion", "refusial"};
constexpr int heritageVariantsWithFields = 2;

const Section sections[] = {
    {"permitted_use", {"permitted_use_established"}, {{"by_document"}, {"land_use", Form::Code}}},
    {"category", {}, {{"type", Form::Code, "category"}}},
    {culturalHeritage, {}, {{"reg_number"}, {"kind_object", Form::Code}, {"name_object"}, {"requirements_ensure"}}},
    {"params", {}, {{"purpose", Form::Code}}},
    {"cost", {}, {{"value"}, {"cost_index"}, {"approvement_date", Form::Date}, {"determination_date", Form::Date}}},
    {"forest",
     {},
     {{"forestry"},
      {"forest_quarters", Form::Nested},
      {"forest_purpose", Form::Code},
      {"forest_category"},
      {"permitted_use"},
      {"old_numbers", Form::Nested}}},
    {"government_land_supervision",
     {"supervision_events", "supervision_event"},
     {{"agency"},
      {"event_name"},
      {"inspection_end", Form::Date},
      {"elimination_mark", Form::Flag},
      {"elimination_agency"},
      {"results"}}},
};

void writeField(const TObjXML& run, const TableRow& row, const QString& base, const Field& field, XmlNode out) {
    const QString path = base + '/' + field.column;
    const QString text = row.byPath(path);
    switch (field.form) {
    case Form::Text:
        return addIfFilled(out, field.element, text);
    case Form::Code:
        return addIfFilled(out, field.element, classifierCode(text));
    case Form::Date:
        return addIfFilled(out, field.element, DateToXML(text));
    case Form::Nested:
        return row.addNested(run, path, out, field.element);
    case Form::Flag:
        return addIfFilled(out, field.element, V2B(text) ? "true" : "false");
    }
}

/// `variant` is the chosen alternative of the cultural heritage, and -1 in the other sections.
void writeObject(const TObjXML& run, const Section& section, QString base, int variant, const TableRow& row,
                 XmlNode object) {
    if (variant >= 0)
        base += QString("/") + heritageVariants[variant];
    object.addChild("cad_number", row.byPath(base + "/cad_number"));
    object.addChild("type", KlassPart(row.byPath(base + "/type"), 1));
    XmlNode content = object.addChild("information_object").addChild(section.name);
    if (variant >= 0)
        content = content.addChild(heritageVariants[variant]);
    if (variant >= heritageVariantsWithFields) {
        content.setText("true");
        return;
    }
    for (const QString& step : section.steps) {
        content = content.addChild(step);
        base += '/' + step;
    }
    for (const Field& field : section.fields)
        writeField(run, row, base, field, content);
}

} // namespace

void WriteInteractEntryRealty(TObjXML& run, XmlNode node, XmlNode out) {
    int objects = 0;
    for (const Section& section : sections) {
        const QString path = node.attr("Source") + '/' + section.name;
        const Table* table = run.table(path);
        const int variant = table && QString(section.name) == culturalHeritage ? table->alternative() : -1;
        if (!table || variant >= int(std::size(heritageVariants)))
            continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            // A choice has one row even when nothing was entered.
            if (std::ranges::none_of(table->rows()[row], VarHasValue))
                continue;
            writeObject(run, section, path, variant, {table, row}, out.addChild("object"));
            ++objects;
        }
    }
    if (objects == 0)
        run.note("Не описан ни один объект недвижимости.");
}

} // namespace kivo
