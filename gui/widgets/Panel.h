// CPanel: a widget that draws an image; the base of dialogs, zoom contents
// and most game objects.
#pragma once

#include "gui/widgets/Widget.h"

namespace Orvex {

class CPanel : public CWidget {};

} // namespace Orvex
