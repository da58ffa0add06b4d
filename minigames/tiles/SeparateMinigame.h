// The separate puzzle: round floating objects (CSeparateMGFloatingObject)
// drift inside a round game area (CSeparateMGGameArea) towards the attracting
// point (CSeparateMGGroupingObject) that pulls hardest, and bunch up there;
// the player drags them apart. An object whose circle overlaps no other
// one's counts as separated and cross-fades from its grouped image to its
// separated one; once that fade is over it is marked separated. With every
// object marked the "Separated Scenario" plays forward and its end finishes
// the game (without a scenario the game finishes at once). An object back in
// contact loses its mark, fades back, and the scenario plays backward from
// where it stands.
//
// Every object shows only its two faders, child panels named
// "SeparatedFader" and "GroupedFader" made at the start unless the object
// already has them (a restored game keeps its own).
//
// All geometry works on world positions; circles are centred on them.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CScenario;
class CSeparateMGFloatingObject;
class CSeparateMGGameArea;
class CSeparateMGGroupingObject;

class CSeparateMinigame : public CBaseMinigame {
    ORVEX_CLASS(CSeparateMinigame, CBaseMinigame)
public:
    // The defaults of a new game: a drift of 40 pixels a second, slow enough
    // to watch an object float back, and a drag trail of 400 pixels a
    // second, quick enough to follow the hand yet visibly behind it.
    static constexpr float kDefaultFloatSpeed = 40.0f;
    static constexpr float kDefaultUserDragSpeed = 400.0f;
    // Scatter offsets are drawn below this, in pixels.
    static constexpr int kScatterSpread = 20;

    // LinkObjects, then the scatter.
    void StartGame() override;
    // A game restored running: LinkObjects (no scatter).
    void SetUpGame() override;
    // The scenario's end connected once, every object's faders made (unless
    // it has them) and the object linked to the game.
    void LinkObjects();
    // The framework's Solve (Finish), then the scenario's end shown.
    void Solve() override;
    // The objects scattered again; faders, marks and flags stay.
    void Reset() override;

    // Every object near an attracting point drawn at random.
    void ScatterObjects();
    // The vector from the point to the attracting point that pulls hardest
    // (strength over distance); zero without one.
    vec2 FindStrongestAttraction(const vec2& point) const;
    // The point moved one drift step of dt seconds.
    vec2 GetDriftPosition(const vec2& point, float dt) const;
    // Pulls the object back until its circle lies inside the area.
    void KeepInsideArea(CSeparateMGFloatingObject& object) const;
    // No other object's circle overlaps its own (touching counts as apart).
    bool IsObjectSeparated(const CSeparateMGFloatingObject& object) const;
    // Every resolvable object marked separated.
    bool AreAllSeparated() const;
    void PlaySeparatedForward();
    void PlaySeparatedBackward();
    void ShowSeparatedEnd();
    // "ScenarioFinished": finishes once every object is marked.
    void ScenarioFinished();

    std::vector<reference_ptr<CSeparateMGGroupingObject>> m_groupingObjects;
    std::vector<reference_ptr<CSeparateMGFloatingObject>> m_floatingObjects;
    reference_ptr<CSeparateMGGameArea> m_areaObject;
    reference_ptr<CScenario> m_separatedScenario;
    float m_separateTime = 1.0f;
    float m_floatSpeed = kDefaultFloatSpeed;
    float m_userDragSpeed = kDefaultUserDragSpeed;

private:
    std::vector<std::shared_ptr<CSeparateMGFloatingObject>> ResolvedObjects() const;
    void MakeFaders(CSeparateMGFloatingObject& object);
};

class CSeparateMGFloatingObject : public CPanel {
    ORVEX_CLASS(CSeparateMGFloatingObject, CPanel)
public:
    static constexpr const char* kSeparatedFaderName = "SeparatedFader";
    static constexpr const char* kGroupedFaderName = "GroupedFader";

    // The panel's update; while the game runs: the move (dragged or
    // drifting), the containment, the separation and the cross-fades.
    void Update(float timeStep) override;
    // In the editor: the circle of "Radius".
    void RefreshGraphics() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // "Separated Texture" changed: the object shows it.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    // The pointer becomes the target; the update moves the object.
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // Drag while the game runs; nothing otherwise.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // "Separated": the mark set, then the game's forward play.
    void Separated();

    void SetMinigame(const std::shared_ptr<CSeparateMinigame>& game) { m_minigame = game; }
    std::shared_ptr<CSeparateMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetGroupedFader(const std::shared_ptr<CPanel>& fader) { m_groupedFader = fader; }
    void SetSeparatedFader(const std::shared_ptr<CPanel>& fader) { m_separatedFader = fader; }
    const std::shared_ptr<CPanel>& GetGroupedFader() const { return m_groupedFader; }
    const std::shared_ptr<CPanel>& GetSeparatedFader() const { return m_separatedFader; }
    std::string GetGroupedTexture() const { return m_groupedTexture; }
    std::string GetSeparatedTexture() const { return m_separatedTexture; }
    void SetDragSpeed(float speed) { m_dragSpeed = speed; }
    bool IsDragging() const { return m_dragging; }
    bool IsMarkedSeparated() const { return m_separatedMark; }
    bool IsShownSeparated() const { return m_shownSeparated; }

    float m_radius = 50.0f;
    std::string m_separatedTexture;
    std::string m_groupedTexture;

private:
    void CrossFade(bool toSeparated);

    bool m_dragging = false;
    float m_fadeTime = 1.0f;
    std::weak_ptr<CSeparateMinigame> m_minigame;
    std::shared_ptr<CPanel> m_groupedFader;
    std::shared_ptr<CPanel> m_separatedFader;
    bool m_shownSeparated = false;
    bool m_separatedMark = false;
    vec2 m_dragDirection;
    vec2 m_dragTarget;
    float m_dragSpeed = 0.0f;
};

class CSeparateMGGameArea : public CPanel {
    ORVEX_CLASS(CSeparateMGGameArea, CPanel)
public:
    // The circle of radius r at (x, y) lies inside: its distance from the
    // area's position is at most "Radius" - r.
    bool ContainsCircle(float x, float y, float r);
    void RefreshGraphics() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    float m_radius = 100.0f;
};

class CSeparateMGGroupingObject : public CPanel {
    ORVEX_CLASS(CSeparateMGGroupingObject, CPanel)
public:
    // In the editor: a circle of 10 x "Attraction Strength".
    void RefreshGraphics() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    float m_attractionStrength = 1.0f;
};

} // namespace Orvex
