/*
 * Runs a pairing game in which two widgets clicked in turn are compared with one configured pair.
 * StartGame routes the widget clicks to ObjectSelected, whose memory between clicks is m_selected:
 * empty means the click opens a pair, set means it closes one. A closing click empties it before
 * the pair is judged, so a wrong pair leaves the board ready for the next try. A right pair ends
 * in Finish, either directly or through DelayedFinish when a scenario has to play out first.
 */
#include "minigames/match/MatchMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/PieceWiring.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <vector>

namespace Orvex {

namespace MatchFile {
namespace {
const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// Used both to register the method and to connect triggers to it by name, so the two sides cannot
// drift apart.
const char* const kObjectSelected = "ObjectSelected";
const char* const kDelayedFinish = "DelayedFinish";
} // namespace
} // namespace MatchFile
namespace MF = MatchFile;

ORVEX_REGISTER_CLASS(CMatchMinigame, 0) {
    using C = CMatchMinigame;
    b.Field("Objects Root", &C::m_objectsRoot);
    b.Field("Select Panel", &C::m_selectPanel);
    b.Field("Select Effect Panel", &C::m_selectEffectPanel);
    b.Field("Proper Match Scenario", &C::m_properMatchScenario);
    b.Field("Wrong Match Scenario", &C::m_wrongMatchScenario);
    b.Field("Select Sound", &C::m_selectSound).Flags(FIELDFLAG_FILE_NAME).Filter(MF::kSoundFilter);
    b.Field("Proper Select Sound", &C::m_properSelectSound).Flags(FIELDFLAG_FILE_NAME).Filter(MF::kSoundFilter);
    b.Field("Wrong Select Sound", &C::m_wrongSelectSound).Flags(FIELDFLAG_FILE_NAME).Filter(MF::kSoundFilter);
    b.Field("Pair Element 1", &C::m_pairElement1);
    b.Field("Pair Element 2", &C::m_pairElement2);
    b.Field("Selected", &C::m_selected).Flags(FIELDFLAG_MARKED);
    b.Method(MF::kObjectSelected, &C::ObjectSelected);
    b.Method(MF::kDelayedFinish, &C::DelayedFinish);
}

CMatchMinigame::CMatchMinigame() = default;
CMatchMinigame::~CMatchMinigame() = default;

void CMatchMinigame::StartGame() {
    std::vector<std::shared_ptr<CWidget>> widgets;
    FindObjectsOfClass<CWidget>(widgets, m_objectsRoot.lock());
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    // Once only: a second connection would run every click twice, and the
    // second run would undo the selection the first one made.
    for (const std::shared_ptr<CWidget>& widget : widgets)
        widget->ConnectTriggerOnce("OnClick", self, MF::kObjectSelected);
}

void CMatchMinigame::ParkSelectPanel() {
    if (std::shared_ptr<CPanel> panel = m_selectPanel.lock())
        panel->SetWorldPosition(vec2{kParked, kParked});
}

void CMatchMinigame::Reset() {
    ParkSelectPanel();
    m_selected.Reset();
}

void CMatchMinigame::ObjectSelected(const SEventCallInfo& info) {
    if (!IsActive())
        return;
    std::shared_ptr<CWidget> clicked = std::dynamic_pointer_cast<CWidget>(info.sender);
    if (!clicked)
        return;
    std::shared_ptr<CWidget> selected = m_selected.lock();
    // A reference whose widget no longer exists also locks to null, so the click then counts as
    // the first of a new pair.
    if (!selected) {
        m_selected = clicked;
        if (std::shared_ptr<CPanel> panel = m_selectPanel.lock())
            panel->SetWorldPosition(clicked->GetWorldPosition());
        PlaySoundByName(m_selectSound);
        ShowSelectEffect(clicked);
        return;
    }
    // The selection is dropped before the outcome is known, because each path below needs it gone.
    // Clicking the selected widget again therefore just deselects it, with no sound and no
    // penalty.
    ParkSelectPanel();
    m_selected.Reset();
    if (selected == clicked)
        return;
    std::shared_ptr<CHierarchyObject2D> first = m_pairElement1.lock();
    std::shared_ptr<CHierarchyObject2D> second = m_pairElement2.lock();
    // The two pointers have different static types, so bare addresses are compared. The test on b
    // keeps an unset pair element from matching.
    const auto same = [](const std::shared_ptr<CWidget>& a, const std::shared_ptr<CHierarchyObject2D>& b) {
        return b && static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
    };
    // With A and B as the pair, clicking B then A fails the first half and passes the second. A
    // then C fails both, since C is neither element.
    const bool right =
        (same(selected, first) && same(clicked, second)) || (same(selected, second) && same(clicked, first));
    if (!right) {
        PlaySoundByName(m_wrongSelectSound);
        if (std::shared_ptr<CScenario> scenario = m_wrongMatchScenario.lock()) {
            PlayScenarioOnObject(scenario, selected);
            PlayScenarioOnObject(scenario, clicked);
        }
        return;
    }
    PlaySoundByName(m_properSelectSound);
    std::shared_ptr<CScenario> scenario = m_properMatchScenario.lock();
    if (!scenario) {
        Finish();
        return;
    }
    // Connected before Play, so that the end of even a very short scenario is not missed.
    scenario->ConnectTriggerOnce("OnEnd", GetSelfObject(), MF::kDelayedFinish);
    scenario->Play();
}

void CMatchMinigame::PlayScenarioOnObject(const std::shared_ptr<CScenario>& scenario,
                                          const std::shared_ptr<IHierarchyObject>& object) {
    PlayScenarioOn(scenario, GetSelfObject(), object, false);
}

void CMatchMinigame::ShowSelectEffect(const std::shared_ptr<CWidget>& object) {
    std::shared_ptr<CPanel> templatePanel = m_selectEffectPanel.lock();
    if (!templatePanel)
        return;
    // The copy is looked up by name under the object, which is why a fresh clone is renamed below:
    // without that name, each selection would add another copy.
    std::shared_ptr<IHierarchyObject> effect = object->FindChild(kSelectEffectName);
    if (!effect) {
        std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(object->GetHierarchy());
        if (!hierarchy)
            return;
        effect = hierarchy->CloneObject(templatePanel, object);
        if (!effect)
            return;
        effect->SetName(kSelectEffectName);
        if (std::shared_ptr<CHierarchyObject2D> placed = SceneCast<CHierarchyObject2D>(effect))
            placed->SetPosition(vec2{});
    }
    // Only direct children are tried; a scenario nested deeper in the effect is not started from
    // here.
    for (int i = 0; i < effect->GetChildCount(); ++i) {
        if (std::shared_ptr<CScenario> scenario = SceneCast<CScenario>(effect->GetChild(i)))
            scenario->Play();
    }
}

} // namespace Orvex
