#pragma once

#include "plan/parcels/analysis/predicates.h"
#include "plan/parcels/zones.h"

namespace kivo {

/// A parcel or a quarter in metres, ready to be compared with others.
class TDadezuObj {
public:
    /// One ring, with the numbers (from 1) by which findings name it.
    struct Element {
        TDadezuReg ring;
        int contour = 0;
        int number = 0;
        bool isHole = false;
    };

    TDadezuObj(const Parcel& parcel, const PlaneProjection& projection);

    QString ObjectType;
    QString Definition;
    QString CadastralNumber;

    /// Contour by contour.
    const std::vector<Element>& elements() const { return elements_; }
    std::vector<const Element*> elementsNear(const Extent& window) const;
    /// The holes of an outer ring that may come into the window.
    std::vector<const Element*> holesNear(const Element& outer, const Extent& window) const;
    const Extent& extent() const { return extent_; }

private:
    std::vector<Element> elements_;
    BoxIndex index_;
    Extent extent_;
};

} // namespace kivo
