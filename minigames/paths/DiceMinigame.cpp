/*
 * Turns dice by clicks, checks linked pairs against a wanted sum and ends the puzzle once the
 * pairs fit. SetUpGame has to run first, because it fills the weak lists that Update, Finish and
 * Solve walk; while there are no links, Update returns early. A click changes just the die's own
 * m_value and image. The links read that value when Update next evaluates them, so a die needs no
 * knowledge of the links that use it.
 */
#include "minigames/paths/DiceMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/LinkTotal.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace DiceMinigameFile {
namespace {

// Every object of the class in the object's whole hierarchy, in hierarchy
// order, as weak references.
template <class T>
std::vector<std::weak_ptr<T>> CollectInHierarchy(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    std::vector<std::shared_ptr<T>> found;
    CollectSubtreeOfClass<T>(hierarchy ? hierarchy->GetRoot() : nullptr, found);
    // Weak references keep these lists from holding a removed object alive, so users lock an entry
    // before touching it.
    return std::vector<std::weak_ptr<T>>(found.begin(), found.end());
}

} // namespace
} // namespace DiceMinigameFile

namespace DMF = DiceMinigameFile;

ORVEX_REGISTER_CLASS(CDiceObject, 0) {
    using C = CDiceObject;
    b.Field("Dice Textures", &C::m_textures)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter)
        .Desc("Name of the image files to be used as a textures for dice sides.");
    b.Field("Dice value", &C::m_value);
    b.Field("Dice value to show on skip", &C::m_valueOnSkip);
    b.Field("Locked dice", &C::m_locked);
}

ORVEX_REGISTER_CLASS(CDiceLink, 0) {
    using C = CDiceLink;
    b.Field("Good Texture", &C::m_goodTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter)
        .Desc("Name of the image file to be used as a texture when two dices give correct sum");
    b.Field("Bad Texture", &C::m_badTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter)
        .Desc("Name of the image file to be used as a texture when two dices do not give correct sum");
    b.Field("First dice", &C::m_firstDice);
    b.Field("Second dice", &C::m_secondDice);
    b.Field("Dice sum", &C::m_diceSum);
}

ORVEX_REGISTER_CLASS(CDiceMinigame, 0) {}

// --- dice ------------------------------------------------------------------------------------------

void CDiceObject::ShowFace() {
    // The value is unsigned, so this one comparison covers the whole range. With an empty list
    // even 0 fails it and no texture is set.
    if (m_value < m_textures.size())
        SetTexture(m_textures[m_value]);
}

void CDiceObject::OnLoaded() {
    CPanel::OnLoaded();
    ShowFace();
}

void CDiceObject::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    // With six images the values 0 to 5 stand, while 6 goes back to 0. This matters when the
    // texture list has just been shortened.
    if (m_value != 0 && m_value >= m_textures.size())
        m_value = 0;
    if (m_valueOnSkip != 0 && m_valueOnSkip >= m_textures.size())
        m_valueOnSkip = 0;
    ShowFace();
}

void CDiceObject::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    // The base class has already handled the click here, so a locked die still gets that part and
    // merely does not turn.
    if ((kind != CLICK_LEFT && kind != CLICK_TOUCH) || m_locked)
        return;
    // The value is raised before it is compared: with six images 4 becomes 5, while 5 becomes 6
    // and then 0.
    if (++m_value >= m_textures.size())
        m_value = 0;
    ShowFace();
}

// --- links -----------------------------------------------------------------------------------------

bool CDiceLink::Evaluate() {
    const reference_ptr<CDiceObject>* pair[] = {&m_firstDice, &m_secondDice};
    const SLinkTotal total = TotalLink(
        pair,
        [](const reference_ptr<CDiceObject>* entry) {
            std::shared_ptr<CDiceObject> die = entry->lock();
            // Face 0 counts as a real value of zero; Absent is kept for a reference that does not
            // resolve. Faces 0 and 4 can therefore meet a sum of 4.
            return die ? SLinkValue::Of(die->m_value) : SLinkValue::Absent();
        },
        true);
    if (total.incomplete)
        return false;
    const bool good = total.Meets(m_diceSum);
    SetTexture(good ? m_goodTexture : m_badTexture);
    return good;
}

void CDiceLink::OnLoaded() {
    CPanel::OnLoaded();
    Evaluate();
}

// --- the mini-game ------------------------------------------------------------------------------------

void CDiceMinigame::SetUpGame() {
    m_links = DMF::CollectInHierarchy<CDiceLink>(*this);
    m_dice = DMF::CollectInHierarchy<CDiceObject>(*this);
}

void CDiceMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Without the test for empty links, allGood would stay true and a game with no links would
    // finish on its first active frame.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive() || m_links.empty())
        return;
    bool allGood = true;
    for (const std::weak_ptr<CDiceLink>& entry : m_links) {
        // Evaluate stands left of && so that it also runs after a bad link was found; the other
        // way round, later links would keep an outdated image.
        if (std::shared_ptr<CDiceLink> link = entry.lock())
            allGood = link->Evaluate() && allGood;
    }
    if (allGood)
        Finish();
}

void CDiceMinigame::Finish() {
    for (const std::weak_ptr<CDiceObject>& entry : m_dice)
        if (std::shared_ptr<CDiceObject> die = entry.lock())
            die->SetNoInput(true);
    CBaseMinigame::Finish();
}

void CDiceMinigame::Solve() {
    // All dice get their values before the first link is evaluated, so no link is left showing a
    // sum of old and new faces. Finish then follows whatever the links return.
    for (const std::weak_ptr<CDiceObject>& entry : m_dice)
        if (std::shared_ptr<CDiceObject> die = entry.lock()) {
            die->m_value = die->m_valueOnSkip;
            die->ShowFace();
        }
    for (const std::weak_ptr<CDiceLink>& entry : m_links)
        if (std::shared_ptr<CDiceLink> link = entry.lock())
            link->Evaluate();
    Finish();
}

void CDiceMinigame::DetachFromHierarchy() {
    m_links.clear();
    m_dice.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
