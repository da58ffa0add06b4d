/*
 * Builds a hit map file from an image and connects that work to widget components. A change of the
 * "Generate hitmap" property reaches OnPropertyChanged, which runs GenerateHitmap; that picks a
 * base name, hands it to GenerateHitmapBeside and stores the returned name in the owner widget.
 * GenerateHitmapBeside needs only the engine's file system and no component, and an empty string
 * is its one sign of failure.
 */
#include "gui/widgets/WidgetComponent.h"

#include "core/engine/ILorq.h"
#include "core/engine/PropertyLookup.h"
#include "core/engine/TextRoutines.h"
#include "core/files/IFileSystem.h"
#include "core/files/ImageData.h"
#include "core/files/Streams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "gui/widgets/Widget.h"
#include "gui/widgets/WidgetFiles.h"
#include "scene/scenarios/IHitMapCache.h"

namespace Orvex {

namespace WidgetComponentCpp {
namespace {

// The field flag of enumerated integer properties (a drop-down).
constexpr uint32_t kEnumFieldFlag = 64;

// A file name of the kind, with the extension in upper case: characters
// other than \ / : * ? " < > | before ".PNG" or ".DDS".
constexpr const char* kPngFilePattern = R"([^\\/:*?"<>|]+[.]PNG)";
constexpr const char* kDdsFilePattern = R"([^\\/:*?"<>|]+[.]DDS)";
constexpr const char* kPngExtension = "[.]PNG";
constexpr const char* kDdsExtension = "[.]DDS";
constexpr const char* kHitmapSuffix = "_hitmap.bmp";

// Whether the pattern matches anywhere in the text (case-sensitive).
bool Contains(ILorq& root, const char* pattern, const std::string& text) {
    return !root.FindAllMatches(pattern, text).empty();
}

} // namespace
} // namespace WidgetComponentCpp

std::string GenerateHitmapBeside(const std::string& base, int32_t quality, EHitmapNameCase nameCase) {
    using namespace WidgetComponentCpp;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    if (!files || base.empty())
        return std::string();
    // The case mode affects the name tests and the output name; the image itself is opened below
    // under the name as given.
    const bool lower = nameCase == EHitmapNameCase::Lower;
    std::string tested = base;
    if (lower)
        ToUpperAscii(tested);
    // PNG is tested first and the patterns may match anywhere, so a name that fits both is decoded
    // as PNG.
    const bool png = Contains(*root, kPngFilePattern, tested);
    if (!png && !Contains(*root, kDdsFilePattern, tested))
        return std::string();
    std::shared_ptr<IStreamReader> stream = files->OpenRead(base, false);
    if (!stream)
        return std::string();
    std::shared_ptr<SImageData> image = png ? SImageData::LoadPNG(stream) : SImageData::LoadDDS(stream);
    if (!image) {
        LogWarning("Hit map generation: cannot decode %s", base.c_str());
        return std::string();
    }
    std::shared_ptr<IHitMapMask> mask = BuildHitMapMask(*image, CWidgetHitmapComponent::StepForQuality(quality));
    if (!mask)
        return std::string();

    // With Lower, "ui/Door.png" is tested as "UI/DOOR.PNG", becomes "UI/DOOR_hitmap.bmp" here and
    // ends as "ui/door_hitmap.bmp". With AsGiven, "Door.PNG" gives "Door_hitmap.bmp".
    std::string output = root->ReplacePattern(png ? kPngExtension : kDdsExtension, tested, kHitmapSuffix);
    if (lower)
        ToLowerAscii(output);
    // A hit map that already exists keeps its place, even when that is not the base image's
    // folder. If neither path has a folder part, the folder is empty and OpenWriterIn returns no
    // writer.
    const std::string folder = WidgetFiles::FolderOf(
        files->FileExists(output) ? files->GetFilePath(output) : WidgetFiles::PhysicalPathOf(*files, base));
    std::shared_ptr<IStreamWriter> writer = WidgetFiles::OpenWriterIn(*files, output, folder);
    if (!writer || !mask->WriteBmp(*writer)) {
        LogWarning("Hit map generation: cannot write %s", output.c_str());
        return std::string();
    }
    return output;
}

ORVEX_REGISTER_CLASS(CWidgetComponent, 0) {}

ORVEX_REGISTER_CLASS(CWidgetHitmapComponent, 0) {
    using C = CWidgetHitmapComponent;
    // OnPropertyChanged and GenerateHitmap find this property by its exact text, so a new name
    // here must be changed there too.
    b.Field("Generate hitmap", &C::m_generate).Desc("When this flag is selected, a hitmap will be generated.");
    b.Field("Generation quality", &C::m_quality)
        .Flags(WidgetComponentCpp::kEnumFieldFlag)
        .Desc("Select the desired hitmap generation quality from the drop-down list.");
    b.Field("Hitmap generation base", &C::m_generationBase)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("")
        .Desc("An image file name to use as a base for hitmap generation.");
}

std::shared_ptr<CWidget> CWidgetComponent::GetOwnerWidget() const {
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (!parent)
        return nullptr;
    if (auto widget = std::dynamic_pointer_cast<CWidget>(parent))
        return widget;
    // A parent without a parent of its own needs no test: casting an empty pointer gives an empty
    // pointer.
    return std::dynamic_pointer_cast<CWidget>(parent->GetParent());
}

void CWidgetHitmapComponent::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidgetComponent::OnPropertyChanged(property);
    // Testing m_generate means that only switching on starts the work; the reset to false in
    // GenerateHitmap cannot start it again.
    if (property && property->GetName() == "Generate hitmap" && m_generate)
        GenerateHitmap();
}

std::string CWidgetHitmapComponent::BaseName(const std::shared_ptr<CWidget>& owner) const {
    std::string name = m_generationBase;
    // The order sets the priority: the component's own base wins, then "Texture Name", and
    // "Texture" is read only while the name is still empty.
    for (const char* source : {"Texture Name", "Texture"}) {
        if (!name.empty() || !owner)
            break;
        if (std::shared_ptr<IProperty> property = FindPropertyByName(*owner, source))
            property->GetString(name);
    }
    return name;
}

bool CWidgetHitmapComponent::GenerateHitmap() {
    using namespace WidgetComponentCpp;
    // A one-shot switch: it reads false again whatever happens below.
    if (std::shared_ptr<IProperty> self = FindProperty("Generate hitmap", std::string()))
        self->SetBool(false);
    // Set directly as well, so the field is cleared even when the property lookup finds nothing.
    m_generate = false;

    std::shared_ptr<CWidget> owner = GetOwnerWidget();
    const std::string output = GenerateHitmapBeside(BaseName(owner), m_quality, EHitmapNameCase::AsGiven);
    if (output.empty())
        return false;
    // A component with its own generation base can get this far without an owner: the file is
    // written, but there is no widget to store its name in.
    if (!owner)
        return false;
    if (std::shared_ptr<IProperty> hitmapFile = FindPropertyByName(*owner, "Hitmap file"))
        hitmapFile->SetString(output);
    return true;
}

} // namespace Orvex
