#pragma once

#include <functional>
#include <vector>

namespace kivo {

/// Runs the tasks side by side, on at most as many threads as the machine has cores, this one among them, and returns
/// when every one has ended. Of their failures the first in the order given is thrown again. Where no further thread
/// is to be had, the rest run on this one.
void runTogether(const std::vector<std::function<void()>>& tasks);

} // namespace kivo
