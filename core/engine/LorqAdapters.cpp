/*
 * Answers the engine services' questions by walking from the shared link to the root and on to the
 * service that knows the answer. Three small helpers do the first steps for the file system, the
 * configuration and the device profile; the other methods start from the root themselves. Services
 * are looked up again on each call and none is stored, so a service that the root gains, swaps or
 * loses later is seen at the next call. A gap in the walk gives null, false or an empty result
 * instead of a failure. Stream reading for movie descriptors goes through a helper that is also
 * open to other code.
 */
#include "core/engine/LorqAdapters.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/files/AnimatedImage.h"
#include "core/files/AtlasManager.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "effects/IEffectManager.h"
#include "game/project/IProfileManager.h"

#include <utility>

namespace Orvex {
namespace LorqAdaptersCpp {
namespace {

// Covers both an adapter built with an empty link and a link whose root has been cut. The pointer
// is borrowed: use it within the call that asked for it and don't keep it, since the link is the
// only thing that tells when the root has gone.
CLorq* Root(const LorqLink& link) { return link ? link->root : nullptr; }

// The result is a shared pointer, so a caller that holds it in a local keeps the file system alive
// until its own call is finished.
std::shared_ptr<IFileSystem> FileSystemOf(const LorqLink& link) {
    CLorq* root = Root(link);
    return root ? root->GetFileSystem() : nullptr;
}

std::shared_ptr<IConfig> ConfigOf(const LorqLink& link) {
    CLorq* root = Root(link);
    return root ? root->GetConfig() : nullptr;
}

std::shared_ptr<IDeviceTypeInfo> DeviceOf(const LorqLink& link) {
    CLorq* root = Root(link);
    return root ? root->GetDeviceProfile() : nullptr;
}

} // namespace
} // namespace LorqAdaptersCpp

// The result tells only whether there was a stream. A read that yields nothing still answers true
// with empty bytes, so callers that need content must look at the bytes as well.
bool ReadRestOfStream(IStreamReader* stream, std::string& bytes) {
    bytes.clear();
    if (!stream)
        return false;
    // The size counts from the start of the stream, so what was consumed before has to be taken
    // off: size 10 at position 3 leaves 7 bytes to read.
    const uint32_t size = stream->GetSize();
    const int32_t position = stream->Tell();
    // Catches a position at or past the end, and a negative one. Without it the unsigned
    // subtraction below would wrap round to a huge size, for example 10 - 12.
    if (position < 0 || static_cast<uint32_t>(position) >= size)
        return true;
    bytes.resize(size - static_cast<uint32_t>(position));
    const int32_t got = stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The buffer was sized for the promised bytes, so a short read is cut to what came: 5 of 7
    // leaves 5, and zero or a negative result leaves none. Otherwise the tail would hold zero
    // bytes that look like content.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return true;
}

// --- file system ------------------------------------------------------------------

std::shared_ptr<IConfig> CLorqFileSystemServices::GetConfig() { return LorqAdaptersCpp::ConfigOf(m_link); }

std::shared_ptr<IDeviceTypeInfo> CLorqFileSystemServices::GetDeviceProfile() {
    return LorqAdaptersCpp::DeviceOf(m_link);
}

// Goes to a process-level function and not through the link, so an error can be recorded even when
// there is no root to ask.
void CLorqFileSystemServices::SetStartupError(const std::string& text) { SetStartupErrorText(text); }

void CLorqFileSystemServices::SetStartupErrorFiles(const std::string& lines) { SetStartupErrorFilesText(lines); }

// A missing atlas manager counts as "not an atlas image", the same answer as for a name to which
// the manager gives no kind.
bool CLorqFileSystemServices::IsAtlasImage(const std::string& name) {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    std::shared_ptr<ILorqAtlasManager> atlas = root ? root->GetAtlasManager() : nullptr;
    return atlas && atlas->GetImageKind(name) != ATLAS_IMAGE_NONE;
}

// --- localisation ---------------------------------------------------------------

bool CLorqLocaleServices::FileExists(const std::string& name) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files && files->FileExists(name);
}

// The interface's integer flag becomes a yes or no here: 0 is false and any other value, negative
// ones included, is true.
std::shared_ptr<IStreamReader> CLorqLocaleServices::OpenFile(const std::string& name, int32_t flag) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files ? files->OpenRead(name, flag != 0) : nullptr;
}

// Here the flag is passed on as bits, unlike in OpenFile: the cast keeps the pattern, so -1
// arrives as 0xFFFFFFFF.
std::shared_ptr<IStreamWriter> CLorqLocaleServices::CreateFile(const std::string& name, const std::string& folder,
                                                               int32_t flag) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files ? files->OpenWrite(name, folder, static_cast<uint32_t>(flag)) : nullptr;
}

std::string CLorqLocaleServices::GetDictionaries() {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    if (!root)
        return std::string();
    // The porting manager is held in a local while its answer is copied into the returned string,
    // so the text doesn't depend on the manager afterwards.
    std::shared_ptr<IPortingManager> porting = root->GetPortingManager();
    return porting ? porting->GetDictionaries() : std::string();
}

