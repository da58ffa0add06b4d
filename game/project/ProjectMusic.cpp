#include "game/project/ProjectMusic.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CProject_MusicPlaylist, 0) {
    using C = CProject_MusicPlaylist;
    b.Field("Fade In Time", &C::m_fadeInTime);
    b.Field("Fade Out Time", &C::m_fadeOutTime);
    b.Field("Delay Time", &C::m_delayTime);
}

ORVEX_REGISTER_CLASS(CProject_Song, 0) {
    using C = CProject_Song;
    b.Field("Song", &C::m_song).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Min Delay", &C::m_minDelay);
    b.Field("Max Delay", &C::m_maxDelay);
    b.Field("CE_Only", &C::m_ceOnly).Group("Editor Only");
}

ORVEX_REGISTER_CLASS(CProject_SongLink, 0) {
    b.Field("Song", &CProject_SongLink::m_song);
}

} // namespace Orvex
