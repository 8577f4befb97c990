#include "plan/drawings/servitude/scheme.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/print/context.h"

namespace kivo {

namespace {

enum Column { File = 1, Color, LabelColumn };

std::vector<BackgroundTable> existingTables(const Document& form, const QString& xsdPath) {
    std::vector<BackgroundTable> tables;
    const Table* rows = form.tableByXSDPath(xsdPath);
    for (int row = 0; rows && row < rows->rowCount(); ++row) {
        const QString file = resolvePath(joinPath(form.workFolder(), Trim(rows->text(row, File))));
        if (!FileExists(file))
            continue;
        tables.push_back({file, V2I(rows->cell(row, Color)), {}});
        if (!rows->cell(row, LabelColumn).isNull())
            tables.back().labelColumn = Trim(rows->text(row, LabelColumn));
    }
    return tables;
}

} // namespace

ServitudeScheme ServitudeScheme::read(const Document& form, const QString& formName) {
    ServitudeScheme scheme;
    scheme.styledTables = existingTables(form, "/DovoToGKN/GraphicData");
    for (const BackgroundTable& table : existingTables(form, "/DovoToGKN/GraphicTables"))
        scheme.plainTables << table.file;

    if (const QString scale = Trim(form.GetValueByXSDPath("/DovoToGKN/Title/Scale", true)); scale.contains("1:"))
        scheme.situationScale = std::max(StrToIntDef(scale.mid(2), 0), 0);

    const bool is2020 = formName.contains("СхемаСервитутаТрактон2020");
    scheme.isPreliminary = formName.contains("СхемаСервитутаПред");
    scheme.hasSituation = !is2020 && !scheme.isPreliminary;
    scheme.dropsPrefix = is2020 || dropsPointPrefix(form);
    return scheme;
}

} // namespace kivo
