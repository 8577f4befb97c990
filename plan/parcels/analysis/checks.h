#pragma once

#include "plan/parcels/analysis/shape.h"

/// The checks of one object, and of one object against another.
namespace kivo {

/// The verdicts of checks.
namespace verdict {
constexpr auto passed = "успешно";
constexpr auto failed = "с ошибками";
constexpr auto warning = "предупреждение";
} // namespace verdict

/// Neighbouring points closer than this, in metres, are duplicates; points of two objects are meant to be one.
constexpr double fAnTol = 0.1;

/// A check (Caption, and Resume once it is decided) or a finding (Text), with what lies below it.
struct AnalysisItem {
    QString Caption;
    QString Resume;
    QString Text;
    std::vector<AnalysisItem> items;
};

/// Duplicate points and self-intersections.
AnalysisItem CheckObjectTopology(const TDadezuObj& object);

/// Crossings, containment, partial overlap and nearly equal points. In `quarterMode` the object should lie inside the
/// other one, and what is found is only a warning.
AnalysisItem CheckObjectPair(const TDadezuObj& object, const TDadezuObj& other, bool quarterMode);

} // namespace kivo
