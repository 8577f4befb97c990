#include "framework/conversion/processes/cadastral.h"

#include "framework/conversion/core/manager.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/xml/xml_paths.h"

namespace kivo::conversion {
namespace {

using xsd::TgxXMLValueDataType;

QString localName(XmlNode node) {
    return node.localName();
}

QString withSlash(const QString& path) {
    return path.endsWith('/') ? path : path + '/';
}

/// A formula's pieces between its delimiters, quotes respected; split once for each formula.
const QStringList& pieces(const QString& formula, QChar delimiter, bool trimPieces) {
    thread_local std::vector<std::tuple<QChar, bool, QHash<QString, QStringList>>> known;
    auto way = std::ranges::find_if(
        known, [&](const auto& one) { return std::get<0>(one) == delimiter && std::get<1>(one) == trimPieces; });
    if (way == known.end())
        way = known.emplace(known.end(), delimiter, trimPieces, QHash<QString, QStringList>());
    QHash<QString, QStringList>& split = std::get<2>(*way);
    auto found = split.find(formula);
    if (found == split.end())
        found = split.insert(formula, StrToList(Trim(formula), delimiter, trimPieces, true));
    return *found;
}

void widen(TgxGeometryBounds& bounds, double by) {
    bounds.XMax += by;
    bounds.YMax += by;
    bounds.XMin -= by;
    bounds.YMin -= by;
}

} // namespace

// ---- the universal mapping

std::pair<Variant, TgxXMLValueDataType> TgxXMLFileUniversalProcess::declaredValue(const xsd::TXSDObject& declaration,
                                                                                  const QString& text) {
    bool recoded = false;
    const Variant shown = declaration.GetTextValue(Variant(text), recoded);
    return {recoded ? Variant(V2S(shown)) : Variant(text), xsd::gxXSDToXmlDataType(declaration.GetInternalDataType())};
}

void TgxXMLFileUniversalProcess::ProcessNullLevel(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item,
                                                  XmlNode node, const QString& xpath) {
    if (!RR_USE_FULL_SCHEMA || !XSDLib)
        return;
    auto* declaration = dynamic_cast<xsd::TXSDElement*>(XSDLib->GetXSDElementByXPath(xpath));
    ProcessExternalValues(session, item, node, xpath);
    if (!declaration)
        return;
    if (declaration->GetMayHaveValue()) {
        const auto [value, type] = declaredValue(*declaration, node.text());
        TgxXMLProcessSessionItemValue& set = item.SetValue(localName(node), xpath, value, type);
        set.SourceObject = declaration;
        set.PartTypeString = xpath;
    }
    for (const XmlAttribute& attribute : node.attributes()) {
        const QString name = attribute.name.contains(':') ? textAfter(attribute.name, ":") : attribute.name;
        const xsd::TXSDAttribute* declared = declaration->Attributes().AttributeByName(name);
        if (!declared)
            continue;
        const QString path = xpath + "/@" + name;
        const auto [value, type] = declaredValue(*declared, attribute.value);
        TgxXMLProcessSessionItemValue& set = item.SetValue(name, path, value, type);
        set.SourceObject = declared;
        set.PartTypeString = path;
    }
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        const QString path = xpath + '/' + localName(child);
        xsd::TXSDElement* declared = declaration->ChildElements().GetElementByName(localName(child));
        if (!declared || declared->maxOccurs != 1)
            continue;
        if (declared->GetMayHaveValue()) {
            const auto [value, type] = declaredValue(*declared, child.text());
            TgxXMLProcessSessionItemValue& set = item.SetValue(localName(child), path, value, type);
            set.SourceObject = declared;
            set.PartTypeString = path;
        } else {
            ProcessNullLevel(session, item, child, path);
        }
    }
}

