#include "framework/conversion/core/xml_info.h"

#include "framework/core/text.h"
#include "framework/xml/schema_files.h"

namespace kivo::conversion {

void NameValueList::set(const QString& name, const QString& value) {
    const auto found = index_.constFind(name);
    if (value.isEmpty()) {
        if (found == index_.constEnd())
            return;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*found));
        index_.clear();
        for (size_t line = 0; line < lines_.size(); ++line)
            index_.insert(lines_[line].first, line);
    } else if (found != index_.constEnd()) {
        lines_[*found].second = value;
    } else {
        index_.insert(name, lines_.size());
        lines_.emplace_back(name, value);
    }
}

QString NameValueList::value(const QString& name) const {
    const auto found = index_.constFind(name);
    return found == index_.constEnd() ? QString() : lines_[*found].second;
}

bool NameValueList::contains(const QString& name) const {
    return index_.contains(name);
}

QString NameValueList::text() const {
    QStringList text;
    for (const auto& [name, value] : lines_)
        text << name + '=' + value;
    return text.join("\r\n");
}

void NameValueList::setText(const QString& text) {
    clear();
    for (const QString& line : splitLines(text))
        if (const int equals = line.indexOf('='); equals > 0)
            set(line.left(equals), line.mid(equals + 1));
}

const ClassDescriptor& TgxXMLExternalFileInfo::staticDescriptor() {
    using Self = TgxXMLExternalFileInfo;
    static const ClassDescriptor descriptor(
        "TgxXMLExternalFileInfo", &TgxInfo::staticDescriptor(), factoryOf<Self>,
        {
            property("StorageID", &Self::StorageID),
            property("RequestNum", &Self::RequestNum),
            {"RequestDate", PropertyKind::Variant,
             [](const TgxPropertyObject& of) { return Variant(static_cast<const Self&>(of).RequestDate); },
             [](TgxPropertyObject& of, const Variant& to) {
                 static_cast<Self&>(of).RequestDate = to.get<QDateTime>() ? *to.get<QDateTime>() : QDateTime();
             }},
            property("Description", &Self::Description),
        });
    return descriptor;
}

void TgxXMLCoordSystemsInfo::Clear() {
    items_.clear();
    AllBounds.Reset();
    default_ = nullptr;
    HasUnknownCRS = false;
    unknown_.clear();
    unknownIndex_.clear();
}

TgxXMLCoordSystemInfo* TgxXMLCoordSystemsInfo::FindCoordSystemInfo(const QString& id) const {
    for (const auto& item : items_)
        if (CText(item->CoordSysID, id))
            return item.get();
    return nullptr;
}

TgxXMLCoordSystemInfo* TgxXMLCoordSystemsInfo::FindCoordSystemInfo(const TgxCoordSystem* system) const {
    if (!system)
        return nullptr;
    for (const auto& item : items_)
        if (item->CoordSys == system)
            return item.get();
    return nullptr;
}

TgxXMLCoordSystemInfo& TgxXMLCoordSystemsInfo::SetCoordSystemInfo(const QString& id, const TgxCoordSystem* system,
                                                                  const TgxGeometryBounds& bounds) {
    TgxXMLCoordSystemInfo* item = FindCoordSystemInfo(system);
    if (!item)
        item = FindCoordSystemInfo(id);
    if (!item) {
        item =
            items_.emplace_back(std::make_unique<TgxXMLCoordSystemInfo>(TgxXMLCoordSystemInfo{id, system, {}})).get();
        if (!default_)
            default_ = item;
    }
    item->Bounds.MergeBound(bounds);
    AllBounds.MergeBound(bounds);
    return *item;
}

void TgxXMLCoordSystemsInfo::SetHasUnknownCRS(const QString& key, const QString& id, const TgxGeometryBounds& bounds) {
    HasUnknownCRS = true;
    const QString name = key + '/' + id;
    if (const auto found = unknownIndex_.constFind(name); found != unknownIndex_.constEnd())
        unknown_[*found].second = bounds;
    else {
        unknownIndex_.insert(name, unknown_.size());
        unknown_.emplace_back(name, bounds);
    }
}

NameValueList TgxXMLCoordSystemsInfo::UnknownCRSInfo() const {
    NameValueList lines;
    for (const auto& [name, bounds] : unknown_)
        lines.set(name, bounds.GetBoundsString());
    return lines;
}

