#include "plan/xml/forestry/distribution.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

namespace kivo::forest {
namespace {

constexpr auto protective = "Защитные леса";

struct Share {
    double area = 0;
    double percent = 0;
};

/// Area rounded to six places and percent as summed.
void writeShare(XmlNode parent, const std::vector<Share>& shares, const Rows& rows) {
    Share total;
    for (const int row : rows) {
        total.area += shares[row].area;
        total.percent += shares[row].percent;
    }
    const XmlNode resources = parent.addChild("ns6:resources");
    addRounded(resources, "ns6:area", total.area, 6);
    addNumber(resources, "ns6:percent", total.percent);
}

// The eleven land categories, in the agency's order, from the third column on.
constexpr const char* landCategories[] = {"totalArea",
                                          "landCoveredForest",
                                          "forestCrops",
                                          "forestPlantations",
                                          "landNotCoveredForest",
                                          "forestLand",
                                          "roads",
                                          "glades",
                                          "swamps",
                                          "other",
                                          "notForestLand"};

void WriteLandTotals(const Numbers& numbers, const Rows& rows, XmlNode resources) {
    int column = 2;
    for (const char* category : landCategories)
        addNumber(resources, QString("ns5:") + category, numbers.sum(rows, column++));
}

} // namespace

QString ProtectionGroupCaption(const QString& category, const QString& version) {
    const CodeName coded(category);
    if (!coded.paired())
        return {};
    const QString& code = coded.code();
    QString caption = "4) ценные леса";
    if (code == "1")
        caption = "1) леса, расположенные на особо охраняемых природных территориях";
    else if (code == "2")
        caption = "2) леса, расположенные в водоохранных зонах";
    else if (QStringList{"3", "4", "5", "6", "8"}.contains(code))
        caption = "3) леса, выполняющие функции защиты природных и иных объектов";
    else if (code == "7")
        caption = "5) городские леса";
    return version < QString("4.7") ? caption : caption.mid(3);
}

void WriteDSP(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section =
        openSection(run, node, out, {TableForm::Always, "ns4:", true, false, false, /*checksFirst=*/true});
    if (section.stopped)
        return;
    const QString version = formatVersion(run);
    const Numbers numbers(run, section);
    std::vector<Share> shares(section.rowCount());
    QStringList captions, groups, categories;
    Rows counted;
    for (int row = 0; row < section.rowCount(); ++row) {
        // A special purpose outside the three keeps its own name, so that a file that gives another one (the
        // schema takes any text) is not written back with an empty one.
        const QString typed = Trim(rawText(section, row, 0));
        const QString caption = specialPurposeCaption(typed);
        captions << (caption.isEmpty() ? nameKey(typed) : caption);
        categories << (captions.last() == protective ? Trim(rawText(section, row, 1)) : QString());
        groups << ProtectionGroupCaption(categories.last(), version);
        shares[row] = {numbers.cell(row, 2), numbers.cell(row, 3)};
        // A record counts only with an area and a percent.
        if (shares[row].area > 0 && shares[row].percent > 0)
            counted.push_back(row);
    }

    const XmlNode purposes = section.rows.addChild("ns6:specialPurposeInfo");
    for (const Group& purpose : groupBy(
             counted, [&](int row) { return captions[row]; }, false)) {
        const XmlNode purposeRow = purposes.addChild("ns6:row");
        purposeRow.addChild("ns6:specialPurpose", purpose.key);
        writeShare(purposeRow, shares, purpose.rows);
        const XmlNode groupInfo = purposeRow.addChild("ns6:groupInfo");
        for (const Group& group : groupBy(purpose.rows, [&](int row) { return groups[row]; })) {
            const XmlNode groupRow = groupInfo.addChild("ns6:row");
            groupRow.addChild("ns6:group", group.key);
            const XmlNode categoryInfo = groupRow.addChild("ns6:protectionCategoryInfo");
            for (const Group& category : groupBy(group.rows, [&](int row) { return categories[row]; })) {
                const XmlNode categoryRow = categoryInfo.addChild("ns6:row");
                const XmlNode element = categoryRow.addChild("ns6:protectionCategory");
                const CodeName coded(category.key);
                if (coded.codeOrText() != "0")
                    element.setAttr("id", coded.codeOrText());
                element.setAttr("name", coded.name());
                writeShare(categoryRow, shares, category.rows);
            }
            writeShare(groupRow, shares, group.rows);
        }
    }
    const XmlNode resources = section.rows.addChild("ns6:resources");
    double area = 0;
    for (const int row : counted)
        area += shares[row].area;
    addRounded(resources, "ns6:area", area, 6);
    resources.addChild("ns6:percent", "100");
}

void WriteLandDistribution(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::None, "", true, true, /*emptyMode=*/true});
    if (section.stopped)
        return;
    const Found purpose = findColumn(run, section, "row/specialPurpose");
    const Found category = findColumn(run, section, "row/protectionCategory");
    const auto name = [&](int row, const Found& column) {
        const QString text = cellText(section, row, column);
        const CodeName coded(text);
        return coded.paired() ? Trim(coded.name()) : text;
    };
    const Numbers numbers(run, section);
    const Rows rows = allRows(section);
    WriteLandTotals(numbers, rows, section.rows.addChild("ns5:resources"));
    const XmlNode info = section.rows.addChild("ns5:specialPurposeInfo");
    const auto key = [&](int row) {
        const QString first = name(row, purpose);
        return first.isEmpty() ? QString() : first + QChar(0x1f) + name(row, category);
    };
    for (const Group& group : groupBy(rows, key)) {
        const XmlNode row = info.addChild("ns5:row");
        row.addChild("ns5:specialPurpose", textBefore(group.key, QChar(0x1f)));
        if (const QString text = textAfter(group.key, QChar(0x1f)); !text.isEmpty())
            row.addChild("ns5:protectionCategory", text);
        WriteLandTotals(numbers, group.rows, row.addChild("ns5:resources"));
    }
}

} // namespace kivo::forest
