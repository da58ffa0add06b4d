// CPopUpContent: a close-up that opens over the location as a pop-up
// rather than as a zoom scene's full content. The project recognises it by
// its exact class (the strategy guide hides the first one of each of its
// zoom groups); its own behaviour comes with the zoom scenes.
#pragma once

#include "game/zoom/ZoomContent.h"

namespace Orvex {

class CPopUpContent : public CZoomContent {
    ORVEX_CLASS(CPopUpContent, CZoomContent)
};

} // namespace Orvex
