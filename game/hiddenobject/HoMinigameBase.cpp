/*
 * Carries a puzzle through one hidden-object round: set-up, start, resuming and the two ways it
 * can end. SetUpForRound gives the puzzle its own copies of the background and configuration and
 * stores the round; the later calls reach these through references that have to be locked, so the
 * getters can come back empty. StartForRound sets the active flag that both finishes require, and
 * both go through EndPlay, which exchanges it for the finished flag before covering. A finished
 * puzzle therefore neither starts nor ends a second time.
 */
#include "game/hiddenobject/HoMinigameBase.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HoMinigameBackground.h"
#include "game/hiddenobject/HoMinigameConfig.h"
#include "game/logic/ActionLogic.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHoMinigameBase, 0) {
    using C = CHoMinigameBase;
    b.Field("Minigame Active", &C::m_active);
    b.Field("Minigame Paused", &C::m_paused);
    b.Field("First Enter", &C::m_firstEnter);
    b.Field("Finished", &C::m_finished);
    b.Field("Background Object", &C::m_background);
    b.Field("Config Object", &C::m_config);
    b.Field("HO Instance", &C::m_round);
}

ORVEX_REGISTER_CLASS(CHoMinigameConfig, 0) {}

CHoMinigameConfig::CHoMinigameConfig() = default;

CHoMinigameConfig::~CHoMinigameConfig() = default;

CHoMinigameBase::CHoMinigameBase() = default;

CHoMinigameBase::~CHoMinigameBase() = default;

namespace HoMinigameBaseCpp {

// Every reference property of the object: rewrite(id) answers the identifier
// to store, or the same identifier to leave the property as it is.
template <class F>
void RewriteReferences(IHierarchyObject& object, F rewrite) {
    // Goes by the object's property list, so a reference that is not exposed as a property stays
    // as it is. Empty slots and other value types are passed over, and the setter runs only for an
    // identifier that changed.
    for (int i = 0; i < object.GetPropertyCount(); ++i) {
        std::shared_ptr<IProperty> property = object.GetProperty(i);
        if (!property || property->GetValueType() != VT_REFERENCE)
            continue;
        LORQ_GUID id;
        property->GetGuid(id);
        const LORQ_GUID next = rewrite(id);
        if (next != id)
            property->SetGuid(next);
    }
}

} // namespace HoMinigameBaseCpp

void RepointReferences(IHierarchyObject& object, const GuidRemap& map) {
    HoMinigameBaseCpp::RewriteReferences(object, [&map](const LORQ_GUID& id) { return map.Map(id); });
}

// --- queries ---------------------------------------------------------------------------------------------

std::shared_ptr<CHoMinigameBackground> CHoMinigameBase::GetBackground() const { return m_background.lock(); }

std::shared_ptr<CHoMinigameConfig> CHoMinigameBase::GetConfig() const { return m_config.lock(); }

std::shared_ptr<CHOInstance> CHoMinigameBase::GetRound() const { return m_round.lock(); }

bool CHoMinigameBase::IsRevealed() const {
    if (std::shared_ptr<CHoMinigameBackground> background = GetBackground())
        return background->IsShown();
    return IsVisibleInHierarchy();
}

void CHoMinigameBase::Reveal() {
    if (std::shared_ptr<CHoMinigameBackground> background = GetBackground())
        background->ShowMinigame();
}

void CHoMinigameBase::Cover() {
    if (std::shared_ptr<CHoMinigameBackground> background = GetBackground())
        background->HideMinigameAnimated();
}

// --- set-up for the round ------------------------------------------------------------------------------

