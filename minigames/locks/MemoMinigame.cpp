/*
 * Runs a pairs game from deal to finish. StartGame swaps the placeholder widgets for shuffled
 * copies of a template and gives the two pieces of a pair the same tag. A click reaches
 * ObjectSelected, which turns the piece and fills one of two selection slots; the end of the
 * second turn calls CheckSelected, which compares the tags and empties both slots. A match counts
 * the pairs down, and the "End" scenario of a collected piece leads on to DoCollectEffect, whose
 * flying copies Update deletes when their time is up. With no pairs left the game finishes.
 */
#include "minigames/locks/MemoMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/ChildScenario.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceWiring.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Object2DFlight.h"
#include "scene/scenarios/Scenario.h"

#include <cstdio>

namespace Orvex {

namespace MemoMinigameFile {
namespace {

const char* const kOnClick = "OnClick";
const char* const kOnEnd = "OnEnd";
const char* const kSelect = "Select";
const char* const kEnd = "End";
const char* const kGfx = "GFX";
const char* const kOnPairCollected = "OnPairCollected";
// These names serve both to register the methods and to wire triggers to them, so a method and its
// wiring must go on sharing one constant.
const char* const kSelectedMethod = "ObjectSelected";
const char* const kCheckMethod = "CheckSelected";
const char* const kEffectMethod = "DoCollectEffect";

// The tag is what CheckSelected compares, so two pieces match exactly when their k is equal; k = 3
// gives "Type 3". The buffer holds the longest 32-bit number with its sign.
std::string TypeTag(int32_t k) {
    char text[32];
    std::snprintf(text, sizeof text, "Type %d", k);
    return text;
}

// The piece's "Select" turned back down at once, its end unwired.
void TurnDownAtOnce(const std::shared_ptr<CWidget>& piece) {
    if (std::shared_ptr<CScenario> select = PlayNamedScenario(piece, kSelect, true)) {
        // The trigger has to go before the motion is finished: it may still lead to CheckSelected,
        // which would then judge the pair while both slots are filled.
        select->RemoveTrigger(kOnEnd);
        select->FinishMotion();
    }
}

} // namespace
} // namespace MemoMinigameFile

namespace MMF = MemoMinigameFile;

ORVEX_REGISTER_CLASS(CMemoMinigame, 0) {
    using C = CMemoMinigame;
    b.Field("Objects Root", &C::m_objectsRoot);
    b.Field("Piece Template", &C::m_pieceTemplate);
    b.Field("Textures", &C::m_textures).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Select Sound", &C::m_selectSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Proper Select Sound", &C::m_properSelectSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Wrong Select Sound", &C::m_wrongSelectSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Collect Effect", &C::m_collectEffect).Filter("Effect (*.orvexeffect)");
    b.Field("Flight Destination Object", &C::m_flightDestination);
    // The marked fields carry a game through a save. The list of flying effects is not registered,
    // so it is not among them.
    b.Field("Pairs", &C::m_pairs).Flags(FIELDFLAG_MARKED);
    b.Field("Selected 1", &C::m_selected1).Flags(FIELDFLAG_MARKED);
    b.Field("Selected 2", &C::m_selected2).Flags(FIELDFLAG_MARKED);
    b.Event("Events", MMF::kOnPairCollected);
    b.Trigger<void()>(MMF::kOnPairCollected);
    b.Method(MMF::kSelectedMethod, &C::ObjectSelected);
    b.Method(MMF::kCheckMethod, &C::CheckSelected);
    b.Method(MMF::kEffectMethod, &C::DoCollectEffect);
}

