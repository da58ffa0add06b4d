/*
 * Creates and drives the drawable image behind a panel: its texture, size, blend mode, animation
 * and saved playback. m_image and m_imageItem come from one made object; SetUpImage sets them
 * together and ReleaseImage drops them together, and a panel without an image is an ordinary
 * state. Setters change the member and notify, and OnPropertyChanged is where a changed value
 * reaches the image. Play starts the animation and Update notices its wraps and its end. Playback
 * read by ReadCustomData waits in m_savedPlayback until CreateImage applies it, so reading has to
 * come first.
 */
#include "gui/widgets/Panel.h"

#include "core/engine/ILorq.h"
#include "core/engine/Lorq.h"
#include "core/engine/MovieDescriptor.h"
#include "core/files/Streams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"

#include <algorithm>

namespace Orvex {

// Registration binds these references to their fields, so that setters such as SetTexture can tell
// NotifyPropertyChanged which field changed.
FieldRef CPanel::s_textureNameField;
FieldRef CPanel::s_blendModeField;
FieldRef CPanel::s_previewFrameField;
FieldRef CPanel::s_loopedField;

namespace PanelFile {
namespace {

// The field flag the editor gives "Alpha Blend Mode".
constexpr uint32_t kBlendModeFieldFlag = 64;

} // namespace
} // namespace PanelFile

const char* PanelImageFilter() {
    return "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds "
           "*.jpg *.jpeg *.png)";
}

ORVEX_REGISTER_CLASS(CPanel, 0) {
    using C = CPanel;
    // OnPropertyChanged here and in CMoviePanel compares with this exact name; renaming the field
    // alone would silently end both reactions.
    b.Field("Texture Name", &C::m_textureName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics")
        .Desc("Name of the image file to be used as a texture for this object.")
        .Ref(s_textureNameField);
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(PanelFile::kBlendModeFieldFlag)
        .Group("Graphics")
        .Desc("The texture will blend with the background using the selected method.")
        .Ref(s_blendModeField);
    b.Field("Preview Frame", &C::m_previewFrame)
        .Group("Graphics")
        .Desc("If the texture used in this object is animated (e.g. stop motion <i>.lorqimage</i> file), the frame "
              "specified by this number is used for previews.")
        .Ref(s_previewFrameField);
    // This flag and the two after it are bits of the shared custom word, not members of their own,
    // so code that changes one has to keep the other bits.
    b.Flag("Looped", &C::m_customWord, kLoopedBit)
        .Group("Graphics")
        .Desc("If the texture used in this object is animated (e.g. stop motion <i>.lorqimage</i> file), selecting "
              "this flag will make it play in an endless loop.")
        .Ref(s_loopedField);
    b.Flag("Autostart", &C::m_customWord, kAutostartBit)
        .Group("Graphics")
        .Desc("If the texture used in this object is animated (e.g. stop motion <i>.lorqimage</i> file), selecting "
              "this flag will make it play automatically.");
    b.Flag("Autostart Once", &C::m_customWord, kAutostartOnceBit)
        .Group("Graphics")
        .Desc("Select to clear autostart flag after first invoke.");
    b.Event("Events", "OnPlay");
    b.Event("Events", "OnEnd");
    b.Event("Events", "OnLoop");
    b.Method("Play", &C::Play);
    b.Method("Stop", &C::Stop);
    b.Trigger<void()>("OnStart");
    b.Trigger<void()>("OnStop");
    b.Trigger<void()>("OnLoop");
    b.Trigger<void()>("OnEnd");
}

// Has an effect only together with "Autostart", whose bit OnEnter then clears after the first
// start.
CPanel::CPanel() { SetCustomWord(GetCustomWord() | kAutostartOnceBit); }

CPanel::~CPanel() = default;

// --- building ----------------------------------------------------------------------------------

const std::string& CPanel::ResolveName(std::string& storage) const {
    // Only a movie's name can stand for another file: pictures skip the
    // descriptor look-up.
    if (!HasMovieExtension(m_textureName))
        return m_textureName;
    auto* root = dynamic_cast<CLorq*>(GetEngineInterface());
    // The result refers either to the caller's storage or to m_textureName, so storage has to
    // outlive its use. A name that does not resolve is used as it stands.
    if (root && !m_textureName.empty() && root->ResolveMovieSource(m_textureName, storage))
        return storage;
    return m_textureName;
}

void CPanel::SetUpImage(const std::string& resolved) {
    if (!m_image) {
        std::shared_ptr<IGfxObject2D> made = CreateGfxImage();
        m_image = ImageView(made);
        // An object that gives no image view is taken out of the widget's items again. Both
        // members stay null, so a later call can try afresh.
        if (!m_image) {
            if (made)
                RemoveGfxItem(made);
            return;
        }
        m_imageItem = std::move(made);
    }
    IGfxObject2D* item = m_imageItem.get();
    if (item) {
        item->SetBlendMode(m_blendMode);
        item->SetColor(GetWorldColor());
    }
    m_image->SetSize(GetWidth(), GetHeight());
    m_image->SetImage(resolved);
    const STextureRect rect = GetTextureRect();
    m_image->SetTextureRect(rect.left, rect.top, rect.right, rect.bottom);
    if (item)
        item->SetVisible(IsVisibleInHierarchy());
    // The preview frame is unsigned and is limited before the cast, which could otherwise make it
    // negative: 3000000000 becomes 2147483647.
    m_image->SetAnimationFrame(static_cast<int32_t>(std::min<uint32_t>(m_previewFrame, INT32_MAX)));
    m_image->SetTiled(GetNoTextureClamp());
}

void CPanel::CreateImage() {
    std::string storage;
    const std::string& resolved = ResolveName(storage);
    if (resolved.empty())
        return;
    SetUpImage(resolved);
    if (!m_image)
        return;
    // The saved state comes after the preview frame that SetUpImage set and so overrides it. The
    // frame the image ends up on is then read back into the property.
    ApplyPlaybackState();
    TakePreviewFrame();
}

void CPanel::ApplyPlaybackState() {
    const uint32_t state = m_savedPlayback;
    if (state == 0)
        return;
    // Applied once: a later rebuild starts from the properties alone.
    m_savedPlayback = 0;
    // The animation is started before it is paused, and the frame is set last, so that the saved
    // position replaces any that starting gave.
    if (state & kStatePlaying)
        m_image->PlayAnimation((state & kStateLooped) != 0);
    if (state & kStatePaused)
        m_image->PauseAnimation();
    int32_t frame = static_cast<int32_t>(state & kStateFrameMask);
    const int32_t count = m_image->GetAnimationFrameCount();
    // The image may have fewer frames than when the state was saved: frame 40 of a 25-frame image
    // becomes 24. A count of 0 sets no limit.
    if (count > 0)
        frame = std::min(frame, count - 1);
    m_image->SetAnimationFrame(frame);
}

void CPanel::TakePreviewFrame() {
    const int32_t frame = m_image ? m_image->GetAnimationFrame() : 0;
    // Without an image, or with a negative frame, the property becomes 0.
    m_previewFrame = static_cast<uint32_t>(std::max(frame, 0));
}

void CPanel::ReleaseImage() {
    if (!m_image)
        return;
    // Resetting the pointers alone would leave the drawable among the widget's items.
    if (m_imageItem)
        RemoveGfxItem(m_imageItem);
    m_image.reset();
    m_imageItem.reset();
}

void CPanel::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object gets its image in OnLoaded instead, so that it is not built twice.
    if (!loadedFromFile)
        CreateImage();
}

void CPanel::OnLoaded() {
    CWidget::OnLoaded();
    CreateImage();
}

void CPanel::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Texture Name") {
        std::string storage;
        const std::string& resolved = ResolveName(storage);
        if (!resolved.empty()) {
            // An existing image only changes its file and keeps its other settings. A first image
            // needs the full set-up, after which the frame it took is read back.
            if (m_image) {
                m_image->SetImage(resolved);
            } else {
                SetUpImage(resolved);
                TakePreviewFrame();
            }
        } else {
            ReleaseImage();
        }
    }
    // The texture branch may just have released the image, and the branches below all use it.
    if (!m_image)
        return;
    if (name == "Width" || name == "Height") {
        m_image->SetSize(GetWidth(), GetHeight());
    } else if (name == "Alpha Blend Mode") {
        if (m_imageItem)
            m_imageItem->SetBlendMode(m_blendMode);
    } else if (name == "Preview Frame") {
        m_image->SetAnimationFrame(static_cast<int32_t>(std::min<uint32_t>(m_previewFrame, INT32_MAX)));
        TakePreviewFrame();
    } else if (name == "Looped") {
        m_image->SetAnimationLooped(IsLooped());
    }
}

