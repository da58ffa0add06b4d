// Widget components: scene objects placed as children of a widget to add
// an authoring feature to it (the widget's editor list "WidgetComponents"
// shows them). The base has no behaviour of its own.
//
// CWidgetHitmapComponent turns an image into the widget's hit map when its
// one-shot switch "Generate hitmap" is set (in the editor): it decodes the
// base image ("Hitmap generation base", else the owner's "Texture Name" or
// "Texture"; PNG or DDS, named with an upper-case extension), builds the
// 1-bit mask of the image's alpha with the step of "Generation quality"
// (0: one mask pixel per 2 x 2 block, otherwise per pixel), writes it beside
// the image as the name with "_hitmap.bmp" in place of the extension and
// stores that name in the owner's "Hitmap file". Any failure ends the
// generation silently; the switch reads false again afterwards in every
// case. At run time the component does nothing.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CWidget;

// How a generated hit map is named from its base image's name.
enum class EHitmapNameCase {
    // The name as given, which must end in ".PNG" or ".DDS" in upper case.
    AsGiven,
    // The name tested upper-cased (any case of the extension), the result
    // all lower case.
    Lower,
};

// Writes the 1-bit mask of the base image (PNG or DDS, told by the name;
// "Generation quality" 0: one mask pixel per 2 x 2 block, otherwise per
// pixel) beside it, or over the file of the same name where one is mapped,
// named as the base with "_hitmap.bmp" for its extension. The written name;
// empty (nothing written) when the name is neither kind, the file does not
// open or decode, or the mask cannot be written.
std::string GenerateHitmapBeside(const std::string& base, int32_t quality, EHitmapNameCase nameCase);

class CWidgetComponent : public CHierarchyObject {
    ORVEX_CLASS(CWidgetComponent, CHierarchyObject)
public:
    // The widget the component serves: its parent when that is a widget,
    // else its grandparent when that is one; empty otherwise.
    std::shared_ptr<CWidget> GetOwnerWidget() const;
};

class CWidgetHitmapComponent : public CWidgetComponent {
    ORVEX_CLASS(CWidgetHitmapComponent, CWidgetComponent)
public:
    // Source pixels per mask pixel along each axis for a quality.
    static int32_t StepForQuality(int32_t quality) { return quality == 0 ? 2 : 1; }

    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // Runs the generation (the switch is cleared first); true when a hit map
    // was written and the owner's "Hitmap file" set.
    bool GenerateHitmap();

    bool GetGenerate() const { return m_generate; }
    int32_t GetQuality() const { return m_quality; }
    const std::string& GetGenerationBase() const { return m_generationBase; }

private:
    // The base image's name: "Hitmap generation base", else the owner's
    // image property; empty when there is none.
    std::string BaseName(const std::shared_ptr<CWidget>& owner) const;

    bool m_generate = false;
    int32_t m_quality = 0;
    std::string m_generationBase;
};

} // namespace Orvex
