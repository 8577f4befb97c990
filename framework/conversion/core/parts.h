#pragma once

#include "framework/geometry/model/geometry_bounds.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <bitset>

/// The parts of a cadastral registry document, the statistic of a converted file and the coordinate systems met in
/// it.
namespace kivo::conversion {

enum class TgxXMLPart : quint8 {
    rrpKvartal,
    rrpParsel,
    rrpParselContur,
    rrpRealty,
    rrpZone,
    rrpOMSPoint,
    rrpBound,
    rrpSurvProj,
};
constexpr int partCount = 8;

/// A set of parts, bit n for the part of ordinal n.
class TgxXMLParts {
public:
    TgxXMLParts() = default;
    TgxXMLParts(std::initializer_list<TgxXMLPart> parts) {
        for (TgxXMLPart part : parts)
            include(part);
    }
    /// The parts from `first` to `last`.
    static TgxXMLParts range(TgxXMLPart first, TgxXMLPart last);
    void include(TgxXMLPart part) { bits_.set(static_cast<int>(part)); }
    void exclude(TgxXMLPart part) { bits_.reset(static_cast<int>(part)); }
    bool contains(TgxXMLPart part) const { return bits_.test(static_cast<int>(part)); }
    bool empty() const { return bits_.none(); }
    bool operator==(const TgxXMLParts&) const = default;

private:
    std::bitset<partCount> bits_;
};

/// The base names of the storage tables, in part order.
extern const std::array<QString, partCount> TABNAMES;
/// The captions of the parts, which are also the table names of the local store.
extern const std::array<QString, partCount> TABCAPTIONS;
inline const QString& tabName(TgxXMLPart part) {
    return TABNAMES[static_cast<int>(part)];
}
inline const QString& tabCaption(TgxXMLPart part) {
    return TABCAPTIONS[static_cast<int>(part)];
}

using TgxXMLArrayofString = QStringList;

enum class TgxRosreestrStatType : quint8 {
    stQuartStatNone,
    stFirstType,
    stWithRequest,
    stImportRequest,
    stRequestFailNoPay,
    stImportExternal,
    stRequestFailMaxTime,
};

/// What is known of the objects of a quarter: counted in the XML, or told by the registry's online service.
struct TgxRosreestrStatistic {
    double ID = 0;
    TgxRosreestrStatType StatType = TgxRosreestrStatType::stQuartStatNone;
    QString KadNum;
    QString ReqNum;
    int InetUchCount = 0;
    int InetOksCount = 0;
    int XMLUchCount = 0;
    int XMLOksCount = 0;
    QDateTime DateStat;
    QString ErrorGetStat;
    double XMLFileID = 0;

    /// Only the counts of the XML start again.
    void Clean() { XMLUchCount = XMLOksCount = 0; }
};

} // namespace kivo::conversion
