#pragma once

#include "plan/document/forestry/extension.h"
#include "plan/xml/styles.h"
#include "tests/plan/xml/written.h"

namespace kivo::test {

/// The first columns of the wide layout of the declaration tables: number, location, area.
inline const QStringList wideColumns{"row/npp",
                                     "row/location/cuttingArea",
                                     "row/location/subforestry",
                                     "row/location/tract",
                                     "row/location/quarter",
                                     "row/location/taxationUnit",
                                     "row/location/noForest ctCheckBox",
                                     "row/location/cadastralNumber",
                                     "row/area"};
/// The harvesting table in that layout.
inline const QStringList harvestingColumns =
    wideColumns +
    QStringList{"row/formCutting", "row/typeCutting", "row/farm", "row/tree", "row/unitType", "row/volume"};

/// A forest form whose sections are written one writer at a time, before the empty elements are removed.
class ForestForm : public Written {
public:
    explicit ForestForm(const QString& controls, const QString& kind = "Forest/ForestDeclaration.xml",
                        const QString& rest = {})
        : Written(controls, kind, rest) {}

    /// What the writer puts under an element made for `node`, with apostrophes for quotes.
    QString write(SectionWriter writer, const QString& node, const QString& quarter = {}) {
        TObjXML run(**this, ui, {.quarter = quarter});
        return write(run, writer, node);
    }
    QString write(TObjXML& run, SectionWriter writer, const QString& node) {
        output = XmlDocument("R");
        const XmlDocument tree = XmlDocument::parse(node.toUtf8());
        writer(run, tree.root(), output.root());
        errors = run.fErrors;
        QString text;
        for (const XmlNode& child : output.root().children())
            text += child.markup();
        return text.replace('"', '\'').replace(" />", "/>");
    }

    /// The message with which the writer ends the run.
    QString failure(SectionWriter writer, const QString& node) {
        try {
            write(writer, node);
        } catch (const EgxException& error) {
            return error.message();
        }
        return {};
    }

    /// A subforestry "11" of the forestry "1=Северное".
    void forestries() {
        forestPart(**this)->fForestrys = {{"1", "Северное", "11", "Лесное", 3}, {"2", "Южное", "21", "Речное", 1}};
    }
};

} // namespace kivo::test
