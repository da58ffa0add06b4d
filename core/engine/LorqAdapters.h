// The engine root seen through the small interfaces its services ask for:
// the file system's, the localisation's, the curves', the fonts', the
// porting manager's, the movie descriptors' and the resource lists'.
//
// Each adapter reaches the root through a shared link that the root cuts
// when it goes; from then on the adapter answers as if every service were
// absent. No adapter owns the service it serves.
#pragma once

#include "core/engine/CurveManager.h"
#include "core/engine/FontScript.h"
#include "core/engine/ILocaleServices.h"
#include "core/engine/MovieDescriptor.h"
#include "core/engine/PortingManager.h"
#include "core/engine/ResourceFileList.h"
#include "core/files/FileSystemServices.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CLorq;

struct SLorqLink {
    CLorq* root = nullptr;
};

using LorqLink = std::shared_ptr<SLorqLink>;

class CLorqFileSystemServices final : public IFileSystemServices {
public:
    explicit CLorqFileSystemServices(LorqLink link) : m_link(std::move(link)) {}
    std::shared_ptr<IConfig> GetConfig() override;
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() override;
    void SetStartupError(const std::string& text) override;
    void SetStartupErrorFiles(const std::string& lines) override;
    // No resource-information manager answers this yet: false.
    bool IsResourceUsed(const std::string& name) override { return false; }
    // The atlas manager gives the image a kind.
    bool IsAtlasImage(const std::string& name) override;

private:
    LorqLink m_link;
};

class CLorqLocaleServices final : public ILocaleServices {
public:
    explicit CLorqLocaleServices(LorqLink link) : m_link(std::move(link)) {}
    bool FileExists(const std::string& name) override;
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name, int32_t flag) override;
    std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder,
                                              int32_t flag) override;
    std::string GetDictionaries() override;
    std::shared_ptr<IJSONManager> GetJSONManager() override;

private:
    LorqLink m_link;
};

class CLorqCurveStorage final : public ICurveStorage {
public:
    explicit CLorqCurveStorage(LorqLink link) : m_link(std::move(link)) {}
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name) override;
    std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder) override;
    std::shared_ptr<IConfig> GetConfig() override;

private:
    LorqLink m_link;
};

class CLorqFontScriptHost final : public IFontScriptHost {
public:
    explicit CLorqFontScriptHost(LorqLink link) : m_link(std::move(link)) {}
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name) override;
    bool FileExists(const std::string& name) override;
    std::shared_ptr<IConfig> GetConfig() override;
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() override;
    void GetUsedCharacters(CharacterSet& out) override;

private:
    LorqLink m_link;
};

class CLorqPortingContext final : public IPortingContext {
public:
    explicit CLorqPortingContext(LorqLink link) : m_link(std::move(link)) {}
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() const override;
    bool IsLeftHanded() const override;

private:
    LorqLink m_link;
};

class CLorqMovieDescriptorHost final : public IMovieDescriptorHost {
public:
    explicit CLorqMovieDescriptorHost(LorqLink link) : m_link(std::move(link)) {}
    bool FileExists(const std::string& name) override;
    bool ReadFile(const std::string& name, std::string& bytes) override;
    bool GetDeviceShortName(std::string& shortName) override;

private:
    LorqLink m_link;
};

class CLorqResourceFileSources final : public IResourceFileSources {
public:
    explicit CLorqResourceFileSources(LorqLink link) : m_link(std::move(link)) {}
    // The distinct frame images, in order of first use.
    bool ListImageFrames(const std::string& descriptorPath, std::vector<std::string>& frames) override;
    // No particle-effect cache is there yet: false.
    bool ListEffectTextures(const std::string& effectPath, std::vector<std::string>& textures) override;
    bool ResolveMovieSource(const std::string& movieName, std::string& source) override;

private:
    LorqLink m_link;
};

// The rest of the stream from its position (at most what GetSize promises);
// false for a null stream.
bool ReadRestOfStream(IStreamReader* stream, std::string& bytes);

} // namespace Orvex
