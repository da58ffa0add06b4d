/*
 * Gives interactive objects their shared default behaviour and passes requests on to whichever
 * services are current. Hints, item use, hover text and cursors each go through an instance looked
 * up at the moment of the call, so nothing here caches a service, and a missing one turns the
 * request into a no-op. Clicks hide comments, run the object's own reaction and then reach the
 * base widget's click handling.
 */
#include "game/objects/GameObject.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/IInventory.h"
#include "game/objects/IComment.h"
#include "game/objects/IHUD.h"
#include "core/engine/ILorq.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace GameObjectFile {
namespace {

// The text getters return references, so the empty string must outlive each call; a function-level
// static does, where a local or temporary would dangle.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

} // namespace
} // namespace GameObjectFile

ORVEX_REGISTER_CLASS(CGameObject, 0) {
    b.Flag("No glimmering", &CGameObject::m_customWord, CGameObject::kNoGlimmeringBit);
}

CGameObject::CGameObject() = default;

CGameObject::~CGameObject() = default;

const std::string& CGameObject::GetHintText() const { return GameObjectFile::EmptyText(); }

const std::string& CGameObject::GetSwitcherHintText() const { return GameObjectFile::EmptyText(); }

const std::string& CGameObject::GetExtraHintText() const { return GameObjectFile::EmptyText(); }

void CGameObject::CancelHint() {
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
}

void CGameObject::Use(const std::shared_ptr<CHierarchyObject>& item) {
    if (!item) {
        OnMouseClick(CLICK_LEFT, vec2{});
        return;
    }
    if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance())
        inventory->UseItemOnObject(item, GetSelfObject());
}

void CGameObject::ClickWithReaction(int32_t kind, const vec2& position) {
    if (kind == CLICK_LEFT || kind == CLICK_TOUCH) {
        // Comments are hidden before the reaction runs, so a comment that HandleClick shows is not
        // closed by the same click.
        IComment::HideAll();
        HandleClick();
    }
    // The qualified call skips virtual dispatch, so an OnMouseClick override can call this method
    // without recursing.
    CLogicObject::OnMouseClick(kind, position);
}

bool CGameObject::IsHierarchyEdited() const {
    // A read of the hierarchy's flag: no handle is taken.
    IHierarchy* hierarchy = GetHierarchyInPlace();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CGameObject::ShowContextText(const std::string& text, bool shown) {
    // An empty text skips the HUD even when hiding, so hover text already on screen stays; pass
    // the text that was shown to hide it.
    std::shared_ptr<IHUD> hud = text.empty() ? nullptr : IHUD::GetInstance();
    if (!hud)
        return;
    if (shown)
        hud->ShowHoverText(text, color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
    else
        hud->HideHoverText();
}

void CGameObject::SetCursorOnLayer(int32_t layer, const std::string& name) {
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(layer, name);
}

bool CGameObject::ReportContextFont(const std::string& property, int contentType, std::vector<std::string>& fonts) {
    if (property != "Cursor Context")
        return false;
    fonts.push_back("CursorContext" + GetEditionSuffix(contentType));
    return true;
}

void CGameObject::AddContextFontText(std::vector<std::pair<std::string, std::string>>& texts, const std::string& text) {
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    std::vector<std::string> fonts;
    // If the HUD appends several fonts, the last one is paired with the text.
    if (hud && hud->CollectLabelFont(fonts) && !fonts.empty())
        texts.emplace_back(fonts.back(), text);
}

void CGameObject::SetGlimmering(bool glimmering) {
    // Only the top bit changes: with true, 0x80000005 becomes 0x00000005, and the other flags
    // stay.
    m_customWord = glimmering ? (m_customWord & ~kNoGlimmeringBit) : (m_customWord | kNoGlimmeringBit);
}

} // namespace Orvex
