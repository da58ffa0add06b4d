/*
 * Drives the diary from scripts through interfaces: objects are found by reference, checked by
 * class name and then cast to an interface such as IDiaryTab. Each DoAction returns false when its
 * object is not found and otherwise passes the request on. The two objective actions share
 * RunObjectiveAction, which also finds and keeps the page generator above the objective; the tab
 * actions share RunTabAction. The diary button action takes no reference and searches its own
 * hierarchy for the diary. Options such as open or next page are bits of m_customWord.
 */
#include "game/logic/actions/DiaryActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/IDiary.h"
#include "game/hints/IDiaryObjective.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace DiaryActionsFile {
namespace {

// These names have to match the registered classes: a wrong one raises no error here, it only
// makes the object count as not found and the action return false.
constexpr const char* kPageContentClass = "CDiaryPageContent";
constexpr const char* kDiaryButtonClass = "CDiaryButton";
constexpr const char* kObjectiveClass = "CDiaryObjective";
constexpr const char* kPageGeneratorClass = "CDiaryPageGenerator";
constexpr const char* kTabClass = "CDiaryTab";
constexpr const char* kDiaryClass = "CDiary";
constexpr const char* kTabHelp = "The tab on which the action should have effect.";

// The object the reference names when it is of the class; else empty.
std::shared_ptr<IHierarchyObject> ResolveOfClass(const base_reference_ptr& reference, const char* className) {
    std::shared_ptr<IHierarchyObject> object = ResolveObject(reference);
    // An object of another class is treated like one that does not resolve, so callers have one
    // case to test.
    return IsOfClassNamed(object.get(), className) ? object : nullptr;
}

// The object as I when the reference names one of the class; else empty.
template <class I>
std::shared_ptr<I> ResolveAs(const base_reference_ptr& reference, const char* className, InterfaceCache<I>& cache) {
    return cache.Cast(ResolveOfClass(reference, className));
}

// The nearest page generator above the objective; empty when none.
std::shared_ptr<IHierarchyObject> GeneratorAbove(const IHierarchyObject& objective) {
    // The helper tests its starting object too, so the search begins at the parent to look only
    // above the objective.
    return FindSelfOrAncestorOfClass(objective.GetParent(), kPageGeneratorClass);
}

// The body of both objective actions: the generator (looked up again when
// the kept one no longer resolves) is handed the objective.
template <class Call>
bool RunObjectiveAction(const reference_ptr<CHierarchyObject>& target, reference_ptr<IHierarchyObject>& generator,
                        InterfaceCache<IDiaryPageGenerator>& cache, Call call) {
    // A kept generator that still resolves is used again even if the target has changed; one that
    // is gone is searched for anew. A search without result is not handled here: the check below
    // then returns false.
    if (!ResolveObject(generator))
        CUnlockDiaryObjectiveAction::FindPageGenerator(target, generator);
    std::shared_ptr<IDiaryPageGenerator> found = cache.Cast(ResolveObject(generator));
    std::shared_ptr<IHierarchyObject> objective = ResolveOfClass(target, kObjectiveClass);
    if (!found || !objective)
        return false;
    call(*found, objective);
    return true;
}

// The tab's body: the tab the reference names, handed to the call.
template <class Call>
bool RunTabAction(const reference_ptr<CHierarchyObject>& reference, InterfaceCache<IDiaryTab>& cache, Call call) {
    std::shared_ptr<IDiaryTab> tab = ResolveAs(reference, kTabClass, cache);
    if (!tab)
        return false;
    call(*tab);
    // True means that the tab was found, not that the call changed anything.
    return true;
}

} // namespace
} // namespace DiaryActionsFile

using namespace DiaryActionsFile;

// --- registration ------------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CUnlockDiaryEntryAction) {
    b.Field("Target", &CUnlockDiaryEntryAction::m_target).Desc("Target DiaryEntry to be unlocked by this action.");
}

ORVEX_REGISTER_ACTION(COpenCloseDiaryAction) {
    using C = COpenCloseDiaryAction;
    b.Field("Diary button", &C::m_diaryButton)
        .Desc("Select a DiaryButton object connected with the Diary which this action should open.");
    b.Flag("Open", &C::m_customWord, C::kOpenBit)
        .Desc("When selected, the action will open the diary. When deselected, the diary will be closed.");
}

// The generator and its cache are not registered; they are worked out from the target when needed.
ORVEX_REGISTER_ACTION(CUnlockDiaryObjectiveAction) {
    b.Field("Target", &CUnlockDiaryObjectiveAction::m_target).Desc("The DiaryObjective to be unlocked by this action.");
}

ORVEX_REGISTER_ACTION(CCompleteDiaryObjectiveAction) {
    b.Field("Target", &CCompleteDiaryObjectiveAction::m_target)
        .Desc("The DiaryObjective to be completed by this action.");
}

