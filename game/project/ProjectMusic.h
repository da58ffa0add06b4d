// The music objects of the project tree: a playlist and its songs. The music
// manager plays them; locations and actions name a playlist by reference.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <string>

namespace Orvex {

class CProject_MusicPlaylist : public CHierarchyObject {
    ORVEX_CLASS(CProject_MusicPlaylist, CHierarchyObject)
public:
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_delayTime = 0.0f;
};

// One song: its music file and the random wait before it starts.
class CProject_Song : public CHierarchyObject {
    ORVEX_CLASS(CProject_Song, CHierarchyObject)
public:
    void SetCEOnly(bool ceOnly) override { m_ceOnly = ceOnly; }
    bool IsCEOnly() const override { return m_ceOnly; }
    // The song's file as this device plays it (the name as written here).
    const std::string& GetPlatformFileName() const { return m_song; }

    std::string m_song;
    float m_minDelay = 0.0f;
    float m_maxDelay = 0.0f;
    bool m_ceOnly = false;
};

// A playlist's entry that plays a song listed elsewhere.
class CProject_SongLink : public CHierarchyObject {
    ORVEX_CLASS(CProject_SongLink, CHierarchyObject)
public:
    reference_ptr<CProject_Song> m_song;
};

} // namespace Orvex
