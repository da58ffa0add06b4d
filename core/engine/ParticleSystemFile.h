// Particle-system hierarchy files (conventionally ".lorq_effect"): the
// editable form of a particle effect, a hierarchy whose root object is a
// "CParticleSystem" and whose descendants are emitters and particle
// templates.
//
// The file (integers 32-bit little-endian; a string is a 32-bit length and
// that many bytes):
//   XML length   int32   bytes of XML text that follow (0: the rest of the
//                        file is the document)
//   XML text             the hierarchy's document
//   curve sections       only when the root's "Particle effect mode" is 1
//                        (or missing): one per particle object, in pre-order
// A curve section: the property count, then per property its name, its
// curve count and per curve a present flag (1: the curve's stream form
// follows, 0: an empty entry). Only properties whose "Use Curve" reads true
// are written.
//
// Particle objects: the root's descendants whose class name contains
// "CEmitter" or "CParticle", except objects of class "CParticleSystem"
// itself (whose descendants still count), an object before its children.
//
// Reading is bounded by the bytes that remain: a count that cannot fit ends
// the curve sections (logged), and whatever was read until then stays. An
// entry that is empty or cannot be read comes back as a new curve holding
// the single point (0, 0), made by the curve manager in its pack of the
// empty name.
//
// The engine root's particle-system operations (ILorq) forward here. The
// hierarchies they make must offer the document form (IHierarchyXmlForm,
// scene/hierarchy/IHierarchy.h), as the scene hierarchy does; others can
// neither be read nor written as particle systems.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IHierarchy;
class IHierarchyObject;
class ILorq;
class IStreamReader;
class IStreamWriter;

namespace ParticleSystemFile {

inline constexpr const char* kRootClassName = "CParticleSystem";
inline constexpr const char* kModeProperty = "Particle effect mode";
inline constexpr const char* kUseCurveProperty = "Use Curve";
// The mode whose files carry curve sections.
inline constexpr int32_t kCurveSectionsMode = 1;

// Whether objects of the class are particle objects.
bool IsParticleObjectClass(const std::string& className);
// The particle objects below the root, in pre-order (the root not included).
std::vector<std::shared_ptr<IHierarchyObject>> CollectParticleObjects(const std::shared_ptr<IHierarchyObject>& root);
// The root's "Particle effect mode"; kCurveSectionsMode when the root or the
// property is missing.
int32_t GetEffectMode(const std::shared_ptr<IHierarchyObject>& root);

// ILorq::CreateParticleSystem: a new editor hierarchy; unless the folder is
// empty, named after the file name up to its last "." (the whole name when
// it has none), with a "CParticleSystem" root of that name whose mode is
// set, and saved through root.SaveParticleSystem.
std::shared_ptr<IHierarchy> Create(ILorq& root, const std::string& folder, const std::string& fileName, int32_t mode);
// ILorq::ReadParticleSystem: empty for an empty stream or when no hierarchy
// can be made.
std::shared_ptr<IHierarchy> Read(ILorq& root, const std::shared_ptr<IStreamReader>& stream, int32_t tag, bool editor);
// ILorq::WriteParticleSystem: nothing for an empty hierarchy or stream.
void Write(ILorq& root, const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IStreamWriter>& stream);
// ILorq::SaveParticleSystem: the file folder + "/" + file name through the
// file system, written by root.WriteParticleSystem; nothing when it cannot
// be created.
void Save(ILorq& root, const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
          const std::string& fileName);

} // namespace ParticleSystemFile
} // namespace Orvex
