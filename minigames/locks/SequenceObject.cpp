/*
 * Judges clicks on a code made of scene widgets and answers through authored event lists. The base
 * class wires the symbols after load; a click then arrives in the derived class's OnSymbolPressed,
 * which compares the sender with the expected symbol, changes the index, fires events and ends in
 * AfterPress. The derived classes differ in where the symbols are kept and how a mistake is
 * treated, and feed the shared rules through SymbolAt, CodeLength and ExpectedIndex.
 */
#include "minigames/locks/SequenceObject.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "game/inventory/IInventory.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Widget.h"
#include "minigames/locks/HintTextFonts.h"
#include "minigames/locks/LockFields.h"
#include "scene/hierarchy/HierarchyCompaction.h"

namespace Orvex {

namespace SequenceObjectFile {
namespace {

const char* const kOnClick = "OnClick";
// Used both to register the method and to wire each symbol's click to it, so the two names cannot
// drift apart.
const char* const kPressMethod = "OnSymbolPressed";
const char* const kSolved = "OnSequenceSolved";
const char* const kCorrect = "OnCorrectSymbolPressed";
const char* const kReset = "OnSequenceReset";
const char* const kHintTextField = "Hint text";
const char* const kSymbolNames[CSequenceObject::kSymbolPlaces] = {"Symbol 0", "Symbol 1", "Symbol 2", "Symbol 3",
                                                                  "Symbol 4", "Symbol 5", "Symbol 6", "Symbol 7",
                                                                  "Symbol 8", "Symbol 9"};

template <class C>
void RegisterEvents(ClassBuilder<C>& b) {
    b.Event("Events", kSolved);
    b.Event("Events", kCorrect);
    b.Event("Events", kReset);
}

} // namespace
} // namespace SequenceObjectFile

namespace SOF = SequenceObjectFile;

ORVEX_REGISTER_CLASS(CSequenceObject, 0) {
    using C = CSequenceObject;
    RegisterFieldArray(b, SOF::kSymbolNames, &C::m_symbols);
    b.Field("Symbol count", &C::m_symbolCount);
    b.Field("Reset After Mistake", &C::m_resetAfterMistake);
    b.Field("current_symbol", &C::m_currentSymbol).Flags(FIELDFLAG_MARKED);
    b.Field("resolved", &C::m_resolved).Flags(FIELDFLAG_MARKED);
    b.Field("Failed", &C::m_failed).Flags(FIELDFLAG_MARKED);
    b.Field("Can show hint", &C::m_canShowHint);
    b.Field(SOF::kHintTextField, &C::m_hintText).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Hint target", &C::m_hintTarget);
    b.Method(SOF::kPressMethod, &C::OnSymbolPressed);
    // The method is inherited, so its address has the base class's type; the cast turns it into a
    // member of the registered class.
    b.Method("SetCanShowHint", static_cast<void (C::*)()>(&C::SetCanShowHint));
    b.Method("ResetSequence", &C::ResetSequence);
    SOF::RegisterEvents(b);
}

ORVEX_REGISTER_CLASS(CSequenceObject2, 0) {
    using C = CSequenceObject2;
    b.Field("symbols", &C::m_symbolList);
    b.Field("current_symbol", &C::m_currentSymbol);
    b.Field("resolved", &C::m_resolved);
    b.Field("Can show hint", &C::m_canShowHint);
    b.Field(SOF::kHintTextField, &C::m_hintText);
    b.Field("Hint target", &C::m_hintTarget);
    b.Method(SOF::kPressMethod, &C::OnSymbolPressed);
    b.Method("SetCanShowHint", static_cast<void (C::*)()>(&C::SetCanShowHint));
    SOF::RegisterEvents(b);
}

// --- the shared rules --------------------------------------------------------------------------------

void CSymbolCodeObject::OnLoaded() {
    CGameObject::OnLoaded();
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (size_t i = 0; i < SymbolPlaces(); ++i)
        if (std::shared_ptr<CWidget> symbol = SymbolAt(static_cast<int64_t>(i)))
            symbol->ConnectTriggerOnce(SOF::kOnClick, self, SOF::kPressMethod);
    // The index may come from a save, so the object moves onto that symbol now rather than after
    // the first press.
    MoveOntoNext(CodeLength());
}

bool CSymbolCodeObject::IsExpectedBeyond(int64_t places) const {
    // With 3 symbols an index of 0 to 2 passes; 3 or a negative one is logged and reported.
    // Setting the index back is left to the caller.
    const int64_t expected = ExpectedIndex();
    if (expected >= 0 && expected < places)
        return false;
    LogWarning("Code object \"%s\": \"current_symbol\" %lld lies beyond its %lld symbols; the code starts again",
               GetName().c_str(), static_cast<long long>(expected), static_cast<long long>(places));
    return true;
}

void CSymbolCodeObject::MoveOntoNext(int64_t limit) {
    std::shared_ptr<CHierarchyObject2D> target = m_hintTarget.lock();
    const int64_t expected = ExpectedIndex();
    // An index outside the limit leaves the target empty, so a solved CSequenceObject2, whose
    // index equals its length, stays where it is unless "Hint target" resolves.
    if (!target && expected >= 0 && expected < limit)
        target = SymbolAt(expected);
    if (target) {
        // MoveBy takes a distance, not a place: from (100, 50) to a symbol at (120, 40) it gets
        // (20, -10).
        const vec2 to = target->GetPosition();
        const vec2 from = GetPosition();
        MoveBy(vec2{to.x - from.x, to.y - from.y});
    }
}

void CSymbolCodeObject::AfterPress(int64_t limit) {
    CancelHint();
    MoveOntoNext(limit);
}

void CSymbolCodeObject::Use(const std::shared_ptr<CHierarchyObject>& item) {
    CGameObject::Use(item);
    const int64_t expected = ExpectedIndex();
    // Once the code is solved the index equals the length, so using the object presses nothing
    // more.
    if (expected < 0 || expected >= CodeLength())
        return;
    if (std::shared_ptr<CWidget> symbol = SymbolAt(expected))
        symbol->OnMouseClick(CLICK_LEFT, vec2{0.0f, 0.0f});
}

bool CSymbolCodeObject::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                         const std::string& extra) {
    return HintTextFonts::Report(property, contentType, fonts) ||
           CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CSymbolCodeObject::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    HintTextFonts::AddText(texts, m_hintText);
}

