// What code that fills labels from outside asks of a plain label (CLabel
// and its subclasses implement it): a caption given as a text key and a
// width fitted to it. Such callers find the labels under an object by
// casting its descendants.
#pragma once

#include <string>

namespace Orvex {

class ICaptionLabel {
public:
    virtual ~ICaptionLabel() = default;

    // Shows the text key's text (translation on); laid out at the next
    // layout point.
    virtual void SetCaption(const std::string& textKey) = 0;
    // Sets "Width" to the widest line of the text.
    virtual void FitWidthToText() = 0;
};

} // namespace Orvex
