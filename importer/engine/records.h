#pragma once

#include "importer/engine/contours.h"
#include "importer/engine/element.h"

#include <array>

/// What the readers of both families gather for a row. A Text points into the document or a classifier.
namespace kivo::extract {

/// The extract's registration data.
struct TXMLSert {
    Date date;
    Text Number;
};

/// The envelope.
struct TXMLeDoc {
    int SchemaType = 0; ///< 1 a plan of territory, 2 and 3 property extracts; the root's CodeType where it has one
    int DocStyle = 1;   ///< 0 when the root has a CodeType
    int CodeType = 0;   ///< of "eDocument"
    Date SenderDate;
    Text Recipient;
};

struct TXMLRight {
    Text Kind;
    std::string Owner;
    Text Register1;
    Date DateReg1;
};

struct TXMLSubParcel {
    TGrParcel Obj;
    Text CadastralNumber, CalcNumber, Encumbrance;
    Date date;
    std::string Mean;
    std::vector<double> areas;
};

/// A neighbour.
struct TXMLOn {
    Text CadastralNumber, Address, Email;
};

/// A member of a single-use area.
struct TXMlEntryParcel {
    TGrParcel Obj;
    Text Number, Status;
    double Area = 0;
};

/// An address with its codes.
struct Location {
    std::string Place;
    Text OKATO, KLADR;
};

struct Cost {
    double Value = 0;
    Text Eiz;
    Date date;
};

struct TXMLParcel {
    TGrParcel Obj;
    Text Number, shortNumber, NumberEZ, Kind, Status, Category, Mean, Remarka, Name_, SpecialNote;
    Date Date1, Date2;
    int Katzem = 0;
    std::vector<double> areas;
    Location location;
    Cost Ks;
    std::vector<TXMLRight> rights;
    bool ownersInRights = false; ///< newer extracts name the holder before each right
    std::vector<Text> Encs, OldKns, NewKns;
    std::vector<TXMLSubParcel> parts;
    std::vector<TXMLOn> NeiDefs;
    std::vector<TXMlEntryParcel> EntryParcel;
};

struct Decision {
    Text DocType, DocName, DocNumber, DocOrgan;
    Date DocDate;
};

/// A boundary or a zone.
struct TXMLBound {
    TGrParcel Obj;
    Text UchNum, BType;
    std::string BName;
    /// Present when the reader fills the document columns at all.
    std::optional<std::array<Decision, 3>> decisions;
};

/// A building, a construction or an unfinished object.
struct Realty {
    Text number, kind;
    std::string purpose;
    double area = 0;
    Location location;
    Cost cost;
    std::vector<std::pair<Text, double>> keyParameters;
};

struct Quarter {
    TGrParcel boundary;
    double area = 0;
    Text unit, note;
};

struct SurveyPoint {
    Text number, name, grade;
    TPointSimple place;
};

/// A boundary point for the points table.
struct TPointDecl {
    TPointSimple place;
    double tol = 0;
    Text npt, knuch;
};

} // namespace kivo::extract