void TgxXMLFileUniversalProcess::processRelations(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item,
                                                  XmlNode node, const QString& xpath, const QString& key, bool find) {
    if (!RR_USE_FULL_SCHEMA || !XSDLib || IgnoreNode(session, item, node, key))
        return;
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        const QString path = xpath + '/' + localName(child);
        auto* declared = dynamic_cast<xsd::TXSDElement*>(XSDLib->GetXSDElementByXPath(path));
        if (!declared)
            continue;
        if (declared->maxOccurs == 1 && !declared->GetMayHaveValue()) {
            processRelations(session, item, child, path, key, find);
        } else if (declared->maxOccurs != 1) {
            TgxXMLProcessSessionItem& row = session.OpenSessionItem(path, !item.ItemFinded, &item);
            row.Tag = -1;
            SetChildKeyValue(session, item, row, xpath, path, child);
            ProcessNullLevel(session, row, child, path);
            const bool found = find && ProcessSessionFind(session, row, child, path);
            if (found)
                row.KeyValue.SetValue(row.KeyValueFinded.Value());
            else
                row.GetKey();
            processRelations(session, row, child, path, key, found);
        }
    }
}

void TgxXMLFileUniversalProcess::SetChildKeyValue(TgxXMLProcessController&, TgxXMLProcessSessionItem& parent,
                                                  TgxXMLProcessSessionItem& item, const QString& parentXpath,
                                                  const QString& current, XmlNode) {
    item.SetValue(current, parentXpath, parent.GetKey().Value(), TgxXMLValueDataType::dtInteger).DataType =
        TgxXMLValueDataType::dtInteger;
}

// ---- the cadastral base

TgxRosReestrKad::TgxRosReestrKad(TgxConvertManager* manager) : TgxXMLFileUniversalProcess(manager) {}

TgxXmlInfoRosReestr& TgxRosReestrKad::XMLInfo() {
    auto* info = dynamic_cast<TgxXmlInfoRosReestr*>(&GetXmlInfo());
    if (!info)
        throw EgxCommonException("Сведения о файле не относятся к документу кадастра.");
    return *info;
}

void TgxRosReestrKad::InitXMLInfo(TgxXMLInfo& info) {
    TgxXMLFileUniversalProcess::InitXMLInfo(info);
    info.HasSpatial = true;
}