ORVEX_REGISTER_ACTION(CShowDiaryTabAction) {
    b.Field("Target", &CShowDiaryTabAction::m_target).Desc("Select a Diary tab which this action should show.");
}

ORVEX_REGISTER_ACTION(CSwitchDiaryPageAction) {
    b.Field("Diary tab", &CSwitchDiaryPageAction::m_diaryTab).Desc(kTabHelp);
}

ORVEX_REGISTER_ACTION(CChangeDiaryPageAction) {
    using C = CChangeDiaryPageAction;
    b.Field("Diary tab", &C::m_diaryTab).Desc(kTabHelp);
    b.Flag("Show next page", &C::m_customWord, C::kShowNextPageBit)
        .Desc("Select to show next page. Deselect to show previous page.");
}

ORVEX_REGISTER_ACTION(CActivateDiaryButtonAction) {
    // The constructor sets this bit, so an action activates the button unless the flag is cleared.
    b.Flag("Activate", &CActivateDiaryButtonAction::m_customWord, CActivateDiaryButtonAction::kActivateBit);
}

// --- CUnlockDiaryEntryAction -----------------------------------------------------------------------

CUnlockDiaryEntryAction::CUnlockDiaryEntryAction() = default;

CUnlockDiaryEntryAction::~CUnlockDiaryEntryAction() = default;

bool CUnlockDiaryEntryAction::DoAction() {
    // An object that lives outside every hierarchy is no entry of a diary,
    // though its identifier still finds it.
    if (!m_target.IsNull()) {
        // Only an object that is found and unattached is turned away here. An identifier that
        // finds nothing passes on to the lookup below, which decides.
        std::shared_ptr<IHierarchyObject> registered = FindObjectById(m_target.GetGuid());
        if (registered && !registered->IsAttached())
            return false;
    }
    std::shared_ptr<IDiaryPageContent> content = ResolveAs(m_target, kPageContentClass, m_cache);
    if (!content)
        return false;
    content->Unlock();
    return true;
}

// --- COpenCloseDiaryAction -------------------------------------------------------------------------

COpenCloseDiaryAction::COpenCloseDiaryAction() = default;

COpenCloseDiaryAction::~COpenCloseDiaryAction() = default;

void COpenCloseDiaryAction::SetOpen(bool on) { SetFlagBit(m_customWord, kOpenBit, on); }

bool COpenCloseDiaryAction::DoAction() {
    std::shared_ptr<IDiaryButton> button = ResolveAs(m_diaryButton, kDiaryButtonClass, m_cache);
    if (!button)
        return false;
    if (GetOpen())
        button->OpenDiary();
    else
        button->CloseDiary();
    return true;
}

// --- the objective actions ---------------------------------------------------------------------------

CUnlockDiaryObjectiveAction::CUnlockDiaryObjectiveAction() = default;

CUnlockDiaryObjectiveAction::~CUnlockDiaryObjectiveAction() = default;

// Leaves the caller's reference alone when it still resolves or when the target is not an
// objective. Otherwise the reference is overwritten, with an empty one if no generator stands
// above. CCompleteDiaryObjectiveAction gets here too, through RunObjectiveAction.
void CUnlockDiaryObjectiveAction::FindPageGenerator(const reference_ptr<CHierarchyObject>& target,
                                                    reference_ptr<IHierarchyObject>& cache) {
    std::shared_ptr<IHierarchyObject> objective = ResolveOfClass(target, kObjectiveClass);
    if (!objective || ResolveObject(cache))
        return;
    cache = GeneratorAbove(*objective);
}

bool CUnlockDiaryObjectiveAction::DoAction() {
    return RunObjectiveAction(m_target, m_generator, m_generatorCache,
                              [](IDiaryPageGenerator& generator, const std::shared_ptr<IHierarchyObject>& objective) {
                                  generator.AddObjective(objective);
                              });
}

void CUnlockDiaryObjectiveAction::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CActionLogic::CollectFontTexts(texts);
    // Held for the whole method: the raw objective pointer and the text pointers in the table
    // below refer into this object.
    std::shared_ptr<IHierarchyObject> object = ResolveOfClass(m_target, kObjectiveClass);
    auto* objective = dynamic_cast<IDiaryObjective*>(object.get());
    if (!objective)
        return;
    // The kept generator, else the one above the objective (not kept).
    std::shared_ptr<IHierarchyObject> generatorObject = ResolveObject(m_generator);
    if (!generatorObject)
        generatorObject = GeneratorAbove(*object);
    auto* generator = dynamic_cast<IDiaryPageGenerator*>(generatorObject.get());
    if (!generator)
        return;
    using FontQuery = bool (IDiaryPageGenerator::*)(std::string&) const;
    // Each row pairs a font getter with the text shown in that font, so the title can be listed up
    // to three times and the description twice. The texts are taken by address, which needs
    // getters that return references. A further style needs only another row.
    const std::pair<FontQuery, const std::string*> styles[] = {
        {&IDiaryPageGenerator::GetActiveTitleFont, &objective->GetTitle()},
        {&IDiaryPageGenerator::GetInactiveTitleFont, &objective->GetTitle()},
        {&IDiaryPageGenerator::GetAddedObjectiveLabelFont, &objective->GetTitle()},
        {&IDiaryPageGenerator::GetActiveDescriptionFont, &objective->GetDescription()},
        {&IDiaryPageGenerator::GetInactiveDescriptionFont, &objective->GetDescription()}};
    for (const auto& [query, text] : styles) {
        std::string font;
        // A getter that returns false has no font to offer and its row is skipped. If just the
        // active title and active description fonts are known, two pairs are added out of five.
        if ((generator->*query)(font))
            texts.emplace_back(font, *text);
    }
}

