/*
 * Runs a puzzle in which neighbouring picture parts exchange images until each shows a set meant
 * for its own orientation. Setup gathers the elements, texture sets and pathpoints of the whole
 * hierarchy as weak references and mixes the images on the first start. Clicks on an element go to
 * the game, which keeps one selection and marks its neighbours as candidates; clicking a candidate
 * makes the exchange and tests for the finish. Adjacency is not stored but worked out from
 * positions and pathpoint links each time. What an element holds is known only by its current
 * texture name, from which its set is looked up.
 */
#include "minigames/tiles/SnowdomeMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "minigames/framework/ShuffleWhileSolved.h"
#include "minigames/paths/Pathpoint.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/IHierarchy.h"

#include <limits>

namespace Orvex {

namespace SnowdomeMinigameCpp {
// The two click kinds that act on an element; other kinds reach only the panel's own handler.
const int32_t kLeftClick = 0;
const int32_t kTouchTap = 3;
// The editor's mark of the orientation fields.
const uint32_t kOrientationFlags = 0x40;
// Orientation values as TextureFor reads them; every other value means the top texture.
const int32_t kRight = 1;
const int32_t kLeft = 2;

// The entry of the list nearest to the object's world position: the first
// entry, replaced only by one strictly nearer.
template <class T>
std::shared_ptr<T> Nearest(const std::vector<std::weak_ptr<T>>& list, CHierarchyObject2D& object) {
    const vec2 at = object.GetWorldPosition();
    std::shared_ptr<T> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& weak : list) {
        std::shared_ptr<T> entry = weak.lock();
        if (!entry)
            continue;
        const vec2 p = entry->GetWorldPosition();
        // The squared distance orders entries just as the true one would, so no root is taken:
        // offsets of 3 and 4 give 25.
        const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
        // The test for an empty best lets the first live entry in whatever its distance, so the
        // result is null only when no entry is alive.
        if (!best || d < bestDistance) {
            best = entry;
            bestDistance = d;
        }
    }
    return best;
}

template <class T>
void AppendAll(const std::shared_ptr<IHierarchyObject>& root, std::vector<std::weak_ptr<T>>& list) {
    std::vector<std::shared_ptr<T>> found;
    CollectSubtreeOfClass<T>(root, found);
    // Appends without clearing, so a caller that wants a fresh list must empty it first. The
    // strong pointers end with this call and the list keeps none of the objects alive.
    list.insert(list.end(), found.begin(), found.end());
}

} // namespace SnowdomeMinigameCpp

namespace SDF = SnowdomeMinigameCpp;

ORVEX_REGISTER_CLASS(CSnowdomeTextureSet, 0) {
    using C = CSnowdomeTextureSet;
    const char* const filter =
        "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
        "*.jpeg *.png)";
    b.Field("Top texture", &C::m_topTexture).Flags(FIELDFLAG_FILE_NAME).Filter(filter);
    b.Field("Left texture", &C::m_leftTexture).Flags(FIELDFLAG_FILE_NAME).Filter(filter);
    b.Field("Right texture", &C::m_rightTexture).Flags(FIELDFLAG_FILE_NAME).Filter(filter);
    b.Field("Solution for", &C::m_solutionFor).Flags(SDF::kOrientationFlags);
}

ORVEX_REGISTER_CLASS(CSnowdomeElement, 0) {
    b.Field("Part type", &CSnowdomeElement::m_partType).Flags(SDF::kOrientationFlags);
}

ORVEX_REGISTER_CLASS(CSnowdomeMinigame, 0) { b.Field("Switch elements sound", &CSnowdomeMinigame::m_switchSound); }

// --- texture sets --------------------------------------------------------------------------------------------

const std::string& CSnowdomeTextureSet::TextureFor(int32_t orientation) const {
    if (orientation == SDF::kRight)
        return m_rightTexture;
    if (orientation == SDF::kLeft)
        return m_leftTexture;
    return m_topTexture;
}

