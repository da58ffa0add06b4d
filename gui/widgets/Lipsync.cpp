/*
 * Plays a mouth animation by turning a running time into a phoneme code and the code into an
 * image. Play loads a timeline and resets the clock; Update then moves the clock, by frame step or
 * voice position, looks up the code and hands it to ShowPhoneme, until EndText returns the widget
 * to rest. Times are whole milliseconds. The shapes belong to the character and outlive a text,
 * while the timeline is replaced by each load. Visibility is decided in one place,
 * RefreshImageVisibility, which has to run whenever the playing state changes.
 */
#include "gui/widgets/Lipsync.h"

#include "audio/ISoundInstance.h"
#include "core/engine/ILorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/WidgetFiles.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace Orvex {

namespace LipsyncCpp {
namespace {

// The field flag of enumerated integer properties (a drop-down).
constexpr uint32_t kEnumFieldFlag = 64;

std::shared_ptr<IFileSystem> FileSystem() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetFileSystem() : nullptr;
}

// Sizes the buffer by the bytes left, then cuts it to what was really read; a read result of 0 or
// less gives an empty text.
std::string ReadWholeText(IStreamReader& stream) {
    std::string text(BytesLeft(stream), '\0');
    const int32_t read = text.empty() ? 0 : stream.Read(text.data(), uint32_t(text.size()));
    text.resize(size_t(read > 0 ? read : 0));
    return text;
}

} // namespace
} // namespace LipsyncCpp

ORVEX_REGISTER_CLASS(CLipsync, 0) {
    using C = CLipsync;
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(LipsyncCpp::kEnumFieldFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Auto Hide If Inactive", &C::m_autoHide);
    b.Field("Character File", &C::m_characterFile).Flags(FIELDFLAG_FILE_NAME);
}

CLipsync::CLipsync() = default;

CLipsync::~CLipsync() = default;

// --- files ---------------------------------------------------------------------------------------

bool CLipsync::LoadCharacter(const std::string& fileName, LipsyncShapes& shapes) {
    // Cleared before any check, so an empty name or a missing file system leaves no shapes of an
    // earlier character behind.
    shapes.clear();
    std::shared_ptr<IFileSystem> files = LipsyncCpp::FileSystem();
    if (!files || fileName.empty())
        return false;
    // A binary file that opens but does not parse is not the end: control falls through to the
    // text form.
    if (std::shared_ptr<IStreamReader> binary = files->OpenRead(LipsyncFiles::BinaryCharacterName(fileName), false)) {
        if (LipsyncFiles::ReadBinaryCharacter(*binary, shapes))
            return true;
    }
    std::shared_ptr<IStreamReader> text = files->OpenRead(fileName, false);
    return text && LipsyncFiles::ReadTextCharacter(LipsyncCpp::ReadWholeText(*text), shapes);
}

bool CLipsync::LoadTimeline(const std::string& textKey) {
    m_timeline.clear();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFileSystem> files = LipsyncCpp::FileSystem();
    if (!files)
        return false;
    if (std::shared_ptr<IStreamReader> binary = files->OpenRead(LipsyncFiles::BinaryTimelineName(textKey), false)) {
        if (LipsyncFiles::ReadBinaryTimeline(*binary, m_timeline))
            return true;
    }
    std::shared_ptr<IStreamReader> text = files->OpenRead(LipsyncFiles::TextTimelineName(textKey), false);
    if (!text)
        return false;
    // root needs no check of its own, because FileSystem yields nothing without an engine
    // interface and that case has already returned.
    std::shared_ptr<IXMLNode> document = root->ParseXML(text);
    return document && LipsyncFiles::ReadTextTimeline(*document, m_timeline);
}

void CLipsync::ConvertToBinary(const std::string& textKey) {
    if (textKey.empty() || m_characterFile.empty())
        return;
    std::shared_ptr<IFileSystem> files = LipsyncCpp::FileSystem();
    if (!files)
        return;
    // This loads into the widget's own m_timeline, so a conversion replaces whatever timeline the
    // widget held.
    if (LoadTimeline(textKey)) {
        const std::string folder = WidgetFiles::FolderOf(files->GetFilePath(LipsyncFiles::TextTimelineName(textKey)));
        const std::string name = LipsyncFiles::BinaryTimelineName(textKey);
        std::shared_ptr<IStreamWriter> writer = WidgetFiles::OpenWriterIn(*files, name, folder);
        if (!writer || !LipsyncFiles::WriteBinaryTimeline(*writer, m_timeline))
            LogWarning("Lip-sync: cannot write %s", name.c_str());
    }
    const std::string binaryCharacter = LipsyncFiles::BinaryCharacterName(m_characterFile);
    if (files->FileExists(binaryCharacter))
        return;
    // The shapes go into a local map, so unlike the timeline the widget's loaded character is not
    // touched.
    LipsyncShapes shapes;
    if (!LoadCharacter(m_characterFile, shapes))
        return;
    const std::string folder = WidgetFiles::FolderOf(WidgetFiles::PhysicalPathOf(*files, m_characterFile));
    std::shared_ptr<IStreamWriter> writer = WidgetFiles::OpenWriterIn(*files, binaryCharacter, folder);
    if (!writer || !LipsyncFiles::WriteBinaryCharacter(*writer, shapes))
        LogWarning("Lip-sync: cannot write %s", binaryCharacter.c_str());
}

void CLipsync::BuildTextureUsageMap(const std::string& characterFile, std::vector<std::string>& names) {
    LipsyncShapes shapes;
    LoadCharacter(characterFile, shapes);
    // Several codes may share one image; the set keeps each name once and in order, and assign
    // drops whatever names held before.
    std::set<std::string> sorted;
    for (const auto& [code, image] : shapes)
        sorted.insert(image);
    names.assign(sorted.begin(), sorted.end());
}

// --- playing -------------------------------------------------------------------------------------

void CLipsync::Play(const std::string& textKey, const std::shared_ptr<ISoundInstance>& voice) {
    // Set before the refresh, which reads it: an auto-hidden mouth would otherwise stay hidden as
    // the text starts.
    m_playing = true;
    m_time = 0;
    RefreshImageVisibility();
    LoadTimeline(textKey);
    m_voice = voice;
    // m_voice is a weak pointer and does not keep the sound alive. This flag lets Update tell a
    // voice that has gone, which ends the text, from a text played without one, which runs on
    // frame time.
    m_hasVoice = voice != nullptr;
}

bool CLipsync::ShowPhoneme(int16_t code) {
    if (!m_image)
        return false;
    // An unknown code falls back to the rest shape, and a character without that one gets an empty
    // image name.
    auto shape = m_shapes.find(code);
    if (shape == m_shapes.end())
        shape = m_shapes.find(LipsyncFiles::kRestCode);
    m_image->SetImage(shape == m_shapes.end() ? std::string() : shape->second);
    return true;
}

void CLipsync::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (!m_playing || m_timeline.empty())
        return;
    // Saturated: a timeline may end at the largest time a file can hold.
    m_time = int32_t(
        std::clamp<int64_t>(int64_t(m_time) + TruncateToInt32(double(timeStep) * 1000.0), INT32_MIN, INT32_MAX));
    // A single playing position overrides the time just added: 1.25 seconds sets it to 1250. With
    // no position or several, the frame-based time stands.
    if (std::shared_ptr<ISoundInstance> voice = m_voice.lock()) {
        std::vector<float> positions;
        voice->GetPlayingPositions(positions);
        if (positions.size() == 1)
            m_time = TruncateToInt32(double(positions[0]) * 1000.0);
    } else if (m_hasVoice) {
        EndText();
        return;
    }
    // Each entry's key is the time up to which its shape holds. With entries at 100, 250 and 400,
    // time 120 and time 250 both show the entry of 250, 251 shows that of 400, and 400 ends the
    // text. The check against the last key also ensures that lower_bound finds an entry.
    if (m_time < m_timeline.rbegin()->first) {
        ShowPhoneme(m_timeline.lower_bound(m_time)->second);
        return;
    }
    EndText();
}

