// The text drawable as its owners see it: one line of UTF-8 text in one
// font of the font script, and the measures of that text and font.
#pragma once

#include "graphics/IGfxObject2D.h"

#include <memory>
#include <string>

namespace Orvex {

class IGfxFont;

class IGfxText2D {
public:
    virtual ~IGfxText2D() = default;
    virtual const std::string& GetText() = 0;
    virtual bool SetText(const std::string& text) = 0;
    // SetText for a text the caller gives away: the drawable may keep its
    // bytes instead of copying them.
    virtual bool TakeText(std::string&& text) { return SetText(text); }
    virtual const std::string& GetFontName() = 0;
    virtual bool SetFont(const std::string& name) = 0;
    virtual float GetTextWidth() = 0;
    // Ascender minus descender of the font; 0 without one.
    virtual float GetTextHeight() = 0;
    virtual bool SetPixelSnapping(bool snap) = 0;
    virtual bool GetPixelSnapping() = 0;
    virtual std::shared_ptr<IGfxFont> GetFontInterface() = 0;
    virtual float GetFontAscender() = 0;
    virtual float GetFontDescender() = 0;
    virtual float GetFontHeight() = 0;
    virtual float GetFontLineHeight() = 0;
    virtual float GetTextTop() = 0;
    virtual float GetTextBottom() = 0;
    virtual float GetTextInkHeight() = 0;
};

// The IGfxText2D view of a drawable (see DrawableView).
inline std::shared_ptr<IGfxText2D> TextView(const std::shared_ptr<IGfxObject2D>& item) {
    return DrawableView(item, &IGfxObject2D::AsText2D);
}

} // namespace Orvex
