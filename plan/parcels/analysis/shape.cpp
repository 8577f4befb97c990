#include "plan/parcels/analysis/shape.h"

namespace kivo {

TDadezuObj::TDadezuObj(const Parcel& parcel, const PlaneProjection& projection)
    : ObjectType(parcel.attr("ObjectType", parcel_text::landParcel)), Definition(parcel.attr("Definition")),
      CadastralNumber(parcel.attr("CadastralNumber")) {
    std::vector<Extent> boxes;
    int contourNumber = 0;
    for (const Contour& contour : parcel.contours) {
        ++contourNumber;
        int ringNumber = 0;
        for (const EntitySpatial& ring : contour.rings) {
            elements_.push_back({TDadezuReg(projection(ring)), contourNumber, ++ringNumber, !ring.isOuter()});
            boxes.push_back(elements_.back().ring.extent());
            extent_.add(boxes.back());
        }
    }
    index_ = BoxIndex(boxes);
}

std::vector<const TDadezuObj::Element*> TDadezuObj::elementsNear(const Extent& window) const {
    std::vector<const Element*> found;
    for (int position : index_.find(window.grown(coordinateNoise)))
        found.push_back(&elements_[position]);
    return found;
}

std::vector<const TDadezuObj::Element*> TDadezuObj::holesNear(const Element& outer, const Extent& window) const {
    std::vector<const Element*> holes = elementsNear(window);
    std::erase_if(holes, [&](const Element* element) { return !element->isHole || element->contour != outer.contour; });
    return holes;
}

} // namespace kivo