// --- CSequenceObject ---------------------------------------------------------------------------------

std::shared_ptr<CWidget> CSequenceObject::SymbolAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(kSymbolPlaces))
        return nullptr;
    return m_symbols[static_cast<size_t>(index)].lock();
}

void CSequenceObject::OnSymbolPressed(const SEventCallInfo& info) {
    if (m_resolved || IsNoInput())
        return;
    if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance(); inventory && inventory->GetSelectedItem())
        return;
    // A press at a place no symbol can fill (past the tenth, or a damaged
    // saved place) is wrong; a place beyond the code starts it again.
    const bool beyondCode = m_currentSymbol < 0 || (m_symbolCount > 0 && m_currentSymbol >= m_symbolCount);
    // The plain test runs first, so the log line is written only for a place beyond the code. A
    // count of 0 switches off the upper limit here, but not the test for a negative index.
    const bool beyond = beyondCode && IsExpectedBeyond(m_symbolCount);
    std::shared_ptr<CWidget> expected = beyond ? nullptr : SymbolAt(m_currentSymbol);
    const bool good = expected && expected == info.sender;
    // Counted before the judging, so that below the index is the number of presses made: with 4
    // symbols it is 4 after the last one.
    if (!beyond)
        ++m_currentSymbol;
    if (good) {
        Fire(SOF::kCorrect);
        if (m_currentSymbol == m_symbolCount) {
            // In silent mode the last press may be right after an earlier mistake: with 4 symbols
            // and the second wrong, the fourth gets here with m_failed set, and the code starts
            // again unsolved.
            if (m_failed) {
                m_currentSymbol = 0;
                m_failed = false;
                Fire(SOF::kReset);
            } else {
                m_resolved = true;
                Fire(SOF::kSolved);
            }
        }
    } else if (beyond || m_resetAfterMistake || m_currentSymbol >= m_symbolCount) {
        // A mistake in the last place comes here in silent mode too, since the index has then
        // reached the count and no later press would reveal it.
        m_currentSymbol = 0;
        m_failed = false;
        Fire(SOF::kReset);
    } else {
        // Silent mode: the player sees a right press.
        Fire(SOF::kCorrect);
        m_failed = true;
    }
    AfterPress(static_cast<int64_t>(kSymbolPlaces));
}

void CSequenceObject::ResetSequence() {
    if (m_resolved || !IsReady())
        return;
    m_currentSymbol = 0;
    Fire(SOF::kReset);
}

// --- CSequenceObject2 --------------------------------------------------------------------------------

std::shared_ptr<CWidget> CSequenceObject2::SymbolAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(m_symbolList.size()))
        return nullptr;
    return m_symbolList[static_cast<size_t>(index)].lock();
}

void CSequenceObject2::OnSymbolPressed(const SEventCallInfo& info) {
    // Without symbols nothing can be compared.
    if (m_resolved || IsNoInput() || m_symbolList.empty())
        return;
    const int64_t length = CodeLength();
    const bool beyond = IsExpectedBeyond(length);
    std::shared_ptr<CWidget> expected = beyond ? nullptr : SymbolAt(m_currentSymbol);
    if (expected && expected == info.sender) {
        // Unlike in CSequenceObject, the index grows only on a right press, so reaching the length
        // means that the whole code was pressed without a mistake.
        ++m_currentSymbol;
        Fire(SOF::kCorrect);
        if (m_currentSymbol == length) {
            m_resolved = true;
            Fire(SOF::kSolved);
        }
    } else {
        m_currentSymbol = 0;
        Fire(SOF::kReset);
    }
    AfterPress(length);
}

} // namespace Orvex