void CLipsync::EndText() {
    // Cleared first, so that the refresh can hide an auto-hiding mouth.
    m_playing = false;
    RefreshImageVisibility();
    ShowPhoneme(LipsyncFiles::kRestCode);
}

// --- image ---------------------------------------------------------------------------------------

void CLipsync::ShapeImage() {
    if (!m_image)
        return;
    m_image->SetSize(GetWidth(), GetHeight());
    if (auto item = std::dynamic_pointer_cast<IGfxObject2D>(m_image))
        item->SetBlendMode(m_blendMode);
}

void CLipsync::RefreshImageVisibility() {
    auto item = std::dynamic_pointer_cast<IGfxObject2D>(m_image);
    if (!item)
        return;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const bool editor = hierarchy && hierarchy->IsEditorHierarchy();
    // The widget's own visibility comes first and auto-hide can only narrow it: an idle
    // auto-hiding mouth shows in an editor hierarchy, but not if the widget itself is hidden.
    item->SetVisible(IsVisibleInHierarchy() && (!m_autoHide || m_playing || editor));
}

void CLipsync::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CWidget::AttachToHierarchy(hierarchy);
    // Attaching again replaces the image, so the earlier one is taken out of the drawables first.
    if (auto old = std::dynamic_pointer_cast<IGfxObject2D>(m_image))
        RemoveGfxItem(old);
    std::shared_ptr<IGfxObject2D> item = CreateGfxImage();
    m_image = std::dynamic_pointer_cast<IGfxImage2D>(item);
    // A drawable that does not offer the image interface is of no use here and would stay
    // registered with nothing in m_image to refer to it.
    if (!m_image && item)
        RemoveGfxItem(item);
    ShapeImage();
    RefreshImageVisibility();
}

void CLipsync::OnLoaded() {
    CWidget::OnLoaded();
    // Loaded before ShowPhoneme, which looks the rest shape up in m_shapes.
    LoadCharacter(m_characterFile, m_shapes);
    ShowPhoneme(LipsyncFiles::kRestCode);
    ShapeImage();
}

void CLipsync::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Character File")
        LoadCharacter(m_characterFile, m_shapes);
    else if (name == "Alpha Blend Mode" || name == "Width" || name == "Height")
        ShapeImage();
    else if (name == "Auto Hide If Inactive")
        RefreshImageVisibility();
}

void CLipsync::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    // Runs after the base class, so that the auto-hide rule has the last word on the mouth image.
    RefreshImageVisibility();
}

} // namespace Orvex