// Does nothing unless the root, the template, at least one texture and the hierarchy are there.
// The texture check also protects the modulo that picks a picture.
void CMemoMinigame::StartGame() {
    std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    std::shared_ptr<CWidget> pieceTemplate = m_pieceTemplate.lock();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!root || !pieceTemplate || m_textures.empty() || !hierarchy)
        return;
    std::vector<std::shared_ptr<CWidget>> left;
    FindObjectsOfClass<CWidget>(left, root);
    // The search can return the root itself as its first hit. It must not be dealt, since the new
    // pieces are cloned under it.
    if (!left.empty() && left.front() == std::dynamic_pointer_cast<CWidget>(root))
        left.erase(left.begin());
    std::vector<std::shared_ptr<CWidget>> dealt;
    while (!left.empty()) {
        // Drawing a random entry and removing it from the list deals each placeholder once, so
        // neighbours in the dealt list are random partners.
        const size_t k = static_cast<size_t>(OrvexRand()) % left.size();
        dealt.push_back(left[k]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Integer division: 9 placeholders make 4 pairs, and the ninth dealt stays in the scene as it
    // is, without a click or a tag from here.
    m_pairs = static_cast<int32_t>(dealt.size() / 2);
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    int32_t type = 0;
    for (size_t i = 0; i < static_cast<size_t>(m_pairs) * 2; ++i) {
        // The type changes on even indices only, so pieces 0 and 1 share one, 2 and 3 the next.
        // With 3 textures, pairs 0 to 4 get types 0, 1, 2, 0, 1; the four pieces of type 0 then
        // match in any combination.
        if (i % 2 == 0)
            type = static_cast<int32_t>((i / 2) % m_textures.size());
        const std::shared_ptr<CWidget>& placeholder = dealt[i];
        // Read before the placeholder is deleted. The name is copied, as it is needed again once
        // the object has left the hierarchy.
        const vec2 position = placeholder->GetPosition();
        const float rotation = placeholder->GetRotation();
        const std::string name = placeholder->GetName();
        hierarchy->DeleteObject(placeholder);
        auto piece = std::dynamic_pointer_cast<CWidget>(hierarchy->CloneObject(pieceTemplate, root));
        if (!piece)
            continue;
        piece->SetName(name);
        piece->SetRotation(rotation);
        piece->SetPosition(position);
        piece->ConnectTrigger(MMF::kOnClick, self, MMF::kSelectedMethod);
        piece->SetNoInput(false);
        if (auto gfx = SceneCast<CPanel>(piece->FindChild(MMF::kGfx)))
            gfx->SetTexture(m_textures[static_cast<size_t>(type)]);
        piece->SetTag(MMF::TypeTag(type));
    }
}

// A click is refused while the game is inactive and while two pieces wait for their check. A piece
// with an empty tag is refused too, which is how collected pieces drop out.
void CMemoMinigame::ObjectSelected(const SEventCallInfo& info) {
    if (!m_active || (m_selected1.lock() && m_selected2.lock()))
        return;
    auto sender = std::dynamic_pointer_cast<CWidget>(info.sender);
    if (!sender || sender->GetTag().empty())
        return;
    std::shared_ptr<CWidget> first = m_selected1.lock();
    // Clicking the first piece again would pair it with itself, and a piece still turning, for
    // instance back down after a mismatch, has to come to rest first.
    if (first == sender || IsNamedScenarioPlaying(sender, MMF::kSelect))
        return;
    PlaySoundByName(m_selectSound);
    std::shared_ptr<CScenario> select = PlayNamedScenario(sender, MMF::kSelect, false);
    if (first) {
        m_selected2 = sender;
        // The check waits until the second picture is fully shown. A piece without a "Select"
        // scenario has no end to wait for, so it is judged at once.
        if (select)
            RewireEvent(select, MMF::kOnEnd, GetSelfObject(), MMF::kCheckMethod);
        else
            CheckSelected();
    } else {
        m_selected1 = sender;
        // This piece may have been the second of an earlier pair and still be wired to the check.
        // Left so, its end could judge the new pair while the other piece is still turning.
        if (select)
            select->RemoveTrigger(MMF::kOnEnd);
    }
}

void CMemoMinigame::CheckSelected() {
    std::shared_ptr<CWidget> first = m_selected1.lock();
    std::shared_ptr<CWidget> second = m_selected2.lock();
    if (!first || !second)
        return;
    if (second->GetTag() == first->GetTag()) {
        // Emptied only after the comparison; from here on ObjectSelected ignores both pieces.
        first->SetTag(std::string());
        second->SetTag(std::string());
        // Both pieces are wired, so a pair whose pieces both have an "End" scenario sends off two
        // effects, one from each place.
        for (const std::shared_ptr<CWidget>& piece : {first, second})
            if (std::shared_ptr<CScenario> end = PlayNamedScenario(piece, MMF::kEnd, false))
                RewireEvent(end, MMF::kOnEnd, GetSelfObject(), MMF::kEffectMethod);
        // Counted down before the trigger and the actions fire, so whatever they start sees the
        // new number; Finish comes after them.
        --m_pairs;
        PlaySoundByName(m_properSelectSound);
        FireTrigger(MMF::kOnPairCollected);
        FireEventActions(MMF::kOnPairCollected);
        if (m_pairs < 1)
            Finish();
    } else {
        // Played backwards, the same scenario also reaches an end, which must not call the check
        // again.
        for (const std::shared_ptr<CWidget>& piece : {first, second})
            if (std::shared_ptr<CScenario> select = PlayNamedScenario(piece, MMF::kSelect, true))
                select->RemoveTrigger(MMF::kOnEnd);
        PlaySoundByName(m_wrongSelectSound);
    }
    // Both outcomes free the slots; while both are filled ObjectSelected takes no click.
    m_selected1.Reset();
    m_selected2.Reset();
}

void CMemoMinigame::DoCollectEffect(const SEventCallInfo& info) {
    // The sender is the scenario, so the piece that marks the start of the flight is its parent.
    auto scenario = std::dynamic_pointer_cast<CScenario>(info.sender);
    std::shared_ptr<CHierarchyObject2D> start =
        scenario ? SceneCast<CHierarchyObject2D>(scenario->GetParent()) : nullptr;
    std::shared_ptr<CHierarchyObject2D> effect = m_collectEffect.lock();
    std::shared_ptr<CHierarchyObject2D> destination = m_flightDestination.lock();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!start || !effect || !destination || !hierarchy)
        return;
    auto copy = SceneCast<CHierarchyObject2D>(hierarchy->CloneObject(effect, GetSelfObject()));
    if (!copy)
        return;
    copy->StartFlight(start->GetWorldPosition(), destination->GetWorldPosition(), kFlightSeconds, true,
                      CObject2DFlight::MODE_DURATION, std::make_shared<CObject2DSinFlight>(kFlightAmplitude, 1));
    // The entry outlives the flight, 10 seconds against 1.5, so the effect has time to fade at its
    // destination before Update deletes it.
    m_effects.push_back(SEffect{kEffectLifeSeconds, copy});
}

void CMemoMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // The index moves on only past entries that stay. After an erase the next entry has slid into
    // place i and is looked at in the same pass.
    for (size_t i = 0; i < m_effects.size();) {
        m_effects[i].remaining -= timeStep;
        if (m_effects[i].remaining > 0.0f) {
            ++i;
            continue;
        }
        if (hierarchy && m_effects[i].object)
            hierarchy->DeleteObject(m_effects[i].object);
        m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CMemoMinigame::OnLeave() {
    // Both slots are emptied whether or not the piece still exists, and before the base class
    // handles the leave.
    for (reference_ptr<CWidget>* selected : {&m_selected1, &m_selected2}) {
        if (std::shared_ptr<CWidget> piece = selected->lock())
            MMF::TurnDownAtOnce(piece);
        selected->Reset();
    }
    CBaseMinigame::OnLeave();
}

} // namespace Orvex
