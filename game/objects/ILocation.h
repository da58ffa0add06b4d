// What code below the game objects asks of a location (CLocation): stopping
// and starting its ambient sounds and swapping its playlist. Callers reach
// it by cross-casting the scene object a reference resolves to.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchyObject;

class ILocation {
public:
    virtual ~ILocation() = default;

    // Ends every ambient sound the location lists; with destroy, deletes
    // the ambient-sound objects from the hierarchy instead.
    virtual void StopAmbients(bool destroy) = 0;
    // Starts every listed ambient sound that is not playing and whose
    // conditions hold.
    virtual void StartAmbients() = 0;
    // Makes the playlist (a CProject_MusicPlaylist scene object; empty or
    // of another class: none) the location's; with forceNewTrack, while the
    // location's hierarchy is the current one, the music manager takes it
    // at once.
    virtual void SwapPlaylist(const std::shared_ptr<IHierarchyObject>& playlist, bool forceNewTrack,
                              bool replaceImmediately) = 0;
};

} // namespace Orvex
