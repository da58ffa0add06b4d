// What the highlight actions ask of a highlight: show it and close it.
// CHighLight (start, finish) and CHighLightEx (invoke, close) implement it;
// callers reach it by cross-casting a scene object.
#pragma once

namespace Orvex {

class IHighlight {
public:
    virtual ~IHighlight() = default;

    // Starts the highlight (or shows it, when it is not already showing).
    virtual void ShowHighlight() = 0;
    // Brings a shown highlight towards its end (or begins its closing).
    virtual void CloseHighlight() = 0;
};

} // namespace Orvex