// ---- the file information

TgxXMLInfo::TgxXMLInfo() = default;

const ClassDescriptor& TgxXMLInfo::staticDescriptor() {
    using Self = TgxXMLInfo;
    const auto list = [](const QString& name, NameValueList Self::*member) {
        return Property{
            name, PropertyKind::Text,
            [=](const TgxPropertyObject& of) { return Variant((static_cast<const Self&>(of).*member).text()); },
            [=](TgxPropertyObject& of, const Variant& to) { (static_cast<Self&>(of).*member).setText(V2S(to)); }};
    };
    static const ClassDescriptor descriptor(
        "TgxXMLInfo", &TgxInfo::staticDescriptor(), factoryOf<Self>,
        {
            list("KeyValues", &Self::KeyValues),
            property("RootNodeName", &Self::RootNodeName),
            {"HasXSLLocalPath", PropertyKind::Boolean,
             [](const TgxPropertyObject& of) { return Variant(static_cast<const Self&>(of).HasXSLLocalPath()); }},
            {"XSLPathLocalPath", PropertyKind::Text,
             [](const TgxPropertyObject& of) { return Variant(static_cast<const Self&>(of).XSLPathLocalPath()); }},
            property("StyleSheetHref", &Self::StyleSheetHref),
            list("RootAttributes", &Self::RootAttributes),
            {"DateDocument", PropertyKind::Variant,
             [](const TgxPropertyObject& of) {
                 const QDateTime& date = static_cast<const Self&>(of).DateDocument;
                 return date.isValid() ? Variant(date) : Variant::null();
             },
             [](TgxPropertyObject& of, const Variant& to) {
                 static_cast<Self&>(of).DateDocument = to.get<QDateTime>() ? *to.get<QDateTime>() : QDateTime();
             }},
            property("HasDateDocument", &Self::HasDateDocument),
            property("FileSize", &Self::FileSize),
            property("FileName", &Self::FileName),
            property("Number", &Self::Number),
            property("KeyString", &Self::KeyString),
            property("HasSpatial", &Self::HasSpatial),
            property("ExternalFileInfo", &Self::ExternalFileInfo),
            property("CoordSysDocName", &Self::CoordSysDocName),
            property("CoordSysDocID", &Self::CoordSysDocID),
            property("FileTypeString", &Self::FileTypeString),
            property("Warning", &Self::Warning),
        });
    return descriptor;
}

void TgxXMLInfo::Clean() {
    HasDateDocument = false;
    DateDocument = {};
    Number.clear();
    StyleSheetHref.clear();
    CoordSysDocName.clear();
    CoordSysDocID.clear();
    RootNodeName.clear();
    KeyString.clear();
    FileName.clear();
    FileTypeString.clear();
    Warning.clear();
    HasSpatial = false;
    FileSize = 0;
    CoordSystemsInfo.Clear();
    RootAttributes.clear();
    KeyValues.clear();
    ExternalFileInfo.ClearProperties();
    Statistic.Clean();
    MainGeometry.Clear();
}

void TgxXMLInfo::findLocalStyleSheet() const {
    if (localHref_ == StyleSheetHref && !localPath_.isNull())
        return;
    localHref_ = StyleSheetHref;
    localPath_ = gxXSLFindLocalPath(StyleSheetHref, localFound_);
    if (localPath_.isNull())
        localPath_ = "";
}

bool TgxXMLInfo::HasXSLLocalPath() const {
    findLocalStyleSheet();
    return localFound_;
}

QString TgxXMLInfo::XSLPathLocalPath() const {
    findLocalStyleSheet();
    return localPath_;
}

const ClassDescriptor& TgxXmlInfoRosReestr::staticDescriptor() {
    using Self = TgxXmlInfoRosReestr;
    static const ClassDescriptor descriptor(
        "TgxXmlInfoRosReestr", &TgxXMLInfo::staticDescriptor(), factoryOf<Self>,
        {
            property("KvartalID", &Self::KvartalID),
            property("FileType", &Self::FileType, {"rrUnknown", "rrKPT", "rrObjectInfo"}),
        });
    return descriptor;
}

void TgxXmlInfoRosReestr::Clean() {
    TgxXMLInfo::Clean();
    KvartalID = 0;
    FileType = TgxXmlInfoRosReestrFileType::rrUnknown;
}

} // namespace kivo::conversion
