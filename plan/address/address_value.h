#pragma once

#include <QString>

#include <array>

namespace kivo {

/// The elements of an address, from the widest to the narrowest: the order of the registry's schemas.
enum class AddressLevel {
    District,
    City,
    UrbanDistrict,
    SovietVillage,
    Locality,
    PlanningElement,
    Street,
    Level1,
    Level2,
    Level3,
    Apartment,
};

struct AddressLevelInfo {
    AddressLevel level;
    const char* element;     ///< its name in registry XML
    const char* caption;     ///< its name for the user
    const char* defaultType; ///< the abbreviation assumed when none is given

    /// Houses and flats have a number; the levels above them have a name.
    constexpr bool numbered() const { return level >= AddressLevel::Level1; }
    /// Whether it belongs to the short form of an address, which ends with the locality.
    constexpr bool inShortForm() const { return level <= AddressLevel::Locality; }
};

inline constexpr std::array<AddressLevelInfo, 11> addressLevels = {{
    {AddressLevel::District, "District", "Район", "р-н"},
    {AddressLevel::City, "City", "Муниципальное образование", "г"},
    {AddressLevel::UrbanDistrict, "UrbanDistrict", "Городской район", "р-н"},
    {AddressLevel::SovietVillage, "SovietVillage", "Сельсовет", "с/с"},
    {AddressLevel::Locality, "Locality", "Населенный пункт", "нп"},
    {AddressLevel::PlanningElement, "PlanningElement", "Элемент планировочной структуры", "тер"},
    {AddressLevel::Street, "Street", "Улица", "ул"},
    {AddressLevel::Level1, "Level1", "Дом", "д"},
    {AddressLevel::Level2, "Level2", "Корпус", "корп"},
    {AddressLevel::Level3, "Level3", "Строение", "строен"},
    {AddressLevel::Apartment, "Apartment", "Квартира", "кв"},
}};

/// A name or number with the abbreviation of its type, such as "Мира" and "ул".
struct AddressElement {
    QString name;
    QString type;
    bool operator==(const AddressElement&) const = default;
};

/// A structured address. Documents keep it as one text of 29 fields, each followed by "#", in the order of the members.
struct AddressValue {
    QString okato;
    QString kladr;
    QString oktmo;
    QString postalCode;
    QString region; ///< the two-digit code
    std::array<AddressElement, addressLevels.size()> elements;
    QString other;
    QString note;

    AddressElement& operator[](AddressLevel level) { return elements[static_cast<size_t>(level)]; }
    const AddressElement& operator[](AddressLevel level) const { return elements[static_cast<size_t>(level)]; }
    bool operator==(const AddressValue&) const = default;

    /// Fields that the text lacks are empty.
    static AddressValue parse(const QString& text);
    /// A "#" inside a field becomes "№" and a line break a blank, so that no field can shift the later ones.
    QString toText() const;
};

} // namespace kivo
