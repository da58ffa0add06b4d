// A developer's marker on a 2D object: a small square of one colour, or an
// icon picture, centred on the object's pivot, so that a developer sees
// where an otherwise invisible object sits (a docking point, the point of a
// tap, a particle effect). It is made
// only while the configuration's "Helpers.Enabled" is on (the start-up
// defaults turn it off). It is one of the owner's graphic items, so it
// follows the owner's transform and visibility; it keeps its own colour
// whatever the owner's colour is.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>

namespace Orvex {

class CHierarchyObject2D;
class IGfxObject2D;

// The configuration's "Helpers.Enabled" flag (cached by the configuration);
// false without an engine root or a configuration.
bool AreDeveloperHelpersEnabled();

class CDeveloperMarker {
public:
    // The side of the square, in the owner's own units.
    static constexpr float kSize = 16.0f;
    // The plain white texture the colour tints.
    static constexpr const char* kTexture = "_whiteTex.png";

    explicit CDeveloperMarker(const color& colour) : m_colour(colour) {}
    // An icon: the picture at its own size, untinted.
    explicit CDeveloperMarker(const char* icon)
        : m_colour(color{1.0f, 1.0f, 1.0f, 1.0f}), m_texture(icon), m_iconSize(true) {}

    // Adds the marker to the owner's graphic items when helpers are enabled
    // and the owner has none yet, and places it.
    void Create(CHierarchyObject2D& owner);
    // Forgets the marker (the owner releases its graphic items itself).
    void Release() { m_item.reset(); }
    // Centres the marker on the owner's pivot; nothing without a marker.
    void Place(CHierarchyObject2D& owner);
    // Gives the marker its own colour again, after the owner has given every
    // graphic item its colour.
    void PushColor();

    const std::shared_ptr<IGfxObject2D>& GetItem() const { return m_item; }
    const color& GetColour() const { return m_colour; }

private:
    color m_colour;
    const char* m_texture = kTexture;
    bool m_iconSize = false;
    vec2 m_size{kSize, kSize};
    std::shared_ptr<IGfxObject2D> m_item;
};

} // namespace Orvex
