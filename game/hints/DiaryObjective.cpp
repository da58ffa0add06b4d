#include "game/hints/DiaryObjective.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryObjective, 0) {
    b.Field("Title", &CDiaryObjective::m_title).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Description", &CDiaryObjective::m_description).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Stan zadania", &CDiaryObjective::m_state);
}

} // namespace Orvex