// --- elements ------------------------------------------------------------------------------------------------

std::shared_ptr<CSnowdomeMinigame> CSnowdomeElement::GetMinigame() { return m_minigame.Get(*this); }

bool CSnowdomeElement::IsCorrect() {
    std::shared_ptr<CSnowdomeMinigame> game = GetMinigame();
    // The set is searched by the image shown in this element's own orientation, so the same file
    // used for another orientation does not count.
    std::shared_ptr<CSnowdomeTextureSet> set = game ? game->FindTextureSet(GetTextureName(), m_partType) : nullptr;
    // An image of no set of its orientation is never correct.
    return set && set->m_solutionFor == m_partType;
}

void CSnowdomeElement::ShowSolution() {
    if (std::shared_ptr<CSnowdomeMinigame> game = GetMinigame())
        SetTexture(game->GetSolutionTexture(m_partType));
}

void CSnowdomeElement::ClearHighlight() {
    // The hover colour comes back if the pointer is still over the element, which is why the hover
    // flag is kept up to date even while a highlight hides it.
    SetColor(m_hovered ? kHovered : kNormal);
    m_selected = false;
    m_candidate = false;
}

void CSnowdomeElement::MarkSelected() {
    SetColor(kSelected);
    // This and MarkCandidate each clear the other's flag, so an element is never both;
    // OnMouseClick chooses its action by these flags.
    m_selected = true;
    m_candidate = false;
}

void CSnowdomeElement::MarkCandidate() {
    SetColor(kCandidate);
    m_selected = false;
    m_candidate = true;
}

void CSnowdomeElement::OnLoaded() {
    CPanel::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Outside the editor a loaded element starts without marks, whatever colour it was stored
    // with. Having no hierarchy counts as being outside.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        ClearHighlight();
}

void CSnowdomeElement::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    std::shared_ptr<CSnowdomeMinigame> game = GetMinigame();
    if (!game || !game->IsActive())
        return;
    // A highlight keeps its colour under the pointer; only the flag below records the hover, for
    // ClearHighlight to use later.
    if (!IsHighlighted())
        SetColor(kHovered);
    m_hovered = true;
}

void CSnowdomeElement::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    // Unlike entering, leaving does not ask whether the game is active, so a hover begun during
    // play still ends after the game has finished.
    if (!IsHighlighted())
        SetColor(kNormal);
    m_hovered = false;
}

void CSnowdomeElement::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    std::shared_ptr<CSnowdomeMinigame> game = GetMinigame();
    if (!game || !game->IsActive())
        return;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    // A disabled cursor blocks the click, but having no engine or no cursor does not.
    if (cursor && !cursor->GetCurrentState().enabled)
        return;
    if (kind != SDF::kLeftClick && kind != SDF::kTouchTap)
        return;
    std::shared_ptr<CSnowdomeElement> self = SceneCast<CSnowdomeElement>(GetSelfObject());
    // A candidate exists only beside a selection, so clicking it completes the exchange; clicking
    // the selected element takes the selection back, and clicking an unmarked one moves the
    // selection there.
    if (m_candidate)
        game->SwitchWithSelected(self);
    else if (m_selected)
        game->Deselect();
    else
        game->SelectElement(self);
}

// --- the dome --------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<CSnowdomeElement>> CSnowdomeMinigame::GetElements() const {
    std::vector<std::shared_ptr<CSnowdomeElement>> elements;
    for (const auto& weak : m_elements)
        if (std::shared_ptr<CSnowdomeElement> element = weak.lock())
            elements.push_back(element);
    return elements;
}

void CSnowdomeMinigame::CollectObjects() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    SDF::AppendAll(root, m_elements);
    SDF::AppendAll(root, m_textureSets);
    SDF::AppendAll(root, m_pathpoints);
}

