#pragma once

namespace kivo {

/// The kind of a control or of a table column. The numbers are stored in files as "Type_".
enum class TControlType {
    ctTextEdit = 0, ///< a plain text column; a text *field* is a ctComboBox, see TComplexControl::isFreeText
    ctComboBox,
    ctButton,
    ctGroupBox,
    ctDateEdit,
    ctPopupEdit,
    ctListBox,
    ctSubParcels,
    ctLocation,
    ctButtonEdit,
    ctCheckBox,
    ctLabel,
    ctGrid,
    ctChoice,
    ctGraphic,
    ctOpenDialog,
    ctMemo,
    ctSelectSection,
    ctVirtualGrid,
    ctAddress,
    ctColorComboBox,
    ctMdo,
    ctCheckText,
    ctCheckButtonEdit,
};

constexpr int ControlTypeToInt(TControlType type) {
    return static_cast<int>(type);
}

/// The picker behind a ctButtonEdit field.
enum class FieldPicker { None = 0, Kladr = 1, Klass = 2, PopupGrid = 5, Address = 6 };

/// The picker behind a ctButtonEdit column; the numbers are stored as "SubType".
enum class ColumnPicker { None = 0, Kladr = 1, Klass = 2, File = 3, Memo = 4, Grid = 5, Address = 6, PopupGrid = 7 };

/// The "SpecProc" keyword.
enum class SpecProc { None = 0, ChangeCategory = 1, SelectCoordSys = 2 };

/// The "OnLoad" keyword of a column: how compartment data fill it.
enum class OnLoad { None = 0, Counter = 1, Field = 2, Name = 3, NamedField = 4 };

} // namespace kivo
