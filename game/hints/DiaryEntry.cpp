/*
 * Makes the two labels that present one objective, then styles, stacks, moves and stores them
 * through references that may stop resolving at any time. The constructor creates the labels under
 * the generator, AttachToArea moves them under a page area, and SetPosition stacks them. Geometry
 * and visibility go through ResolveLabels and styles check their own label, so a missing label
 * turns such a call into a no-op. Read and Write depend on the same slot order, and
 * RemapReferences completes what Read loads.
 */
#include "game/hints/DiaryEntry.h"

#include "core/files/Streams.h"
#include "core/rtti/Guid.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPageGenerator.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"

#include <cstring>

namespace Orvex {

namespace DiaryEntryFile {
namespace {

constexpr const char* kTitlePrefix = "title_";
constexpr const char* kDescriptionPrefix = "desc_";
constexpr const char* kStatePrefix = "state_";

// Empty when there is no parent or when the created child is not a T, so callers can store the
// result unchecked.
template <class T>
std::shared_ptr<T> MakeChild(const std::shared_ptr<CHierarchyObject>& parent, const std::string& name,
                             const char* className) {
    return parent ? RttiCast<T>(parent->CreateChild(name, className)) : nullptr;
}

} // namespace
} // namespace DiaryEntryFile

CObjective::CObjective() = default;

CObjective::CObjective(const std::shared_ptr<CDiaryObjective>& objective,
                       const std::shared_ptr<CDiaryPageGenerator>& generator, bool withStateImage) {
    namespace F = DiaryEntryFile;
    m_objective = objective;
    m_generator = generator;
    // The objective is already stored at this point, so RefersTo works even for an entry without a
    // generator, while the label calls do nothing.
    if (!generator)
        return;
    // Without an objective the name is empty and the labels are called just "title_" and "desc_".
    const std::string name = objective ? objective->GetName() : std::string();
    std::shared_ptr<CLabel> title = F::MakeChild<CLabel>(generator, F::kTitlePrefix + name, "CLabel");
    std::shared_ptr<CLabel> description = F::MakeChild<CLabel>(generator, F::kDescriptionPrefix + name, "CLabel");
    m_titleLabel = title;
    m_descriptionLabel = description;
    if (withStateImage && title)
        m_stateImage = F::MakeChild<CPanel>(title, F::kStatePrefix + name, "CPanel");
}

CObjective::~CObjective() = default;

// --- persisted form ----------------------------------------------------------------------------------

std::shared_ptr<CObjective> CObjective::Read(IStreamReader& stream) {
    uint8_t bytes[kPersistedSize];
    // A short read gives up the whole entry, so no half-filled record gets out.
    if (stream.Read(bytes, kPersistedSize) != static_cast<int32_t>(kPersistedSize))
        return nullptr;
    auto entry = std::make_shared<CObjective>();
    // The order is the file format and must match the array in Write. Slot i starts at byte i *
    // 16, so the state image, slot 4, takes bytes 64 to 79.
    base_reference_ptr* slots[] = {&entry->m_titleLabel, &entry->m_descriptionLabel, &entry->m_objective,
                                   &entry->m_generator, &entry->m_stateImage};
    for (size_t i = 0; i < std::size(slots); ++i)
        slots[i]->SetGuid(LoadSystemGuidAt(bytes + i * kSystemGuidBytes));
    return entry;
}

int32_t CObjective::Write(IStreamWriter& stream) const {
    // The state image as the live panel's identifier: one deleted since is
    // written as none.
    std::shared_ptr<CPanel> image = GetStateImage();
    // The first four identifiers are written as stored, whether or not their objects resolve at
    // the moment; only the state image has to be alive.
    const LORQ_GUID ids[] = {m_titleLabel.GetGuid(), m_descriptionLabel.GetGuid(), m_objective.GetGuid(),
                             m_generator.GetGuid(), image ? image->GetId() : GetNullObjectId()};
    int32_t written = 0;
    for (const LORQ_GUID& id : ids)
        written += WriteSystemGuid(stream, id);
    return written;
}

void CObjective::RemapReferences(const GuidRemap& remap, uint32_t tag) {
    base_reference_ptr* slots[] = {&m_titleLabel, &m_descriptionLabel, &m_objective, &m_generator, &m_stateImage};
    for (base_reference_ptr* slot : slots) {
        // Null slots are skipped so that an absent reference, such as an unused state image, does
        // not receive a tag.
        if (slot->IsNull())
            continue;
        // The tag goes on before the mapping, because Read leaves it at 0 and Remap should see the
        // complete identifier.
        slot->SetTag(tag);
        slot->Remap(remap);
    }
}

// --- queries -----------------------------------------------------------------------------------------

bool CObjective::RefersTo(const std::shared_ptr<CDiaryObjective>& objective) const {
    std::shared_ptr<CDiaryObjective> own = GetObjective();
    // Two entries without a resolved objective do not match each other: a missing objective on
    // either side gives false.
    return own && objective && own->GetId() == objective->GetId();
}

std::string CObjective::GetTitleText() const {
    std::shared_ptr<CLabel> title = GetTitleLabel();
    return title ? title->GetCaption() : std::string();
}

std::shared_ptr<CLabel> CObjective::GetTitleLabel() const { return m_titleLabel.lock(); }

std::shared_ptr<CLabel> CObjective::GetDescriptionLabel() const { return m_descriptionLabel.lock(); }

std::shared_ptr<CPanel> CObjective::GetStateImage() const { return m_stateImage.lock(); }

std::shared_ptr<CDiaryObjective> CObjective::GetObjective() const { return m_objective.lock(); }

std::shared_ptr<CDiaryPageGenerator> CObjective::GetGenerator() const { return m_generator.lock(); }

// Both outputs are written even when the answer is false, and one of them may then be set; callers
// must go by the result.
bool CObjective::ResolveLabels(std::shared_ptr<CLabel>& title, std::shared_ptr<CLabel>& description) const {
    title = GetTitleLabel();
    description = GetDescriptionLabel();
    return title && description;
}

// --- styles ------------------------------------------------------------------------------------------

void CObjective::ApplyStyle(const std::shared_ptr<CLabel>& label, const std::shared_ptr<CBaseLabel>& style,
                            const std::string* text) {
    if (!label || !style)
        return;
    label->SetFontName(style->GetFontName());
    // Without text the caption stays as it is, while font and colour still follow the style.
    if (text)
        label->SetCaption(*text);
    label->SetColor(style->GetColor());
}

void CObjective::ApplyTitleStyle(const std::shared_ptr<CBaseLabel>& style) {
    // This local pointer keeps the objective alive while ApplyStyle reads the title through a raw
    // pointer.
    std::shared_ptr<CDiaryObjective> objective = GetObjective();
    ApplyStyle(GetTitleLabel(), style, objective ? &objective->GetTitle() : nullptr);
}

void CObjective::ApplyDescriptionStyle(const std::shared_ptr<CBaseLabel>& style) {
    std::shared_ptr<CDiaryObjective> objective = GetObjective();
    ApplyStyle(GetDescriptionLabel(), style, objective ? &objective->GetDescription() : nullptr);
}

// --- geometry ----------------------------------------------------------------------------------------

template <class F>
void CObjective::ForBothLabels(F f) {
    std::shared_ptr<CLabel> title, description;
    if (!ResolveLabels(title, description))
        return;
    f(*title);
    f(*description);
}

void CObjective::SetWidth(float width) {
    ForBothLabels([width](CLabel& label) { label.SetWidth(width); });
}

float CObjective::GetHeight() const {
    std::shared_ptr<CLabel> title, description;
    // Both or nothing: a lone title counts as height 0, in line with SetPosition, which would not
    // place it either.
    if (!ResolveLabels(title, description))
        return 0.0f;
    return title->GetHeight() + description->GetHeight();
}

void CObjective::SetPosition(const vec2& position) {
    std::shared_ptr<CLabel> title, description;
    if (!ResolveLabels(title, description))
        return;
    title->SetPosition(position);
    // With the point at y 100 and a title 24 high, the description lands at y 124. The offset is
    // worked out only here, so SetPosition must run again after a new width, font or text changes
    // the title's height.
    description->SetPosition(vec2{position.x, position.y + title->GetHeight()});
}

// If the area or either label is missing, nothing changes, not even the area's pivot. No position
// is set here; stacking the pair is left to SetPosition.
void CObjective::AttachToArea(const std::shared_ptr<CDiaryPageGenerationArea>& area) {
    std::shared_ptr<CLabel> title, description;
    if (!area || !ResolveLabels(title, description))
        return;
    area->SetPivot(vec2{});
    title->MoveToParent(area, false);
    description->MoveToParent(area, false);
    // The width comes from the area as it is now; a later resize of the area needs another
    // SetWidth.
    SetWidth(area->GetWidth());
}

void CObjective::SetVisible(bool visible) {
    ForBothLabels([visible](CLabel& label) { label.SetVisible(visible); });
}

void CObjective::Show() { SetVisible(true); }

void CObjective::Hide() { SetVisible(false); }

} // namespace Orvex
