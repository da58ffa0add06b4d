// CZoomContent: the content of one close-up. Scene objects find the zoom
// content that encloses them (CHierarchyObject::GetZoomContent).
#pragma once

#include "game/objects/LogicObject.h"

namespace Orvex {

class CZoomContent : public CLogicObject {};

} // namespace Orvex