std::shared_ptr<CSnowdomeTextureSet> CSnowdomeMinigame::FindTextureSet(const std::string& image,
                                                                       int32_t orientation) const {
    // The first match in list order wins, so when two sets share an image for one orientation, the
    // earlier one is taken for both.
    for (const auto& weak : m_textureSets)
        if (std::shared_ptr<CSnowdomeTextureSet> set = weak.lock(); set && set->TextureFor(orientation) == image)
            return set;
    return nullptr;
}

std::string CSnowdomeMinigame::GetSolutionTexture(int32_t orientation) const {
    // Takes the first set whose solution is this orientation; the name is empty when there is
    // none.
    for (const auto& weak : m_textureSets)
        if (std::shared_ptr<CSnowdomeTextureSet> set = weak.lock(); set && set->m_solutionFor == orientation)
            return set->TextureFor(orientation);
    return {};
}

std::shared_ptr<CPathpoint> CSnowdomeMinigame::FindNearestPathpoint(CHierarchyObject2D& object) const {
    return SDF::Nearest(m_pathpoints, object);
}

std::shared_ptr<CSnowdomeElement> CSnowdomeMinigame::FindNearestElement(CHierarchyObject2D& object) const {
    return SDF::Nearest(m_elements, object);
}

// Goes from the element to its nearest pathpoint, along each link, and back to the element nearest
// to the linked point. The results are appended as found, so an element appears twice, or is its
// own neighbour, when several points lie nearest to it.
void CSnowdomeMinigame::GetNeighbours(CSnowdomeElement& element,
                                      std::vector<std::shared_ptr<CSnowdomeElement>>& out) const {
    std::shared_ptr<CPathpoint> point = FindNearestPathpoint(element);
    if (!point)
        return;
    for (int32_t k = 0; k < point->GetLinkCount(); ++k)
        if (std::shared_ptr<CPathpoint> link = point->GetLink(k))
            if (std::shared_ptr<CSnowdomeElement> near = FindNearestElement(*link))
                out.push_back(near);
}

void CSnowdomeMinigame::SwitchElements(CSnowdomeElement& a, CSnowdomeElement& b, bool check) {
    // Both sets must be found before either texture changes, because the lookup goes by the image
    // now shown.
    std::shared_ptr<CSnowdomeTextureSet> setB = FindTextureSet(b.GetTextureName(), b.m_partType);
    std::shared_ptr<CSnowdomeTextureSet> setA = FindTextureSet(a.GetTextureName(), a.m_partType);
    if (setA && setB) {
        // The elements trade sets, not files: each shows the other's set in its own orientation.
        // If a right part shows set P and a left part set Q, the right part then shows Q's right
        // texture and the left part P's left one. When either set is unknown, neither part
        // changes.
        a.SetTexture(setB->TextureFor(a.m_partType));
        b.SetTexture(setA->TextureFor(b.m_partType));
    }
    if (check)
        CheckSolved();
}

bool CSnowdomeMinigame::IsEveryElementCorrect() const {
    // Expired entries are passed over, so the answer is also true when no live element is left.
    for (const auto& weak : m_elements)
        if (std::shared_ptr<CSnowdomeElement> element = weak.lock(); element && !element->IsCorrect())
            return false;
    return true;
}

void CSnowdomeMinigame::CheckSolved() {
    if (IsEveryElementCorrect())
        Finish();
}

void CSnowdomeMinigame::Shuffle() {
    // A dome without elements has nothing to draw from.
    if (m_elements.empty())
        return;
    // Exchanges can undo one another, so a mix may land on the solved board.
    // Each further round is one exchange longer, so that exchanges undone
    // in pairs (two faces and one link) cannot bring it back every time. A
    // dome whose links join only faces of one orientation never mixes.
    ShuffleWhileSolved([&](int round) { Exchange(round == 0 ? kShuffleSteps : kShuffleSteps + 1); },
                       [&] { return IsEveryElementCorrect(); });
}

