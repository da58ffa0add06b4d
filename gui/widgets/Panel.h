// CPanel: a widget that draws one image, named by "Texture Name": a still
// texture, a stop-motion animation (".lorqimage") or a movie (".ogv",
// ".webm", or a ".orvexmovie" descriptor naming a file per device). The base
// of dialogs, zoom contents and most game objects.
//
// The panel owns its image drawable (a graphic item of the object), keeps it
// in step with its properties, drives the animation and fires its events:
// "OnStart" and the "OnPlay" actions when Play starts it, "OnLoop" (trigger
// and actions) each time a looped animation wraps, and at the end of a
// non-looped one "OnEnd", "OnStop", then the "OnEnd" actions.
//
// Switches in the flags word: bit 6 "Autostart Once" (set by the
// constructor), bit 7 "Looped", bit 8 "Autostart".
//
// Saved games keep the playback state as one word under tag 1 of the
// custom data: the frame in bits 0-12 (frames above 8191 stored as 8191),
// 0x2000 looped, 0x4000 paused, 0x8000 playing. It is applied when the image
// is next built.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxImage2D;
class IGfxObject2D;

// The file filter of the image-name properties of panels.
const char* PanelImageFilter();

// The left, top, right and bottom texture coordinates an image shows.
struct STextureRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

class CPanel : public CWidget {
    ORVEX_CLASS(CPanel, CWidget)
public:
    static constexpr uint32_t kAutostartOnceBit = 0x40;
    static constexpr uint32_t kLoopedBit = 0x80;
    static constexpr uint32_t kAutostartBit = 0x100;
    // Bits of the saved playback word.
    static constexpr uint32_t kStateFrameMask = 0x1FFF;
    static constexpr uint32_t kStateLooped = 0x2000;
    static constexpr uint32_t kStatePaused = 0x4000;
    static constexpr uint32_t kStatePlaying = 0x8000;
    // The custom-data tag of the playback word.
    static constexpr uint32_t kPlaybackTag = 1;

    CPanel();
    ~CPanel() override;

    // --- panel operations ----------------------------------------------------------------
    // Stores the name and notifies "Texture Name" (which rebuilds the image)
    // when it differs.
    virtual void SetTexture(const std::string& name);
    // With an image that does not play: frame 0, restart with "Looped", then
    // "OnStart" and the "OnPlay" actions.
    virtual void Play();
    // Stops a playing image; no event.
    virtual void Stop();
    virtual bool IsPlaying() const;
    // Sets "Looped" with its notification when it changes.
    virtual void SetLooped(bool looped);
    // Shows the frame (no range check).
    virtual void SetFrame(int32_t frame);
    // Shows the frame at the time when it exists (true); else nothing.
    virtual bool SetTime(float seconds);
    // 0 without an image.
    virtual int32_t GetFrameCount() const;
    virtual void Reserved() {}
    // "Height", then "Width" from the image's size.
    virtual void SizeToImage();
    // (0, 0, 1, 1) here.
    virtual STextureRect GetTextureRect() const { return STextureRect{}; }
    // False here: the texture is clamped.
    virtual bool GetNoTextureClamp() const { return false; }
    // For an object of class exactly "CPanel": "No Input" on.
    virtual void ApplyNewObjectDefaults();

    // --- overrides -----------------------------------------------------------------------
    // Busy while a non-looped animation plays, else the widget's answer.
    bool IsAnimating(float& remaining) override;
    // Completes motion and fade; a playing non-looped animation stops on its
    // last frame and fires its end events.
    void FinishAnimations() override;
    // The widget's update, then the animation's wrap and end events.
    void Update(float timeStep) override;
    bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) override;
    bool WriteCustomData(IStreamWriter& stream) override;
    // "Autostart": Play; with "Autostart Once" the switch is then cleared.
    void OnEnter() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // --- plain operations ------------------------------------------------------------------
    const std::string& GetTextureName() const { return m_textureName; }
    int32_t GetBlendMode() const { return m_blendMode; }
    // Notifies "Alpha Blend Mode" when it changes.
    void SetBlendMode(int32_t mode);
    bool IsLooped() const { return (GetCustomWord() & kLoopedBit) != 0; }
    bool IsAutostart() const { return (GetCustomWord() & kAutostartBit) != 0; }
    bool IsAutostartOnce() const { return (GetCustomWord() & kAutostartOnceBit) != 0; }
    uint32_t GetPreviewFrame() const { return m_previewFrame; }
    // Builds (or refreshes) the image from the properties and applies a
    // saved playback state.
    void CreateImage();
    // "OnStart", then the "OnPlay" actions.
    void OnPlayStarted();
    // "OnEnd", "OnStop", then the "OnEnd" actions.
    void OnMovieEnded();
    const std::shared_ptr<IGfxImage2D>& GetImage() const { return m_image; }

    static FieldRef s_textureNameField;
    static FieldRef s_blendModeField;
    static FieldRef s_previewFrameField;
    static FieldRef s_loopedField;

private:
    // The name the image gets: a movie descriptor's file (kept in
    // `storage`), else the texture name itself, not copied.
    const std::string& ResolveName(std::string& storage) const;
    // Creates the drawable and gives it every property (step 3 of a build).
    void SetUpImage(const std::string& resolved);
    void ApplyPlaybackState();
    void ReleaseImage();
    // The image's current frame into "Preview Frame" (no notification).
    void TakePreviewFrame();

    std::string m_textureName;
    int32_t m_blendMode = 0;
    uint32_t m_previewFrame = 0;
    uint32_t m_savedPlayback = 0;
    std::shared_ptr<IGfxImage2D> m_image;
    // The same drawable as a 2D drawable (held with the image).
    std::shared_ptr<IGfxObject2D> m_imageItem;
};

} // namespace Orvex
