#pragma once

#include "framework/conversion/core/manager.h"
#include "framework/core/errors.h"
#include "framework/core/paths.h"

#include <memory>

namespace kivo::test {

using MakeDestination = std::unique_ptr<conversion::TgxXMLProcessDestination> (*)(conversion::TgxConvertManager*);

/// Converts a file into the destination that `make` creates, its FileName `target`; false when the conversion did
/// not end, with the message in `error`. With `cancelAtBuildings` the user cancels once the buildings are reached.
inline bool convertInto(MakeDestination make, const QString& file, const QString& target, QString& error,
                        bool cancelAtBuildings = false) {
    using namespace kivo::conversion;
    TgxConvertManager manager;
    manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
    manager.addDestination(make(&manager));
    manager.ActiveDestination->Config().FileName = target;
    bool buildings = false;
    if (cancelAtBuildings)
        manager.OnStatusProcedure = [&](const QString& text, qint64, TgxStatusType type, bool& cancel) {
            buildings = buildings || text.startsWith("Обработка здания");
            cancel = buildings && type == TgxStatusType::stSetPos;
        };
    manager.SetFilename(file);
    try {
        manager.UpdateInfo(true);
        if (!manager.CheckProcess(error))
            return false;
        return manager.Convert();
    } catch (const std::exception& failure) {
        error = errorText(failure);
        return false;
    }
}

} // namespace kivo::test
