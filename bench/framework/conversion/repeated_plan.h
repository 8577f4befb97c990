#pragma once

#include "framework/core/files.h"
#include "framework/core/text.h"
#include "tests/support/environment.h"

namespace kivo::bench {

constexpr int megabyte = 1'000'000;

/// The real plan of territory, its parcels repeated until the file has the size.
inline QString repeatParcels(const test::TempFolder& folder, int size) {
    const QByteArray plan = readFile(test::agencyPath("extracts/extract_cadastral_plan_territory.xml"));
    const int first = plan.indexOf("<land_records>") + 14;
    const int end = plan.indexOf("</land_records>");
    const QByteArray records = plan.mid(first, end - first);
    const int copies = (size - plan.size()) / records.size() + 1;
    return folder.write(Format("%d.xml", size), plan.left(first) + records.repeated(copies) + plan.mid(end));
}

} // namespace kivo::bench