std::shared_ptr<IJSONManager> CLorqLocaleServices::GetJSONManager() {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    return root ? root->GetJSONManager() : nullptr;
}

// --- curves -----------------------------------------------------------------------

std::shared_ptr<IStreamReader> CLorqCurveStorage::OpenFile(const std::string& name) {
    // Curve packs are read whole into memory.
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files ? files->OpenRead(name, true) : nullptr;
}

// Takes no flags from the caller and passes 0 to the file system, whereas the localisation adapter
// hands its own flag through.
std::shared_ptr<IStreamWriter> CLorqCurveStorage::CreateFile(const std::string& name, const std::string& folder) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files ? files->OpenWrite(name, folder, 0) : nullptr;
}

std::shared_ptr<IConfig> CLorqCurveStorage::GetConfig() { return LorqAdaptersCpp::ConfigOf(m_link); }

// --- fonts ------------------------------------------------------------------------

std::shared_ptr<IStreamReader> CLorqFontScriptHost::OpenFile(const std::string& name) {
    // Passes false where the curve storage passes true, so font scripts don't ask for the
    // whole-file read that curve packs get.
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files ? files->OpenRead(name, false) : nullptr;
}

bool CLorqFontScriptHost::FileExists(const std::string& name) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files && files->FileExists(name);
}

std::shared_ptr<IConfig> CLorqFontScriptHost::GetConfig() { return LorqAdaptersCpp::ConfigOf(m_link); }

std::shared_ptr<IDeviceTypeInfo> CLorqFontScriptHost::GetDeviceProfile() { return LorqAdaptersCpp::DeviceOf(m_link); }

void CLorqFontScriptHost::GetUsedCharacters(CharacterSet& out) {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    // Without a locale system the set is emptied and not left alone, so a caller that reuses one
    // set doesn't take the characters of an earlier call for the current ones.
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    if (locale)
        locale->GetUsedCharacters(out);
    else
        out.clear();
}

// --- porting ----------------------------------------------------------------------

std::shared_ptr<IDeviceTypeInfo> CLorqPortingContext::GetDeviceProfile() const {
    return LorqAdaptersCpp::DeviceOf(m_link);
}

// Walks root, profile manager and active profile in turn. Right-handed is the default whenever one
// of them is missing, for instance before a profile has been chosen.
bool CLorqPortingContext::IsLeftHanded() const {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    return profile && profile->IsLeftHandedMode();
}

// --- movie descriptors ------------------------------------------------------------

bool CLorqMovieDescriptorHost::FileExists(const std::string& name) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    return files && files->FileExists(name);
}

// A file that can't be opened gives a null stream, which ReadRestOfStream turns into false with
// the bytes cleared. The local keeps the stream alive while the raw pointer is in use.
bool CLorqMovieDescriptorHost::ReadFile(const std::string& name, std::string& bytes) {
    std::shared_ptr<IFileSystem> files = LorqAdaptersCpp::FileSystemOf(m_link);
    std::shared_ptr<IStreamReader> stream = files ? files->OpenRead(name, false) : nullptr;
    return ReadRestOfStream(stream.get(), bytes);
}

// False means that there is no profile, and shortName is then left as it was. A profile without a
// name still answers true, with an empty string.
bool CLorqMovieDescriptorHost::GetDeviceShortName(std::string& shortName) {
    std::shared_ptr<IDeviceTypeInfo> device = LorqAdaptersCpp::DeviceOf(m_link);
    if (!device)
        return false;
    const char* name = device->GetName();
    // Assigning a null character pointer to a std::string is undefined, so null is replaced first.
    shortName = name ? name : "";
    return true;
}

// --- resource lists ---------------------------------------------------------------

bool CLorqResourceFileSources::ListImageFrames(const std::string& descriptorPath, std::vector<std::string>& frames) {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    // Each call gets its own parser, so the names read below belong to this descriptor. The list
    // is replaced only after a successful parse; on failure the caller's vector stays as it was.
    std::shared_ptr<CLorqImageParser> parser = root ? root->CreateImageParser() : nullptr;
    if (!parser || !parser->Parse(descriptorPath))
        return false;
    frames = parser->GetImageNames();
    return true;
}

bool CLorqResourceFileSources::ListEffectTextures(const std::string& effectPath, std::vector<std::string>& textures) {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    // The effect manager is reached through the root's service set and not through a getter of the
    // root. Without it the answer is false and the textures are left untouched.
    std::shared_ptr<IEffectManager> effects = root ? root->Services().effectManager : nullptr;
    return effects && effects->ListEffectTextures(effectPath, textures);
}

bool CLorqResourceFileSources::ResolveMovieSource(const std::string& movieName, std::string& source) {
    CLorq* root = LorqAdaptersCpp::Root(m_link);
    return root && root->ResolveMovieSource(movieName, source);
}

} // namespace Orvex
