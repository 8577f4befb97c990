#include "plan/parcels/numbering/registry_points.h"

#include "framework/core/numbers.h"

#include <cstring>

namespace kivo {

namespace {

/// Extracts spell one name as "SpatialElement", "ns3:SpatialElement", "Spatial_Element" and "spatial_element".
bool isCalled(const char* name, const char* lowerCaseLetters) {
    if (const char* colon = std::strchr(name, ':'))
        name = colon + 1;
    for (; *name; ++name)
        if (*name != '_' && (*name | 0x20) != *lowerCaseLetters++)
            return false;
    return *lowerCaseLetters == '\0';
}

/// The older extracts keep a value in an attribute, the newer ones in a child.
QString valueOf(pugi::xml_node element, const char* name) {
    for (const pugi::xml_attribute attribute : element.attributes())
        if (isCalled(attribute.name(), name))
            return attribute.value();
    for (const pugi::xml_node child : element.children())
        if (isCalled(child.name(), name))
            return child.child_value();
    return {};
}

QString ownerOf(pugi::xml_node ring) {
    for (pugi::xml_node element = ring.parent(); element; element = element.parent()) {
        if (const pugi::xml_attribute number = element.attribute("CadastralNumber"))
            return number.value();
        // A newer record starts with its object; looking further would scan the long lists above it for every ring.
        if (const pugi::xml_node first = element.first_child(); isCalled(first.name(), "object"))
            return first.first_element_by_path("common_data/cad_number").child_value();
    }
    return {};
}

void addPoint(pugi::xml_node ordinate, RegistryRing& ring) {
    const std::optional<double> northing = TryStrToFloat(valueOf(ordinate, "x"));
    const std::optional<double> easting = TryStrToFloat(valueOf(ordinate, "y"));
    if (!northing || !easting)
        return;
    std::optional<int> number = TryStrToInt(valueOf(ordinate, "numgeopoint"));
    if (!number)
        number = TryStrToInt(valueOf(ordinate.parent(), "sunmb"));
    if (!number)
        number = TryStrToInt(valueOf(ordinate, "ordnmb"));
    ring.points.push_back({{*easting, *northing}, std::max(number.value_or(0), 0)});
}

struct RingCollector : pugi::xml_tree_walker {
    std::vector<RegistryRing> rings;
    int ringDepth = -1; ///< of the ring being read

    bool for_each(pugi::xml_node& node) override {
        if (depth() <= ringDepth)
            ringDepth = -1;
        if (isCalled(node.name(), "spatialelement")) {
            rings.push_back({ownerOf(node)});
            ringDepth = depth();
        } else if (ringDepth >= 0 && isCalled(node.name(), "ordinate")) {
            addPoint(node, rings.back());
        }
        return true;
    }
};

} // namespace

std::vector<RegistryRing> readRegistryRings(XmlNode extract) {
    RingCollector collector;
    extract.raw().traverse(collector);
    return std::move(collector.rings);
}

} // namespace kivo
