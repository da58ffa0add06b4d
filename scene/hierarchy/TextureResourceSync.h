// The project's texture resource description: a hierarchy whose root is a
// resources root with a node "textures" that sorts one entry per texture
// into the groups "missing", "used" and "unused" (entries may sit in folders
// nested inside a group). The operations here keep that tree in step with
// the texture classification and copy each entry's atlas options into its
// texture descriptor. Entries are moved, not re-created, when their texture
// changes state, so their options survive; an entry is deleted only when its
// texture is no longer known at all.
//
// The texture information is taken through ITextureResourceState;
// MakeTextureResourceState adapts the texture information manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchy;
class CTextureInformationManager;
class IHierarchyObject;
class ITextureProjectSource;
struct TextureDescriptor;

// What the synchronisation needs of the texture classification.
class ITextureResourceState {
public:
    virtual ~ITextureResourceState() = default;
    virtual std::shared_ptr<TextureDescriptor> FindTextureDescriptor(const std::string& key) const = 0;
    // 0 used, 1 unused, 2 missing.
    virtual int32_t GetTextureState(const std::string& key) const = 0;
    // The keys of a state, in key order.
    virtual std::vector<std::string> GetKeys(int32_t state) const = 0;
    // Re-gathers and classifies the project's textures.
    virtual void Gather() = 0;
    virtual void BeginProgress() = 0;
    virtual void EndProgress() = 0;
    // The synchronisation's share of the progress, 0 to 1.
    virtual void ReportSynchronisation(float fraction) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
};

// The manager's classification; Gather runs its gathering over the project.
std::shared_ptr<ITextureResourceState> MakeTextureResourceState(
    const std::shared_ptr<CTextureInformationManager>& manager, const std::shared_ptr<ITextureProjectSource>& project);

// The registered class names of the resource tree.
struct STextureResourceClassNames {
    std::string resourcesRoot = "CProject_ResourcesRoot";
    std::string textureResources = "CProject_TextureResources";
    std::string group = "CProject_Group";
    std::string textureResource = "CProject_TextureResource";
};

// The folder the resource description was written to by the editor tools.
extern const char* const kLegacyResourceFolder;

// Loads the file into a new editor hierarchy; empty (and the hierarchy
// unloaded) unless it holds exactly one resources root.
std::shared_ptr<CHierarchy> LoadResourceHierarchy(const std::string& fileName,
                                                  const STextureResourceClassNames& names = {});
// A new editor hierarchy brought up to date and saved under the file name.
// The file goes to the folder ChooseResourceSaveFolder picks; when there is
// none, or the file system refuses the file, nothing is saved and the
// hierarchy is returned all the same.
std::shared_ptr<CHierarchy> CreateResourceHierarchy(const std::string& fileName, ITextureResourceState& state,
                                                    const STextureResourceClassNames& names = {});
// Brings the hierarchy up to date (its first resources root, made when it
// has none) and returns it.
std::shared_ptr<CHierarchy> UpdateResourceHierarchy(const std::shared_ptr<CHierarchy>& hierarchy,
                                                    ITextureResourceState& state,
                                                    const STextureResourceClassNames& names = {});
// Builds or synchronises the "textures" node of the root.
void SynchronizeResourceHierarchy(const std::shared_ptr<IHierarchyObject>& root, ITextureResourceState& state,
                                  const STextureResourceClassNames& names = {});

// The state an entry's place gives it: the name of the first texture
// resources node above it ("used" 0, "unused" 1, anything else 2).
int32_t GetEntryState(const std::shared_ptr<IHierarchyObject>& entry, const STextureResourceClassNames& names = {});

// A mounted folder the file system lets the description be written to: the
// folder of the mounted file of that name, else the mounted folder named
// like the legacy folder's last part ("Game"), else the first root folder.
// Empty when nothing is mounted.
std::string ChooseResourceSaveFolder(const std::string& fileName);

} // namespace Orvex