// --- properties --------------------------------------------------------------------------------

void CPanel::SetTexture(const std::string& name) {
    // An equal name returns before the notification, so the image is not set again for nothing.
    if (name == m_textureName)
        return;
    m_textureName = name;
    NotifyPropertyChanged(s_textureNameField);
}

void CPanel::SetBlendMode(int32_t mode) {
    if (mode == m_blendMode)
        return;
    m_blendMode = mode;
    NotifyPropertyChanged(s_blendModeField);
}

void CPanel::SetLooped(bool looped) {
    if (looped == IsLooped())
        return;
    const uint32_t word = GetCustomWord();
    SetCustomWord(looped ? (word | kLoopedBit) : (word & ~kLoopedBit));
    NotifyPropertyChanged(s_loopedField);
}

void CPanel::ApplyNewObjectDefaults() {
    // The exact class name is compared, so a derived class such as CMoviePanel does not get this
    // default.
    if (GetClassName() == "CPanel")
        SetNoInput(true);
}

void CPanel::SizeToImage() {
    if (!m_image)
        return;
    SetHeight(m_image->GetImageHeight());
    SetWidth(m_image->GetImageWidth());
}

// --- animation ---------------------------------------------------------------------------------

void CPanel::Play() {
    if (!m_image || m_image->IsAnimationPlaying())
        return;
    m_image->SetAnimationFrame(0);
    m_image->PlayAnimation(IsLooped());
    // A still texture has nothing to start.
    if (m_image->IsAnimationPlaying())
        OnPlayStarted();
}

