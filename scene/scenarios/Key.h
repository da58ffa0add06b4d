// Key frames: the entries of a scenario track that pin one value of the
// track's property at a time, and say through their blend mode how the
// value travels to the next key.
//
// CActionKey is the common base of key frames and timed actions (Action.h):
// a place in time and a duration behind one interface, so that a track
// orders, searches and shifts both alike. CKey adds "Time Offset" and
// "Blend Mode" (0 and 4 hold, 1 linear, 2 switch at half way, 3 spline;
// KeyBlending.h); one key class exists per value type. A key's own
// Interpolate follows its type's rules (boolean keys always hold); a track
// evaluates its key list by property kind (TrackData.h), the same way the
// compact key store does.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IProperty;
class ITrack;

class CActionKey : public CHierarchyObject {
    ORVEX_CLASS(CActionKey, CHierarchyObject)
public:
    virtual bool IsAction() const { return false; }
    virtual bool IsKey() const { return false; }
    virtual float GetDuration() const { return -1.0f; }
    virtual float GetTime() const { return -1.0f; }
    virtual void SetDuration(float duration) {}
    virtual void SetTime(float time) {}

    // The parent as a track; empty when the parent is none.
    std::shared_ptr<ITrack> GetParentTrack() const;
};

class CKey : public CActionKey {
    ORVEX_CLASS(CKey, CActionKey)
public:
    using KeyList = std::vector<std::shared_ptr<CKey>>;

    bool IsKey() const override { return true; }
    float GetTime() const override { return m_timeOffset; }
    // Stores and notifies "Time Offset" when the time differs.
    void SetTime(float time) override;

    // Stores "Blend Mode" without notice.
    virtual void SetBlendMode(int mode) { m_blendMode = mode; }
    virtual int GetBlendMode() const { return m_blendMode; }
    // Takes the key's value from the property (typed keys).
    virtual void CaptureValue(const std::shared_ptr<IProperty>& property) {}
    // Copying getters: true and the value from the key of that type.
    virtual bool TryGetString(std::string& out) const { return false; }
    virtual bool TryGetVec3(vec3& out) const { return false; }
    virtual bool TryGetVec2(vec2& out) const { return false; }
    virtual bool TryGetColor(color& out) const { return false; }
    virtual bool TryGetBool(bool& out) const { return false; }
    virtual bool TryGetFloat(float& out) const { return false; }
    // Writes the key's value into the property (typed keys).
    virtual void ApplyValue(const std::shared_ptr<IProperty>& property) {}
    // Reference getters: the key's own value in the key of that type, a
    // shared default in every other key.
    virtual float GetFloat() const { return 0.0f; }
    virtual bool GetBool() const { return false; }
    virtual const color& GetColor() const;
    virtual const quaternion& GetQuaternion() const;
    virtual const std::string& GetString() const;
    virtual const vec2& GetVec2() const;
    virtual const vec3& GetVec3() const;
    // The other key's value, read through this key's type, equals this one.
    virtual bool IsEqual(const std::shared_ptr<CKey>& other) const { return false; }
    // Writes the value at fraction (0 to 1) of the way from keys[index]
    // (this key) to keys[index + 1].
    virtual void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                          double fraction) {}
    // Writes the blend of this key and next (empty for the last key).
    virtual void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                             double fraction) {}

    // A changed "Time Offset" re-sorts the parent track.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

protected:
    float m_timeOffset = 0.0f;
    int m_blendMode = 1;
};

class CKeyBaseFloat : public CKey {
    ORVEX_CLASS(CKeyBaseFloat, CKey)
public:
    // Stores the property's float without comparing or notifying.
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    bool TryGetFloat(float& out) const override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    float GetFloat() const override { return m_value; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;

    float m_value = 0.0f;
};

class CKeyFloat : public CKeyBaseFloat {
    ORVEX_CLASS(CKeyFloat, CKeyBaseFloat)
};

// Degrees, blended like any float (no wrap-around at 360).
class CKeyAngle : public CKeyBaseFloat {
    ORVEX_CLASS(CKeyAngle, CKeyBaseFloat)
};

class CKeyBool : public CKey {
    ORVEX_CLASS(CKeyBool, CKey)
public:
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    bool TryGetBool(bool& out) const override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    bool GetBool() const override { return m_state; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    // Always this key's state.
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;
    // In an editor hierarchy, flags the "Blend Mode" property for the editor.
    virtual void RefreshEditorHints();

    // A new key (not one read from a file) starts with blend mode 0.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;

    bool m_state = false;
};

class CKeyColor : public CKey {
    ORVEX_CLASS(CKeyColor, CKey)
public:
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    bool TryGetColor(color& out) const override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    const color& GetColor() const override { return m_color; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;

    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

class CKeyVec2 : public CKey {
    ORVEX_CLASS(CKeyVec2, CKey)
public:
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    bool TryGetVec2(vec2& out) const override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    const vec2& GetVec2() const override { return m_position; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    virtual const vec2& GetValue() const { return m_position; }
    // Stores and notifies "Position" when the value differs.
    virtual void SetValue(const vec2& value);
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;

    vec2 m_position;
};

class CKeyVec3 : public CKey {
    ORVEX_CLASS(CKeyVec3, CKey)
public:
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    bool TryGetVec3(vec3& out) const override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    const vec3& GetVec3() const override { return m_position; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;

    vec3 m_position;
};

class CKeyQuaternion : public CKey {
    ORVEX_CLASS(CKeyQuaternion, CKey)
public:
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    const quaternion& GetQuaternion() const override { return m_rotation; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    // Spline mode blends with Squad(this key, previous, following, next).
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;

    quaternion m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

class CKeyString : public CKey {
    ORVEX_CLASS(CKeyString, CKey)
public:
    void CaptureValue(const std::shared_ptr<IProperty>& property) override;
    bool TryGetString(std::string& out) const override;
    void ApplyValue(const std::shared_ptr<IProperty>& property) override;
    const std::string& GetString() const override { return m_state; }
    bool IsEqual(const std::shared_ptr<CKey>& other) const override;
    void Evaluate(const std::shared_ptr<IProperty>& property, const KeyList& keys, unsigned index,
                  double fraction) override;
    // Mode 2 switches to the next text from half way on; all else holds.
    void Interpolate(const std::shared_ptr<IProperty>& property, const std::shared_ptr<CKey>& next,
                     double fraction) override;

    // A new key (not one read from a file) starts with blend mode 0.
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    std::string m_state;
};

// No value: a fire-actions track runs the key's "OnFire" action list when
// its playback passes the key.
class CKeyFireAction : public CKey {
    ORVEX_CLASS(CKeyFireAction, CKey)
public:
    // Runs the "OnFire" action list; true when an action ran.
    bool Fire() { return FireEventActions("OnFire"); }
};

} // namespace Orvex