void TgxRosReestrKad::Clean(bool cleanLastInfo) {
    TgxXMLFileUniversalProcess::Clean(cleanLastInfo);
    if (!cleanLastInfo)
        return;
    Area = 0;
    KadNum.clear();
    CodeType.clear();
    Date = QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

bool TgxRosReestrKad::IgnoreNode(TgxXMLProcessController&, TgxXMLProcessSessionItem&, XmlNode node, const QString&) {
    return CText(localName(node), {QString("entity_spatial"), QString("entityspatial")});
}

void TgxRosReestrKad::ProcessExternalValues(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item,
                                            XmlNode node, const QString& xpath) {
    TgxXMLFileUniversalProcess::ProcessExternalValues(session, item, node, xpath);
    item.SetValue("QUARTALS_ID", QString("QUARTALS_ID"), XMLInfo().KvartalID, TgxXMLValueDataType::dtInteger).PartType =
        -1;
    item.SetValue("XML_ID", QString("XML_ID"), static_cast<qint64>(XMLInfo().ExternalFileInfo.StorageID),
                  TgxXMLValueDataType::dtInteger)
        .PartType = -1;
}

void TgxRosReestrKad::SetDistinationConfig(TgxXMLProcessDestination& destination) {
    TgxXMLFileUniversalProcess::SetDistinationConfig(destination);
    TgxXMLProcessDestinationConfig& config = destination.Config();
    config.AutoBounds = config.AllObjectBounds = XMLInfo().CoordSystemsInfo.AllBounds;
    widen(config.AutoBounds, 1000);
    widen(config.AllObjectBounds, 1000);
}

void TgxRosReestrKad::SetStatusMessage(const QString& text) {
    if (Manager())
        Manager()->DoStatusProcedure(text, 0, TgxStatusType::stSetMessage);
}

void TgxRosReestrKad::SetStatusText(const QString& text) {
    if (Manager())
        Manager()->DoStatusProcedure(text, 0, TgxStatusType::stSetText);
}

void TgxRosReestrKad::UpdateStringInfo(NameValueList& lines) {
    TgxXMLFileUniversalProcess::UpdateStringInfo(lines);
    const TgxXMLInfo& info = GetXmlInfo();
    lines.set("Кадастровый номер", KadNum);
    lines.set("Версия", Version);
    lines.set("Система координат в док.", info.CoordSysDocName);
    lines.set("ИД системы координат в док.", info.CoordSysDocID);
    if (Area > 0)
        lines.set("Площадь в м2", FloatToStr(Area));
}

void TgxRosReestrKad::AfterUpdateFullInfo() {
    TgxXMLFileUniversalProcess::AfterUpdateFullInfo();
    TgxXMLInfo& info = GetXmlInfo();
    const TgxXMLCoordSystemsInfo& systems = info.CoordSystemsInfo;
    if (systems.HasUnknownCRS) {
        QStringList descriptions;
        const NameValueList unknown = systems.UnknownCRSInfo();
        for (const auto& [key, bounds] : unknown.lines())
            descriptions << key + '=' + bounds;
        info.KeyValues.set("HASUNKNOWNCRS", "1");
        info.KeyValuesNames.set("HASUNKNOWNCRS", "Есть не определённые СК");
        info.KeyValues.set("UNKNOWNCRS", descriptions.join("\r\n"));
        info.KeyValuesNames.set("UNKNOWNCRS", "Описание неизвестных СК");
        info.Warning = descriptions.join(',');
    }
    const struct {
        const char* key;
        int value;
        const char* caption;
    } counters[] = {
        {"BuildCount", Stat.BuildCount, "Количество зданий"},
        {"ParselCount", Stat.ParselCount, "Количество участков"},
        {"ConstructionCount", Stat.ConstructionCount, "Количество сооружений"},
        {"Under_ConstructionCount", Stat.Under_ConstructionCount, "Количество строящихся объектов"},
        {"Inhabited_Locality_Boundary_RecordCount", Stat.Inhabited_Locality_Boundary_RecordCount,
         "Количество граница населённого пунктов"},
        {"Coastline_RecordCount", Stat.Coastline_RecordCount, "Количество границ водных объектов"},
        {"Municipal_Boundary_RecordCount", Stat.Municipal_Boundary_RecordCount,
         "Количество границ муниципальных образований"},
        {"Zones_and_territories_recordCount", Stat.Zones_and_territories_recordCount, "Количество зон и территорий"},
        {"Oms_PointCount", Stat.Oms_PointCount, "Количество точек ОМС"},
        {"Surveying_Project_RecordCount", Stat.Surveying_Project_RecordCount, "Количество проектов межевания"},
    };
    for (const auto& counter : counters)
        if (counter.value > 0) {
            info.KeyValues.set(counter.key, QString::number(counter.value));
            info.KeyValuesNames.set(counter.key, counter.caption);
        }
    info.Statistic.XMLUchCount = Stat.ParselCount;
    info.Statistic.XMLOksCount = Stat.OKSCount();
}

// ---- formulas

Variant TgxRosReestrKad::recoded(const QString& value, const QString& relativePath, const QString& xpath,
                                 QString& fullXPath) {
    if (!XSDLib) {
        fullXPath = withSlash(xpath) + relativePath;
        return value;
    }
    const auto& [declared, path] = XSDLib->GetXSDElementBelow(xpath, relativePath);
    fullXPath = path;
    if (auto* declaration = dynamic_cast<xsd::TXSDElement*>(declared))
        return declaration->GetTextValue(Variant(value));
    return value;
}

Variant TgxRosReestrKad::pathValue(XmlNode node, const QString& path, const QString& xpath, QString& fullXPath,
                                   bool force) {
    return recoded(GetValueByXpath(node, path, force), path, xpath, fullXPath);
}

QString TgxRosReestrKad::concatenation(XmlNode node, const QString& formula, const QString& xpath, QString& fullXPath,
                                       bool force) {
    QString joined;
    for (const QString& piece : pieces(formula, '&', false)) {
        if (piece.startsWith('='))
            joined += V2S(recoded(piece.mid(1), piece, xpath, fullXPath));
        else
            joined += V2S(pathValue(node, piece, xpath, fullXPath, force));
    }
    return joined;
}

Variant TgxRosReestrKad::GetXmlValueByFormula(TgxXMLProcessSessionItem& item, XmlNode node, int part,
                                              const QString& formula, const QString& xpath, QString& fullXPath,
                                              bool force) {
    // Rules 2, 4, 5 and 6 on one node: the sub-formula of a list.
    const auto simple = [&](XmlNode on, const QString& sub) -> Variant {
        if (sub.startsWith('='))
            return sub.mid(1);
        if (sub.contains('|') || sub.contains('&'))
            return GetXmlValueByFormula(item, on, part, sub, xpath, fullXPath, force);
        return pathValue(on, sub, xpath, fullXPath, force);
    };
    if (formula.startsWith('*')) {
        const int second = formula.indexOf('*', 1);
        const QString nodePath = formula.mid(1, second - 1), sub = second < 0 ? QString() : formula.mid(second + 1);
        const XmlPathNode list = gxOXMLGetNodeByXPath(node, nodePath, false);
        if (!list || list.isAttribute())
            return {};
        for (XmlNode child = list.element.firstChild(); child; child = child.nextSibling())
            item.AddValue(fullXPath, part, simple(child, sub), TgxXMLValueDataType::dtString);
        return {};
    }
    if (formula.startsWith('='))
        return formula.mid(1);
    if (formula.startsWith('+')) {
        const QStringList& parts = pieces(formula, '+', false);
        if (parts.size() < 3)
            throw EgxCommonException(Format("Формула %s неполна.", formula));
        const XmlPathNode list = gxOXMLGetNodeByXPath(node, parts[1], false);
        if (!list || list.isAttribute())
            return QString();
        QStringList values;
        for (XmlNode child = list.element.firstChild(); child; child = child.nextSibling()) {
            const QString value = parts[2].contains('&') ? concatenation(child, parts[2], xpath, fullXPath, force)
                                                         : V2S(pathValue(child, parts[2], xpath, fullXPath, force));
            if (!value.isEmpty())
                values << value;
        }
        return values.join(", ");
    }
    if (formula.contains('|')) {
        for (const QString& alternative : pieces(formula, '|', true)) {
            const QString value = GetValueByXpath(node, alternative, force);
            if (!value.isEmpty())
                return recoded(value, alternative, xpath, fullXPath);
        }
        return QString();
    }
    if (formula.contains('&'))
        return concatenation(node, formula, xpath, fullXPath, force);
    return pathValue(node, formula, xpath, fullXPath, force);
}

void TgxRosReestrKad::FillSessionItemFormula(TgxXMLProcessSessionItem& item, XmlNode node,
                                             std::span<const char* const> formulas, const QString& xpath, bool force) {
    // The formulas are the process's own tables of literals, which neither move nor change: each is made a text once
    // and kept by where it lies.
    thread_local QHash<const char*, QString> texts;
    const SharedWalks walks; // the formulas of a record share the first steps of their paths
    QString fullXPath;
    for (int part = 0; part < static_cast<int>(formulas.size()); ++part) {
        const char* bytes = formulas[part];
        if (!bytes || !*bytes)
            continue;
        auto text = texts.find(bytes);
        if (text == texts.end())
            text = texts.insert(bytes, QString::fromUtf8(bytes));
        const QString& formula = *text;
        const Variant value = GetXmlValueByFormula(item, node, part, formula, xpath, fullXPath, force);
        if (V2S(value).isEmpty())
            continue;
        item.AddValue(fullXPath, part, value, TgxXMLValueDataType::dtString).PartTypeString = fullXPath;
    }
}

double TgxRosReestrKad::ProcessArea(XmlNode areaNode) {
    if (!areaNode)
        return -1;
    QString area;
    if (const XmlNode child = areaNode.child("Area"))
        area = child.text();
    else if (const XmlNode lower = areaNode.child("area"))
        area = lower.text();
    else if (const XmlNode total = areaNode.child("Total"))
        area = total.text();
    else
        area = areaNode.attr("Total");
    QString unitText;
    if (const XmlNode unit = areaNode.child("Unit"))
        unitText = unit.text();
    else if (const XmlNode lower = areaNode.child("unit"))
        unitText = lower.text();
    else
        unitText = areaNode.attr("Unit");
    const int unit = V2I(Variant(unitText));
    const std::optional<double> number = TryStrToFloat(Trim(area));
    if (!number)
        return -1;
    return unit == 59 ? *number * 10000 : *number;
}

} // namespace kivo::conversion
