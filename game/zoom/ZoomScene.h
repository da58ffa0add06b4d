// CZoomScene: the panel of a location that shows close-ups over it. This is
// the least the project's switching needs: the scene holds one current
// content, opens and closes it, remembers in "Was Visible" whether a
// content was open, and answers the project's switching calls
// (IZoomSceneSwitching). The close-up animations, the placeholder nodes and
// the mini-zooms come with the zoom subsystem.
#pragma once

#include "game/zoom/IZoomScene.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CZoomContent;

class CZoomScene : public CPanel, public IZoomScene, public IZoomSceneSwitching {
    ORVEX_CLASS(CZoomScene, CPanel)
public:
    CZoomScene();
    ~CZoomScene() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // The content becomes current and shows, the scene with it; "Was
    // Visible" rises.
    virtual void OpenContent(const std::shared_ptr<CZoomContent>& content);
    // The current content hides and goes; the scene hides and "Was
    // Visible" falls.
    virtual void CloseContent();
    std::shared_ptr<CZoomContent> GetCurrentContent() const { return m_current.lock(); }
    bool WasVisible() const { return m_wasVisible; }

    bool IsContentOpen() const override;
    bool ClosePopUpsOnSwitch(bool onSwitch) override;
    // Every zoom content of the scene's subtree closes.
    void ReturnContents() override;
    // The contents stay where the hierarchy put them.
    void GatherContents() override {}

    bool m_hideAllOnLeave = false;
    bool m_wasVisible = false;

private:
    std::weak_ptr<CZoomContent> m_current;
};

} // namespace Orvex