void CPanel::Stop() {
    if (m_image && m_image->IsAnimationPlaying())
        m_image->StopAnimation();
}

bool CPanel::IsPlaying() const { return m_image && m_image->IsAnimationPlaying(); }

void CPanel::SetFrame(int32_t frame) {
    if (m_image)
        m_image->SetAnimationFrame(frame);
}

bool CPanel::SetTime(float seconds) {
    if (!m_image)
        return false;
    const int32_t frame = m_image->TimeToFrame(seconds);
    // A time beyond the end is refused and the shown frame stays: with 25 frames, 24 is the last
    // one accepted.
    if (frame >= m_image->GetAnimationFrameCount())
        return false;
    m_image->SetAnimationFrame(frame);
    return true;
}

int32_t CPanel::GetFrameCount() const { return m_image ? m_image->GetAnimationFrameCount() : 0; }

void CPanel::OnPlayStarted() {
    FireTrigger("OnStart");
    FireEventActions("OnPlay");
}

void CPanel::OnMovieEnded() {
    FireTrigger("OnEnd");
    FireTrigger("OnStop");
    FireEventActions("OnEnd");
}

bool CPanel::IsAnimating(float& remaining) {
    // A looped animation has no end to wait for, so it does not count here. When this returns
    // true, remaining is left as the caller set it.
    if (IsPlaying() && !IsLooped())
        return true;
    return CWidget::IsAnimating(remaining);
}

void CPanel::FinishAnimations() {
    CWidget::FinishAnimations();
    if (IsLooped() || !IsPlaying())
        return;
    // Stopped before the last frame is set, so that the picture rests there. A count of 0 or 1
    // gives frame 0. The end events are raised by the direct call below and do not wait for the
    // next Update.
    m_image->StopAnimation();
    const int32_t last = m_image->GetAnimationFrameCount() - 1;
    m_image->SetAnimationFrame(last > 0 ? last : 0);
    OnMovieEnded();
}

void CPanel::Update(float timeStep) {
    CWidget::Update(timeStep);
    // The events may release the image (a script emptying the texture).
    std::shared_ptr<IGfxImage2D> image = m_image;
    if (!image)
        return;
    // Wrapping is handled before the end, so if both are reported in one update the loop events
    // come first.
    if (image->HasAnimationWrapped()) {
        FireTrigger("OnLoop");
        FireEventActions("OnLoop");
    }
    if (image->HasAnimationFinished())
        OnMovieEnded();
}

void CPanel::OnEnter() {
    CWidget::OnEnter();
    if (!IsAutostart())
        return;
    Play();
    // The bit is cleared even if Play found nothing to start, so the next OnEnter will not try
    // again.
    if (IsAutostartOnce())
        SetCustomWord(GetCustomWord() & ~kAutostartBit);
}

// --- saved games -------------------------------------------------------------------------------

bool CPanel::WriteCustomData(IStreamWriter& stream) {
    if (!CWidget::WriteCustomData(stream))
        return false;
    if (!m_image)
        return true;
    const bool playing = m_image->IsAnimationPlaying();
    const bool paused = m_image->IsAnimationPaused();
    const bool looped = m_image->IsAnimationLooped();
    const int32_t frame = std::max(m_image->GetAnimationFrame(), 0);
    // A stopped, unlooped image at frame 0 writes nothing. ReadCustomData then finds no tag and
    // leaves the state 0, which ApplyPlaybackState takes as nothing to restore.
    if (!playing && !paused && !looped && frame == 0)
        return true;
    // The frame field ends below the flag bits: larger frames keep its top.
    uint32_t word = std::min(static_cast<uint32_t>(frame), kStateFrameMask);
    if (playing)
        word |= kStatePlaying;
    if (paused)
        word |= kStatePaused;
    if (looped)
        word |= kStateLooped;
    const int32_t head = WriteTaggedValue(stream, kPlaybackTag);
    stream.WriteUnsigned(word);
    return EndTaggedValue(stream, head);
}

bool CPanel::ReadCustomData(IStreamReader& stream, const GuidRemap& remap) {
    if (!CWidget::ReadCustomData(stream, remap))
        return false;
    // Cleared before the look-up, so a state from an earlier read cannot survive data that holds
    // none.
    m_savedPlayback = 0;
    const uint32_t size = ReadTaggedValue(stream, kPlaybackTag);
    if (size == 0)
        return true;
    uint32_t word = 0;
    // A short or failed read counts as no saved state. It still returns true, because losing the
    // playback position is no reason to refuse the whole object.
    if (size < sizeof word || stream.ReadUnsigned(word) != static_cast<int32_t>(sizeof word)) {
        LogWarning("CPanel: playback state of %s is cut short", GetName().c_str());
        return true;
    }
    // A stored value longer than the word is accepted and its rest stepped over: with 12 bytes
    // stored, 4 are read and the stream moves on by 8.
    stream.Seek(stream.Tell() + static_cast<int32_t>(size - sizeof word));
    m_savedPlayback = word;
    return true;
}

} // namespace Orvex