bool CHoMinigameBase::SetUpForRound(const std::shared_ptr<CHOInstance>& round) {
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (!parent)
        return false;
    std::shared_ptr<CHoMinigameBackground> background = GetBackground();
    std::shared_ptr<CHoMinigameConfig> config = GetConfig();
    // A missing background and one outside a CHierarchy both give a null hierarchy here, so the
    // one test below covers the two.
    auto hierarchy = background ? std::dynamic_pointer_cast<CHierarchy>(background->GetHierarchy()) : nullptr;
    if (!hierarchy)
        return false;

    // The background with everything under it, and the map from each source
    // identifier to its copy's.
    SHierarchyLoadOptions options;
    options.keep = true;
    std::shared_ptr<CHoMinigameBackground> copy =
        SceneCast<CHoMinigameBackground>(hierarchy->CloneObject(background, parent, &options));
    if (!copy || !options.table)
        return false;
    const GuidRemap& map = *options.table;
    // The local background and config were read before this call, so they still name the sources
    // while the puzzle's own properties now name the copies.
    RepointReferences(*this, map);

    // A configuration outside the background: a copy of its own under the
    // background copy, re-pointed through the background's map. One inside
    // was copied with the background and "Config Object" already follows it.
    if (config && !config->IsAncestor(background)) {
        if (auto configHierarchy = std::dynamic_pointer_cast<CHierarchy>(config->GetHierarchy())) {
            SHierarchyLoadOptions ownMap;
            std::shared_ptr<CHoMinigameConfig> configCopy =
                SceneCast<CHoMinigameConfig>(configHierarchy->CloneObject(config, copy, &ownMap));
            m_config = configCopy;
            if (configCopy)
                RepointReferences(*configCopy, map);
        }
    }

    // Actions authored against the attach node act on the puzzle.
    std::shared_ptr<IHierarchyObject> attachNode = copy->GetAttachNode();
    if (!attachNode)
        attachNode = copy;
    // These are the identifiers after copying: if the copied attach node is 7 and the puzzle 12,
    // an action naming 7 will name 12, and one naming 9 keeps 9.
    const LORQ_GUID attachId = attachNode->GetId();
    const LORQ_GUID ownId = GetId();
    if (std::shared_ptr<IHierarchyObjectCollection> actions =
            copy->CollectChildren(CActionLogic::GetStaticTypeInfo())) {
        for (int i = 0; i < actions->GetCount(); ++i) {
            if (std::shared_ptr<IHierarchyObject> action = actions->GetAt(i))
                HoMinigameBaseCpp::RewriteReferences(*action,
                                                     [&](const LORQ_GUID& id) { return id == attachId ? ownId : id; });
        }
    }

    m_background = copy;
    m_round = round;
    // Attaching comes after the actions were collected, so actions under the puzzle itself are not
    // among those rewritten.
    copy->AttachMinigame(std::static_pointer_cast<CHoMinigameBase>(GetSelfObject()));
    return true;
}

// --- start and finish ----------------------------------------------------------------------------------

void CHoMinigameBase::StartForRound() {
    // CanStart stands last because a puzzle may prepare itself there; it is not asked of a puzzle
    // that is already active or finished.
    if (m_active || m_finished || !CanStart())
        return;
    PostProjectEvent(GAME_EVENT_ENTER, GAME_SUBJECT_MINIGAME, -1.0f);
    PostProjectEvent(GAME_EVENT_START, GAME_SUBJECT_MINIGAME, -1.0f);
    m_active = true;
}

// A refusal by CanResume leaves the pause set, and both finishes carry on regardless.
void CHoMinigameBase::ResumeIfAllowed() {
    if (m_paused && m_active && CanResume())
        m_paused = false;
}

void CHoMinigameBase::EndPlay(int32_t result) {
    PostProjectEvent3(GAME_EVENT_FINISH, result, GAME_SUBJECT_MINIGAME, -1.0f);
    PostProjectEvent(GAME_EVENT_LEAVE, GAME_SUBJECT_MINIGAME, -1.0f);
    // Both flags change before the cover: hiding pauses a puzzle that is still active, and the end
    // of the hide removes the background only for a finished one.
    m_active = false;
    m_finished = true;
    Cover();
}

void CHoMinigameBase::FinishForRound() {
    if (!m_active)
        return;
    // Holds the puzzle until the method returns, since covering it can release its last other
    // owner.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    ResumeIfAllowed();
    OnBeforeFinish();
    // The hook may have ended the puzzle itself, for example through FinishBySolving; without this
    // second look the finish and leave events would be posted twice.
    if (m_finished || !m_active)
        return;
    EndPlay(GAME_RESULT_CANCEL);
}

void CHoMinigameBase::FinishBySolving() {
    if (!m_active)
        return;
    // The cover may remove the background with the puzzle on it.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // Taken before EndPlay, so the round is still at hand after the cover, whatever that does to
    // the puzzle.
    std::shared_ptr<CHOInstance> round = GetRound();
    ResumeIfAllowed();
    EndPlay(GAME_RESULT_NONE);
    // The active flag is already clear here, so if the round's last find calls FinishForRound,
    // that returns at its first test and posts no second finish with the cancel result.
    if (round)
        round->FindAll();
}

} // namespace Orvex
