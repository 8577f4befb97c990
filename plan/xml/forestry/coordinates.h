#pragma once

#include "framework/core/numbers.h"
#include "plan/document/forestry/point_runs.h"

#include <QString>

#include <span>
#include <string_view>
#include <vector>

namespace kivo::forest {

/// A coordinate: six decimals for degrees (below 1000), two for metres; half to even.
QString coordinate(double value);
/// The same, written into `room`.
std::string_view coordinate(double value, std::span<char, plainDecimalRoom> room);

} // namespace kivo::forest
