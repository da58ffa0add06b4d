// Stored references between reflected objects.
//
// reference_ptr<T> holds the target's identifier and a weak cache of the
// target. lock() trusts the cache only while the cached object is attached
// to a hierarchy and still carries the stored identifier; otherwise it looks
// the identifier up in the engine root's identifier map and checks the
// object's class at run time. A missing object or one of another class gives
// an empty pointer; a reference never keeps its target alive.
//
//   reference_ptr<CItem> m_item;            // a member of a reflected class
//   if (auto item = m_item.lock()) ...      // resolve on every use
//
// T is a reflected class (its own class descriptor decides the class test),
// CRttiClass or IHierarchyObject.
#pragma once

#include "core/rtti/Guid.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Orvex {

class IHierarchyObject;
class CClassTypeInfo;

class base_reference_ptr {
public:
    base_reference_ptr() = default;
    explicit base_reference_ptr(const LORQ_GUID& id) : m_id(id) {}
    base_reference_ptr(const base_reference_ptr&) = default;
    // Copies the identifier and the cache.
    base_reference_ptr& operator=(const base_reference_ptr&) = default;
    virtual ~base_reference_ptr();

    // Does nothing here; reference_ptr clears identifier and cache.
    virtual void Reset() {}
    // True when the identifier is all zero (tag word included).
    virtual bool IsNull() const { return m_id.IsNull(); }
    // Reset, then copy the identifier; the cache stays empty.
    virtual void SetGuid(const LORQ_GUID& id) {
        Reset();
        m_id = id;
        m_cache.reset();
    }

    const LORQ_GUID& GetGuid() const { return m_id; }
    // The identifier parsed from its text (tag word 0); the cache is emptied.
    bool SetFromText(const std::string& text);
    std::string ToText() const { return GuidToString(m_id); }
    void SetTag(uint32_t tag) { m_id.tag = tag; }
    // Writes the identifier and leaves the cache as it is (lock() drops a
    // cache that holds another identifier).
    void AssignGuid(const LORQ_GUID& id) { m_id = id; }
    void DropCache() { m_cache.reset(); }
    // Maps the identifier through a load's table and empties the cache.
    void Remap(const GuidRemap& remap);

    bool operator==(const base_reference_ptr& other) const { return m_id == other.m_id; }
    bool operator!=(const base_reference_ptr& other) const { return !(m_id == other.m_id); }

protected:
    // The live object the reference names, of class type (any class when
    // type is null), or empty. Refreshes the cache.
    std::shared_ptr<IHierarchyObject> Resolve(const CClassTypeInfo* type) const;
    void CacheObject(const std::shared_ptr<IHierarchyObject>& object) { m_cache = object; }

    LORQ_GUID m_id;
    mutable std::weak_ptr<IHierarchyObject> m_cache;
};

namespace ReferenceDetail {
// The class descriptor that decides the class test of reference_ptr<T>, or
// null when every object qualifies (T is an interface above the reflected
// classes).
template <class T>
const CClassTypeInfo* TargetType() {
    if constexpr (requires { T::GetStaticTypeInfo(); }) {
        static_assert(std::is_same_v<typename T::ThisClass, T>, "reference_ptr<T>: T must declare its own ORVEX_CLASS");
        return T::GetStaticTypeInfo().get();
    } else {
        return nullptr;
    }
}
} // namespace ReferenceDetail

template <class T>
class reference_ptr : public base_reference_ptr {
public:
    using element_type = T;

    reference_ptr() = default;
    reference_ptr(const reference_ptr&) = default;
    reference_ptr& operator=(const reference_ptr&) = default;
    explicit reference_ptr(const LORQ_GUID& id) : base_reference_ptr(id) {}
    explicit reference_ptr(const std::string& text) { SetFromText(text); }
    explicit reference_ptr(const char* text) { SetFromText(text ? std::string(text) : std::string()); }
    // Takes the object only when it is attached to a hierarchy; otherwise
    // the reference is null.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    reference_ptr(const std::shared_ptr<U>& object) {
        if (object && object->IsAttached()) {
            m_id = object->GetId();
            CacheObject(object);
        }
    }

    // Copies another reference's identifier and cache.
    reference_ptr& operator=(const base_reference_ptr& other) {
        base_reference_ptr::operator=(other);
        return *this;
    }
    // Caches the object and takes its identifier (null for an empty
    // pointer); no attachment test.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    reference_ptr& operator=(const std::shared_ptr<U>& object) {
        m_id = object ? object->GetId() : GetNullObjectId();
        if (object)
            CacheObject(object);
        else
            m_cache.reset();
        return *this;
    }

    void Reset() override {
        m_id = GetNullObjectId();
        m_cache.reset();
    }

    std::shared_ptr<T> lock() const {
        std::shared_ptr<IHierarchyObject> object = Resolve(ReferenceDetail::TargetType<T>());
        if constexpr (std::is_same_v<T, IHierarchyObject>)
            return object;
        else
            return std::static_pointer_cast<T>(object);
    }
};

// Reference values: identifier text; assignment and text reading drop the
// cache and stamp the hierarchy tag; equal when the 20 identifier bytes are.
struct ReferenceValueTraits : ValueTraitsBase {
    static constexpr EValueType kType = VT_REFERENCE;
    static bool ToText(const base_reference_ptr& value, std::string& out);
    static bool FromText(const std::string& text, base_reference_ptr& value, uint32_t tag);
    static bool Assign(base_reference_ptr& target, const base_reference_ptr& source, uint32_t tag);
    static bool Equal(const base_reference_ptr& a, const base_reference_ptr& b) { return a.GetGuid() == b.GetGuid(); }
    static void Remap(base_reference_ptr& value, const GuidRemap& remap) { value.Remap(remap); }
    static bool AsReference(const base_reference_ptr& value, base_reference_ptr* target);
    static bool AsGuid(const base_reference_ptr& value, LORQ_GUID* target);
    static bool AsText(const base_reference_ptr& value, std::string* target);
};

template <>
struct ValueTraits<base_reference_ptr> : ReferenceValueTraits {};
template <class C>
struct ValueTraits<reference_ptr<C>> : ReferenceValueTraits {};

} // namespace Orvex
