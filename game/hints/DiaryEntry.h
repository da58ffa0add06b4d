// CObjective: the diary entry of one added objective, a plain record shared
// by the page generator's entry list and the column of the generated page
// that shows it (DiaryPageGenerator.h). It refers to five scene objects:
// the title and description labels made for it under the generator
// ("title_" and "desc_" followed by the objective's name), the objective,
// the generator, and an optional state image ("state_" and the name, a panel
// under the title label, so it moves and hides with it). The labels and the
// image belong to the hierarchy; dropping the record deletes nothing.
//
// Everything that touches the labels acts only while both resolve (the
// height is 0 otherwise). The description sits directly below the title.
//
// Persisted form (80 bytes): the five identifiers in that order, each as its
// 16-byte system GUID (the tag word is not written and reads back as 0). The
// state image is written as the live panel's identifier, or sixteen zero
// bytes when it is gone.
#pragma once

#include "core/rtti/Reference.h"
#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CBaseLabel;
class CDiaryObjective;
class CDiaryPageGenerationArea;
class CDiaryPageGenerator;
class CLabel;
class CPanel;
class GuidRemap;
class IStreamReader;
class IStreamWriter;

class CObjective {
public:
    static constexpr uint32_t kPersistedSize = 80;

    // A record that refers to nothing.
    CObjective();
    // The entry of the objective in the generator: with the generator
    // resolved, its labels (and, when asked, the state image) are made.
    CObjective(const std::shared_ptr<CDiaryObjective>& objective, const std::shared_ptr<CDiaryPageGenerator>& generator,
               bool withStateImage);
    ~CObjective();

    // An entry from its persisted form; empty when fewer than 80 bytes are
    // left. The references resolve on first use.
    static std::shared_ptr<CObjective> Read(IStreamReader& stream);
    // Writes the persisted form; answers the bytes written (80).
    int32_t Write(IStreamWriter& stream) const;
    // Stamps the hierarchy's tag on the five identifiers and maps them
    // through a load's table, as stored references are when read.
    void RemapReferences(const GuidRemap& remap, uint32_t tag);

    // Whether the entry's objective resolves and is that objective (by its
    // whole identifier).
    bool RefersTo(const std::shared_ptr<CDiaryObjective>& objective) const;

    // Font, text key ("Title" or "Description" of the objective) and colour
    // of one label from the style; nothing unless the label and the style
    // resolve.
    void ApplyTitleStyle(const std::shared_ptr<CBaseLabel>& style);
    void ApplyDescriptionStyle(const std::shared_ptr<CBaseLabel>& style);

    // --- geometry of the pair of labels ------------------------------------------------------
    void SetWidth(float width);
    // Title height plus description height, after laying their texts out.
    float GetHeight() const;
    // The title at the point, the description right below it.
    void SetPosition(const vec2& position);
    // Both labels move under the area (whose pivot becomes its top-left
    // corner) and take its width.
    void AttachToArea(const std::shared_ptr<CDiaryPageGenerationArea>& area);
    void Show();
    void Hide();

    // The title label's stored text (a text key); empty without the label.
    std::string GetTitleText() const;

    std::shared_ptr<CLabel> GetTitleLabel() const;
    std::shared_ptr<CLabel> GetDescriptionLabel() const;
    std::shared_ptr<CPanel> GetStateImage() const;
    std::shared_ptr<CDiaryObjective> GetObjective() const;
    std::shared_ptr<CDiaryPageGenerator> GetGenerator() const;

private:
    // Both labels, or false when either does not resolve.
    bool ResolveLabels(std::shared_ptr<CLabel>& title, std::shared_ptr<CLabel>& description) const;
    // Runs f on each label when both resolve.
    template <class F>
    void ForBothLabels(F f);
    void SetVisible(bool visible);
    static void ApplyStyle(const std::shared_ptr<CLabel>& label, const std::shared_ptr<CBaseLabel>& style,
                           const std::string* text);

    reference_ptr<CLabel> m_titleLabel;
    reference_ptr<CLabel> m_descriptionLabel;
    reference_ptr<CDiaryObjective> m_objective;
    reference_ptr<CDiaryPageGenerator> m_generator;
    reference_ptr<CPanel> m_stateImage;
};

} // namespace Orvex
