// Where the game's picture shows on a screen of another size: the one
// rule that the full-screen drawing, the window's presenter and the pointer
// mapping share, so that a pointer maps to the scene point drawn under it.
#pragma once

#include "core/rtti/NumberText.h"

#include <cmath>

namespace Orvex {

// The picture's rectangle in screen pixels.
struct SPictureRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// A picture of pictureWidth x pictureHeight on a screen of screenWidth x
// screenHeight. With its aspect kept it is as large as the screen allows,
// the side the aspect sets taken to whole pixels (adding 0.5 and
// truncating) and centred on whole pixels (the spare pixels halved and
// rounded down): with an odd number of them the middle is half a pixel off
// the grid, where every pixel of an unscaled picture would mix two texels.
// Without the aspect kept, or without a picture height, it covers the
// screen.
inline SPictureRect FitPictureRect(float screenWidth, float screenHeight, float pictureWidth, float pictureHeight,
                                   bool keepAspect) {
    SPictureRect rect{0.0f, 0.0f, screenWidth, screenHeight};
    if (!keepAspect || pictureHeight == 0.0f)
        return rect;
    const float aspect = pictureWidth / pictureHeight;
    if (aspect < screenWidth / screenHeight)
        rect.width = static_cast<float>(ClampToInt32(screenHeight * aspect + 0.5f));
    else
        rect.height = static_cast<float>(ClampToInt32(screenWidth / aspect + 0.5f));
    rect.x = std::floor((screenWidth - rect.width) * 0.5f);
    rect.y = std::floor((screenHeight - rect.height) * 0.5f);
    return rect;
}

} // namespace Orvex
