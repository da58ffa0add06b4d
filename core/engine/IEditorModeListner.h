// The editor's window into the engine: the scene-hierarchy code reports every
// structural change it makes, and its warnings, through this interface. The
// engine root fans the reports out to the listeners the editor registered
// (CEditorModeDispatcher); in the game nobody listens.
//
// Arguments are shared pointers taken by value: each receiver gets its own copy.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class CHierarchy;
class CHierarchyObject;
class IProperty;

class IEditorModeListner {
public:
    virtual ~IEditorModeListner() = default;

    // A scene object was deleted from its hierarchy (reported for the object,
    // then for each descendant, parents before children).
    virtual void OnObjectDeleted(std::shared_ptr<CHierarchyObject> object) = 0;
    // A hierarchy created and registered a new object by class name.
    virtual void OnObjectCreated(std::shared_ptr<CHierarchyObject> object) = 0;
    // An object rebuilt the choices of one of its properties; the editor
    // should refresh it.
    virtual void OnPropertyChanged(std::shared_ptr<CHierarchyObject> object, std::shared_ptr<IProperty> property) = 0;
    // An object's parent was set; the hierarchy is empty when the parent is.
    virtual void OnParentChanged(std::shared_ptr<CHierarchyObject> object, std::shared_ptr<CHierarchyObject> parent,
                                 std::shared_ptr<CHierarchy> hierarchy) = 0;
    // An object moved one place towards the front among its siblings.
    virtual void OnObjectMovedUp(std::shared_ptr<CHierarchyObject> object) = 0;
    // An object moved one place towards the back among its siblings.
    virtual void OnObjectMovedDown(std::shared_ptr<CHierarchyObject> object) = 0;
    // An object's name changed.
    virtual void OnObjectRenamed(std::shared_ptr<CHierarchyObject> object) = 0;
    // A warning for the editor's user (level 1, "Missing class", ...).
    virtual void OnMessage(int level, std::string title, std::string text) = 0;
};

} // namespace Orvex