void CSnowdomeMinigame::Exchange(int steps) {
    std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
    for (int step = 0; step < steps; ++step) {
        // The unit random number is scaled to an index: 0.5 with 12 elements gives 6. Should the
        // product reach 12, the clamp on the next line takes 11. The clamp needs a list that is
        // not empty, which Shuffle makes sure of.
        const size_t i = static_cast<size_t>(OrvexRandUnit() * static_cast<float>(m_elements.size()));
        std::shared_ptr<CSnowdomeElement> element = m_elements[std::min(i, m_elements.size() - 1)].lock();
        if (!element)
            continue;
        // GetNeighbours only appends, so the list is emptied for each step.
        neighbours.clear();
        GetNeighbours(*element, neighbours);
        // A step whose element is gone or has no neighbours is still used up, so a round may make
        // fewer exchanges than asked for.
        if (neighbours.empty())
            continue;
        const size_t j = static_cast<size_t>(OrvexRandUnit() * static_cast<float>(neighbours.size()));
        // The check is off, since a mix that passes through the solved arrangement must not finish
        // the game.
        SwitchElements(*element, *neighbours[std::min(j, neighbours.size() - 1)], false);
    }
}

void CSnowdomeMinigame::ClearAround(const std::shared_ptr<CSnowdomeElement>& element) {
    if (!element)
        return;
    std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
    // The neighbours are worked out anew rather than remembered, so the marks set by SelectElement
    // are all found again only while positions and links stay as they were then.
    GetNeighbours(*element, neighbours);
    for (const auto& neighbour : neighbours)
        neighbour->ClearHighlight();
    element->ClearHighlight();
}

void CSnowdomeMinigame::SelectElement(const std::shared_ptr<CSnowdomeElement>& element) {
    // The old marks go before the new ones are set; in the other order, a neighbour shared by both
    // elements would lose its candidate mark.
    ClearAround(m_selected.lock());
    if (!element)
        return;
    std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
    GetNeighbours(*element, neighbours);
    for (const auto& neighbour : neighbours)
        neighbour->MarkCandidate();
    m_selected = element;
    // Marked after the candidates, so an element that turned up among its own neighbours still
    // ends as the selected one.
    element->MarkSelected();
}

void CSnowdomeMinigame::SwitchWithSelected(const std::shared_ptr<CSnowdomeElement>& element) {
    if (std::shared_ptr<CSnowdomeElement> selected = m_selected.lock()) {
        // Every highlight around the selection is cleared before the exchange, while the selected
        // element is still known.
        ClearAround(selected);
        if (element)
            SwitchElements(*selected, *element, true);
        m_selected.reset();
    }
    PlaySoundByName(m_switchSound);
    CheckSolved();
}

void CSnowdomeMinigame::Deselect() {
    // Without a live selection the lock gives null and ClearAround does nothing.
    ClearAround(m_selected.lock());
    m_selected.reset();
}

void CSnowdomeMinigame::SetUpGame() {
    CBaseMinigame::SetUpGame();
    // The lists are emptied because CollectObjects appends; setting up a second time would
    // otherwise enter every object twice and skew the random draws.
    m_elements.clear();
    m_textureSets.clear();
    m_pathpoints.clear();
    m_selected.reset();
    CollectObjects();
    // Mixing needs the lists just collected, and happens on the first initialization only, so a
    // later setup leaves the arrangement as it stands.
    if (IsFirstTimeInitialized())
        Shuffle();
}

void CSnowdomeMinigame::Solve() {
    for (const auto& weak : m_elements)
        if (std::shared_ptr<CSnowdomeElement> element = weak.lock())
            element->ShowSolution();
    // Finishes directly, without asking whether every element is now correct.
    Finish();
}

void CSnowdomeMinigame::DetachFromHierarchy() {
    // All references into the hierarchy are dropped before the base class detaches; SetUpGame
    // collects them afresh.
    m_elements.clear();
    m_textureSets.clear();
    m_pathpoints.clear();
    m_selected.reset();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
