#pragma once

/// The data type of a dictionary field, shared by the dictionary and the tables written from it. Files store a value
/// by its member's name, which is why the names keep their original spelling.
namespace kivo {

enum class TjzFieldDataType {
    fdInteger,
    fdInt64,
    fdDecimal,
    fdMoney,
    fdFloat,
    fdDatetime,
    fdString,
    fdText,
    fdChar,
    fdImage,
    fdSmallImage,
    fdGraphic,
    fdBit,
    fdGUID,
    fdXML,
    fdDate,
};

} // namespace kivo
