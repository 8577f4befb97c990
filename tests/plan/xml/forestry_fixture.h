#pragma once

#include "framework/core/paths.h"
#include "plan/document/forestry/extension.h"
#include "tests/plan/xml/written.h"

// A forest project form with a version list, and what its writers leave before the empty elements are cleaned away.

namespace kivo::test {

inline QString versionList() {
    return field("ctComboBox", "/version", "OnChange='SetVersion'",
                 options({"1=4.1", "2=4.2", "4=4.4", "5=4.5", "6=4.6", "7=4.7"}));
}

/// A location column of a project: subforestry, tract, quarter and taxation units, each sub-column below `path`.
inline QString locationColumn(const QString& path) {
    return Format("<Column Caption='Местоположение' XPath='%s' ControlType='ctGrid'>"
                  "<Column Caption='Участковое' XPath='%s/subforestry' ControlType='ctPopupGrid'/>"
                  "<Column Caption='Урочище' XPath='%s/tract' ControlType='ctPopupGrid'/>"
                  "<Column Caption='Квартал' XPath='%s/quarter'/><Column Caption='Выдел' XPath='%s/taxationUnit'/>"
                  "</Column>",
                  path, path, path, path, path);
}

/// A numbered table of a project: the columns given, in order, each "path", "path ControlType" or "location:path".
inline QString projectTable(const QString& path, const QStringList& specifications, const QString& keywords = {}) {
    QString text;
    for (const QString& column : specifications)
        text += column.startsWith("location:") ? locationColumn(path + '/' + column.mid(9)) : columns(path, {column});
    return field("ctGrid", path, "IsNumberedTable='true' " + keywords, text);
}

class Forest : public Written {
public:
    /// `unticked` go into a section whose box "Заполнить раздел" is cleared.
    explicit Forest(const QString& controls, const QString& unticked = {},
                    const QString& kind = "ForestDevelopmentProject/P.xml")
        : Written(versionList() + controls, kind, {},
                  unticked.isEmpty() ? QString() : section(unticked, "SectionPrompt='false'")) {
        forestPart(**this)->fForestrys = {{"7", "Лесное", "12", "Северное"}};
    }

    /// Each writer's own output, nothing removed: null cells are given as empty texts.
    QString raw(const QString& nodes, const QString& version = "4.6") {
        (*this)->setValue("/version", version);
        TObjXML run(**this, ui, {.log = [this](const QString& line) { log << line; }});
        output = XmlDocument("R");
        const XmlDocument tree = XmlDocument::parse(("<XMLDocument>" + nodes + "</XMLDocument>").toUtf8());
        BuildDocument(run, tree.root(), output.root());
        errors = run.fErrors;
        QString text;
        for (const XmlNode& child : output.root().children())
            text += child.markup();
        return text.replace('"', '\'').replace(" />", "/>");
    }

    /// The same below the table element of a numbered table.
    QString table(const QString& nodes, const QString& version = "4.6") {
        raw(nodes, version);
        const std::vector<XmlNode> tables = output.root().select("//*[local-name()='table']");
        QString text;
        for (const XmlNode& child : tables.empty() ? std::vector<XmlNode>{} : tables.front().children())
            text += child.markup();
        return text.replace('"', '\'').replace(" />", "/>");
    }

    void tick(bool ticked) {
        for (TGroupControl* group : (*this)->groups())
            group->setChecked(ticked);
    }
};

/// A shipped project description ("ForestDevelopmentProject46.xml") as a new document with every section ticked;
/// null when the product lacks it.
inline std::unique_ptr<Document> shippedProject(const QString& name, Ui& ui, const EditorSettings& settings = {}) {
    const QString file = productPath("Apps64") + "/Forest/" + name;
    if (!QFile::exists(file))
        return nullptr;
    std::unique_ptr<Document> document = makeDocument(file, settings, ui);
    for (TGroupControl* group : document->groups())
        group->setChecked(true);
    return document;
}

inline QString styled(const QString& style, const QString& path, const QString& element = "S") {
    return Format("<%s Style='%s' Source='%s'/>", element, style, path);
}

} // namespace kivo::test
