// CFrogElement: one picture of a frog round's list, assembled from the
// pieces (CFrogItem) scattered over the scene; each piece registers with
// the element of its "Frog element image" when it loads.
// The frog effects (HOFrogEffects.h) move it into the list's "Labels area"
// and show its "Completed image" when all its pieces are found; the frog
// mechanics send it home at the end of a round.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <memory>
#include <vector>

namespace Orvex {

class CFrogItem;
class CPanel;

class CFrogElement : public CWidget {
    ORVEX_CLASS(CFrogElement, CWidget)
public:
    CFrogElement();
    ~CFrogElement() override;

    // Appends the piece to the element's pieces.
    void AddFrogItem(const std::shared_ptr<CFrogItem>& item);
    // The live pieces, in the order they registered.
    std::vector<std::shared_ptr<CFrogItem>> GetFrogItems() const;

    // Back under the parent it had when it loaded, when it was moved away
    // (the effects move an element into the list); its local position is
    // kept, not its place on the screen.
    void ReturnHome();

    // The widget's load step, then the parent is remembered as home; the
    // element and its "Completed image" hide (not in an editor hierarchy).
    void OnLoaded() override;
    // The widget's detach step, then the pieces are forgotten.
    void DetachFromHierarchy() override;

    reference_ptr<CPanel> m_completedImage;

private:
    // Held weakly: the pieces belong to their own parents.
    std::vector<std::weak_ptr<CFrogItem>> m_frogItems;
    std::weak_ptr<IHierarchyObject> m_homeParent;
};

} // namespace Orvex
