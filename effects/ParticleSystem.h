// The editable form of a particle effect: a hierarchy whose root is a
// CParticleSystem, whose children are CEmitter2D objects (one per emitter)
// and whose emitters each have one CParticle2D child, the particle template.
// They simulate nothing: they are views onto one CEffectInstance2D of the
// effect cache, so that every edit shows at once in every object playing
// the effect.
//
// Linking: the root's after-load hook links it to the cache entry being
// loaded (the cache's hierarchy fallback), else to the entry of its own
// name (made when missing), gives the entry exactly one default description
// per child and writes its three properties into it; each emitter then
// writes its fields into the description at its child index, each template
// the particle half of its emitter's. The link is weak. While a system is
// unlinked, pushes, pulls and edits do nothing; so does an emitter outside
// a particle system, a template outside an emitter, or an emitter whose
// index has no description.
//
// The descriptions follow the children: adding a child appends one,
// removing one erases its description, moving a child moves its
// description along (tearing the hierarchy down changes nothing). Every
// change raises the effect's version.
//
// Editor state: the members a group's "Use Random" (and an emitter's
// "Shape" and "Initial Direction Type") make pointless are asked to hide
// through their property handles; the objects remember what they asked
// (IsEditorHidden), since field handles ignore the request.
#pragma once

#include "core/engine/ICurvePropertyOwner.h"
#include "effects/EffectInstance2D.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyRoot.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CEffectInstance2D;

class CParticleSystem : public CHierarchyRoot {
    ORVEX_CLASS(CParticleSystem, CHierarchyRoot)
public:
    // The linked effect; empty when unlinked or the effect is gone.
    std::shared_ptr<CEffectInstance2D> GetEffect() const { return m_effect.lock(); }
    // Links to the effect: exactly one default description per child, the
    // three properties written into it, then every emitter and template
    // pushes its fields. An empty effect unlinks.
    void LinkEffect(const std::shared_ptr<CEffectInstance2D>& effect);
    // Raises the linked effect's version.
    void RaiseVersion();

    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;
    void RemoveChildAt(int index) override;
    bool MoveChildUp(const std::shared_ptr<IHierarchyObject>& child) override;
    bool MoveChildDown(const std::shared_ptr<IHierarchyObject>& child) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    float m_offsetStartTime = 0.0f;
    std::string m_genMapName;
    vec2 m_genMapSize;

private:
    // "Offset Start Time" kept within the binary file's bound, with a log
    // line when it was not.
    void BoundOffsetStartTime();
    // Moves the description at from to the index of child.
    void FollowMove(int from, const std::shared_ptr<IHierarchyObject>& child);
    void WritePropertiesInto(CEffectInstance2D& effect) const;

    std::weak_ptr<CEffectInstance2D> m_effect;
};

// What the emitter and the template share: the curve operations and the
// editor's hide requests. Not a class of its own to the type system: the
// emitter's and the template's base there is CHierarchyObject.
class CParticleObjectBase : public CHierarchyObject, public ICurvePropertyOwner {
public:
    // Whether the object asked its editor to hide the member.
    bool IsEditorHidden(const std::string& group, const std::string& name) const;

    // The curve parameters: none here.
    virtual int GetParamCurveCount() const { return 0; }
    virtual std::string GetParamCurveName(int index) const { return std::string(); }
    virtual std::vector<std::shared_ptr<ICurve>> GetParamCurves(const std::string& name) { return {}; }
    virtual void SetParamCurves(const std::string& name, const std::vector<std::shared_ptr<ICurve>>& curves) {}
    // Every absent curve of every curve parameter becomes a new one-point
    // curve (0, 0) of the curve service.
    virtual void CreateMissingCurves();

    // ICurvePropertyOwner: the curve parameters.
    int GetCurvePropertyCount() const override { return GetParamCurveCount(); }
    std::string GetCurvePropertyName(int index) const override { return GetParamCurveName(index); }
    std::vector<std::shared_ptr<ICurve>> GetCurves(const std::string& property) override {
        return GetParamCurves(property);
    }
    void SetCurves(const std::string& property, const std::vector<std::shared_ptr<ICurve>>& curves) override {
        SetParamCurves(property, curves);
    }

    // The mirrored fields (the emitter half or the particle half is used).
    SEmitterDesc m_fields;

protected:
    void SetEditorHidden(const std::string& group, const std::string& name, bool hidden);
    // The group rule: "Use Random" hides "Value" and shows "Min" and "Max";
    // "Proportional Random" shows only in vector groups while it is set.
    void ApplyGroupRule(const std::string& group, bool useRandom, bool vectorGroup, bool shown = true);

private:
    std::map<std::string, bool> m_hidden;
};

class CEmitter2D : public CParticleObjectBase {
    ORVEX_CLASS(CEmitter2D, CParticleObjectBase)
public:
    // The description at this emitter's index in its particle system's
    // effect; empty when there is none. holder keeps the effect alive.
    SEmitterDesc* GetDesc(std::shared_ptr<CEffectInstance2D>& holder) const;
    // The emitter half of the fields, into the description or back.
    void PushToDesc();
    void PullFromDesc();
    void UpdateEditorState();

    void OnLoaded() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    // After a rename every child takes the new name.
    bool SetName(const std::string& name) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
};

class CParticle2D : public CParticleObjectBase {
    ORVEX_CLASS(CParticle2D, CParticleObjectBase)
public:
    // The parent emitter's description.
    SEmitterDesc* GetDesc(std::shared_ptr<CEffectInstance2D>& holder) const;
    // The particle half of the fields (curves included), into the
    // description or back.
    void PushToDesc();
    void PullFromDesc();
    void UpdateEditorState();

    // "Color", "Size", "Rotation Speed", "Gravity", "Dump Force" with 4, 2,
    // 1, 2 and 2 curves.
    int GetParamCurveCount() const override;
    std::string GetParamCurveName(int index) const override;
    // The description's curves (the object's own while unlinked).
    std::vector<std::shared_ptr<ICurve>> GetParamCurves(const std::string& name) override;
    // Into the object and the description, then the template is pulled back.
    void SetParamCurves(const std::string& name, const std::vector<std::shared_ptr<ICurve>>& curves) override;

    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

private:
    // A template made new takes its emitter's name when it joins it.
    bool m_takeParentName = false;
};

} // namespace Orvex
