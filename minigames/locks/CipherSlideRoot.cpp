/*
 * Joins separate wheels into one puzzle through three weak lists, one for each wheel class.
 * Loading fills the lists and connects the wheels' triggers to a method of the root. When a
 * trigger calls it, that method asks the lists again instead of counting solved wheels, so the
 * order of solving does not matter. Solving from the root goes the other way, through the same
 * lists to the wheels.
 */
#include "minigames/locks/CipherSlideRoot.h"

#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/locks/CipherRotateField.h"
#include "minigames/locks/CipherSlideField.h"
#include "minigames/locks/CipherSlideField2.h"
#include "minigames/locks/CipherWheel.h"
#include "minigames/locks/HintTextFonts.h"

namespace Orvex {

namespace CipherSlideRootFile {
namespace {

// Used both to register the method and to name it in each connection, so the two cannot drift
// apart.
const char* const kSolvedMethod = "CiphersHasBeenSolved";
const char* const kOnSolve = "OnSolve";

// Lists the root and every descendant of the class, pre-order, and
// connects each one's "OnSolved" to the root's "CiphersHasBeenSolved".
template <class T>
void CollectAndWire(CCipherSlideRoot& root, std::vector<std::weak_ptr<T>>& list) {
    const std::shared_ptr<CHierarchyObject> self = root.GetSelfObject();
    // A second load starts from an empty list, so no wheel is entered twice.
    list.clear();
    std::vector<std::shared_ptr<T>> found;
    CollectSubtreeOfClass<T>(self, found);
    for (const auto& wheel : found) {
        list.push_back(wheel);
        wheel->ConnectTriggerOnce(CipherWheel::kOnSolved, self, kSolvedMethod);
    }
}

// Whether every wheel of the list that still exists answers true.
template <class T, class Test>
bool AllOf(const std::vector<std::weak_ptr<T>>& list, Test test) {
    // An expired entry is skipped, so a wheel that has been destroyed cannot block the puzzle.
    for (const auto& entry : list)
        if (std::shared_ptr<T> wheel = entry.lock(); wheel && !test(*wheel))
            return false;
    return true;
}

template <class T>
void SolveAll(const std::vector<std::weak_ptr<T>>& list) {
    for (const auto& entry : list)
        if (std::shared_ptr<T> wheel = entry.lock())
            wheel->Solve();
}

} // namespace
} // namespace CipherSlideRootFile

namespace CSR = CipherSlideRootFile;

ORVEX_REGISTER_CLASS(CCipherSlideRoot, 0) {
    using C = CCipherSlideRoot;
    b.Field(HintTextFonts::kHintTextField, &C::m_hintText).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Can show hint", &C::m_canShowHint);
    b.Event("Events", CSR::kOnSolve);
    b.Method("SetCanShowHint", static_cast<void (C::*)()>(&C::SetCanShowHint));
    b.Method(CSR::kSolvedMethod, &C::CiphersHasBeenSolved);
    b.Method("Solve", &C::Solve);
    b.Method("IsSolved", &C::IsSolved);
}

CCipherSlideRoot::CCipherSlideRoot() = default;

CCipherSlideRoot::~CCipherSlideRoot() = default;

void CCipherSlideRoot::OnLoaded() {
    CGameObject::OnLoaded();
    if (CipherWheel::IsInEditor(*this))
        return;
    // In the editor this is not reached and the lists stay empty, which makes IsSolved true there.
    CSR::CollectAndWire(*this, m_slideFields);
    CSR::CollectAndWire(*this, m_rotateFields);
    CSR::CollectAndWire(*this, m_slideFields2);
}

// Stepping slide fields are asked IsAtSolution, the other two classes IsSolved.
bool CCipherSlideRoot::IsSolved() const {
    return CSR::AllOf(m_slideFields, [](const CCipherSlideField& wheel) { return wheel.IsAtSolution(); }) &&
           CSR::AllOf(m_rotateFields, [](const CCipherRotateField& wheel) { return wheel.IsSolved(); }) &&
           CSR::AllOf(m_slideFields2, [](const CCipherSlideField2& wheel) { return wheel.IsSolved(); });
}

// With three wheels solved one after another, the first two calls find IsSolved false and only the
// third runs the event. No flag is kept, so a later call with all wheels solved runs it again.
void CCipherSlideRoot::CiphersHasBeenSolved() {
    if (IsSolved())
        FireEventActions(CSR::kOnSolve);
}

// Does not run "OnSolve" itself; that is left to CiphersHasBeenSolved.
void CCipherSlideRoot::Solve() {
    CSR::SolveAll(m_slideFields);
    CSR::SolveAll(m_rotateFields);
    CSR::SolveAll(m_slideFields2);
}

void CCipherSlideRoot::Use(const std::shared_ptr<CHierarchyObject>&) { Solve(); }

bool CCipherSlideRoot::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                        const std::string& extra) {
    // The base class is asked only if Report returns false.
    return HintTextFonts::Report(property, contentType, fonts) ||
           CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CCipherSlideRoot::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    HintTextFonts::AddText(texts, m_hintText);
}

} // namespace Orvex
