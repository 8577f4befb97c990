// The section styles of forest documents. A style is one row here: its name and its writer, which lives in this folder.
// Keep the rows of one document kind in one block, so that several writers can be added at once.

#include "plan/xml/styles.h"
#include "plan/xml/forestry/content_writers.h"
#include "plan/xml/forestry/parties.h"

namespace kivo {
namespace {

const SectionStyle styles[] = {
    // Any forest document.
    {"stContent", WriteContent},

    // Forest development projects and plot designs.
    {"stSigner", writeSigners},
    {"stPartner", writeDeveloper},
    {"stPolDevAddress", writeDeveloperAddress},
    {"stPolDevInfo", writeDeveloperContacts},
};

} // namespace

std::span<const SectionStyle> forestryStyles() {
    return styles;
}

} // namespace kivo
