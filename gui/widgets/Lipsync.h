// CLipsync: a widget that animates a speaking character's mouth. It shows
// one image and, while a spoken text plays, switches it between mouth
// shapes, one per phoneme, following the text's timeline (LipsyncFiles.h).
//
// "Character File" names the character's shapes (its binary twin
// ".lipbcha" preferred); Play loads the timeline of a text key (".lipbtex"
// preferred to ".liptext") and follows the voice it is given: each frame
// the time advances by the frame step, and when the voice has exactly one
// playing controller its position sets the time instead, so a slow frame
// never lets the mouth run ahead of the voice. The text ends when the time
// reaches the timeline's last entry or the voice goes; the rest shape "x"
// shows then.
//
// With "Auto Hide If Inactive" the mouth shows only while a text plays
// (always in the editor).
#pragma once

#include "gui/widgets/LipsyncFiles.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxImage2D;
class ISoundInstance;

class CLipsync : public CWidget {
    ORVEX_CLASS(CLipsync, CWidget)
public:
    CLipsync();
    ~CLipsync() override;

    // Starts the text from time 0 (also while one plays): loads the
    // timeline of the key and follows the voice, when one is given. A
    // timeline that cannot be loaded leaves the widget playing nothing
    // until the next Play.
    void Play(const std::string& textKey, const std::shared_ptr<ISoundInstance>& voice);
    // The character file (binary twin first, then the text form) into
    // shapes; false when neither reads.
    bool LoadCharacter(const std::string& fileName, LipsyncShapes& shapes);
    // The timeline of the text key into the widget; false when neither form
    // reads.
    bool LoadTimeline(const std::string& textKey);
    // The image shows the shape of the code, else the rest shape, else no
    // texture. False without an image.
    bool ShowPhoneme(int16_t code);
    // Developer tool: writes the binary timeline of the key beside its text
    // form and, unless it exists, the binary character file beside the
    // character file. Nothing unless the key and "Character File" are set.
    void ConvertToBinary(const std::string& textKey);
    // The image names of a character file, each once, sorted.
    void BuildTextureUsageMap(const std::string& characterFile, std::vector<std::string>& names);

    // --- overrides -----------------------------------------------------------------------------
    // The widget's update, then the text's step.
    void Update(float timeStep) override;
    // Creates the mouth image.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Loads the character and shows the rest shape.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;

    // --- plain operations ----------------------------------------------------------------------
    bool IsPlaying() const { return m_playing; }
    int32_t GetTime() const { return m_time; }
    const LipsyncShapes& GetShapes() const { return m_shapes; }
    const LipsyncTimeline& GetTimeline() const { return m_timeline; }
    const std::shared_ptr<IGfxImage2D>& GetImage() const { return m_image; }
    const std::string& GetCharacterFile() const { return m_characterFile; }
    int32_t GetBlendMode() const { return m_blendMode; }
    bool IsAutoHide() const { return m_autoHide; }

private:
    // Size and blend mode of the image from the properties.
    void ShapeImage();
    void RefreshImageVisibility();
    // The text is over: idle, rest shape.
    void EndText();

    int32_t m_blendMode = 1;
    std::string m_characterFile;
    LipsyncShapes m_shapes;
    LipsyncTimeline m_timeline;
    std::shared_ptr<IGfxImage2D> m_image;
    int32_t m_time = 0;
    bool m_playing = false;
    bool m_autoHide = false;
    bool m_hasVoice = false;
    std::weak_ptr<ISoundInstance> m_voice;
};

} // namespace Orvex
