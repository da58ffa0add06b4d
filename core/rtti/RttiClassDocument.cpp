// The property document form of reflected objects ("PROPERTY", "TRIGGERS").
// TODO(document form): read and write the properties and trigger
// connections; until then nothing is read or written.
#include "core/rtti/RttiClass.h"

namespace Orvex {

bool CRttiClass::ReadNodes(const std::shared_ptr<IXMLNode>& element, const GuidRemap& remap) {
    return element != nullptr;
}

bool CRttiClass::WriteNodes(const std::shared_ptr<IXMLNode>& element) { return true; }

void CRttiClass::ReadPropertyNode(const std::shared_ptr<CClassTypeInfo>& cls, const std::shared_ptr<IXMLNode>& element,
                                  const GuidRemap& remap) {}

void CRttiClass::WritePropertyNode(const std::shared_ptr<IXMLNode>& element,
                                   const std::shared_ptr<CClassTypeInfo>& cls) {}

} // namespace Orvex