CCompleteDiaryObjectiveAction::CCompleteDiaryObjectiveAction() = default;

CCompleteDiaryObjectiveAction::~CCompleteDiaryObjectiveAction() = default;

bool CCompleteDiaryObjectiveAction::DoAction() {
    return RunObjectiveAction(m_target, m_generator, m_generatorCache,
                              [](IDiaryPageGenerator& generator, const std::shared_ptr<IHierarchyObject>& objective) {
                                  generator.CompleteObjective(objective);
                              });
}

// --- the tab actions -------------------------------------------------------------------------------

CShowDiaryTabAction::CShowDiaryTabAction() = default;

CShowDiaryTabAction::~CShowDiaryTabAction() = default;

bool CShowDiaryTabAction::DoAction() {
    return RunTabAction(m_target, m_cache, [](IDiaryTab& tab) { tab.ShowInDiary(); });
}

CSwitchDiaryPageAction::CSwitchDiaryPageAction() = default;

CSwitchDiaryPageAction::~CSwitchDiaryPageAction() = default;

bool CSwitchDiaryPageAction::DoAction() {
    return RunTabAction(m_diaryTab, m_cache, [](IDiaryTab& tab) { tab.SwitchPages(); });
}

CChangeDiaryPageAction::CChangeDiaryPageAction() = default;

CChangeDiaryPageAction::~CChangeDiaryPageAction() = default;

void CChangeDiaryPageAction::SetShowNextPage(bool on) { SetFlagBit(m_customWord, kShowNextPageBit, on); }

bool CChangeDiaryPageAction::DoAction() {
    const bool next = GetShowNextPage();
    return RunTabAction(m_diaryTab, m_cache, [next](IDiaryTab& tab) {
        // The direction is tested in both branches, so a request for the next page on the last one
        // does not turn into a step back: with next true and no next page, the second test fails
        // as well, the page stays and the action still returns true.
        if (next && tab.CanShowNextPage())
            tab.ShowNextPage();
        else if (!next && tab.CanShowPreviousPage())
            tab.ShowPreviousPage();
    });
}

// --- CActivateDiaryButtonAction --------------------------------------------------------------------

CActivateDiaryButtonAction::CActivateDiaryButtonAction() { m_customWord |= kActivateBit; }

CActivateDiaryButtonAction::~CActivateDiaryButtonAction() = default;

void CActivateDiaryButtonAction::SetActivate(bool on) { SetFlagBit(m_customWord, kActivateBit, on); }

std::shared_ptr<IDiary> CActivateDiaryButtonAction::GetDiary() {
    // Once the kept diary no longer resolves, the search below runs again.
    if (std::shared_ptr<IDiary> kept = m_diary.lock())
        return kept;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    CRTTISystem* registry = CRTTISystem::Get();
    // The hierarchy collects by type, so the name has to be turned into the class record first.
    // Without a registry or the class, no diary is found.
    std::shared_ptr<CClassTypeInfo> diaryClass = registry ? registry->FindClass(kDiaryClass) : nullptr;
    if (!hierarchy || !diaryClass)
        return nullptr;
    const std::vector<std::shared_ptr<IHierarchyObject>> diaries = hierarchy->CollectObjectsOfType(diaryClass);
    if (diaries.empty())
        return nullptr;
    // With several diaries in the hierarchy the first collected one is taken. If it does not offer
    // IDiary the result is empty, and as nothing is then kept the next call searches again.
    std::shared_ptr<IDiary> diary = std::dynamic_pointer_cast<IDiary>(diaries.front());
    m_diary = diary;
    return diary;
}

bool CActivateDiaryButtonAction::DoAction() {
    std::shared_ptr<IDiary> diary = GetDiary();
    std::shared_ptr<CWidget> button = diary ? diary->GetDiaryButton() : nullptr;
    if (!button)
        return false;
    // The setting is a block, hence the negation: with Activate set this is SetNoInput(false), and
    // the button takes input.
    button->SetNoInput(!GetActivate());
    return true;
}

} // namespace Orvex
