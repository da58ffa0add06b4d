/*
 * Builds one map of texture descriptors, m_all, from two sides: files listed on disk set onDisk,
 * and references found in project entries add context names. GatherTextureInformation runs the
 * steps in a fixed order: file system, hierarchies, classification, messages. During the hierarchy
 * step the project source calls back into RecordResourceReference, which expands composite
 * resources and files each name through RecordTexture. ClassifyTextures then shares the same
 * descriptors out among the used, missing and unused maps, which the queries, the XML list and the
 * HTML report read. Each step moves its own progress fraction, and ReportProgress weighs them into
 * one percentage for the listeners.
 */
#include "core/files/TextureInfoManager.h"

#include "core/engine/XmlNode.h"
#include "core/files/ResourceFileAccess.h"
#include "core/files/Streams.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/StringUtils.h"

#include <algorithm>
#include <set>

namespace Orvex {

namespace TextureInfoManagerCpp {
namespace {

constexpr int kFileNameKind = 12;
// A list of file names has the single-name kind with bit 0x80 added: 12 | 0x80 = 140.
constexpr int kFileNameListKind = 12 | 0x80;
constexpr uint32_t kPropertyFlagMask = 0x20000;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void AddUnique(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

std::set<std::string> Distinct(const std::vector<std::string>& names) {
    return std::set<std::string>(names.begin(), names.end());
}

// Cuts at the last dot, so "a.b.png" gives "a.b" and a name without a dot comes back whole.
std::string WithoutExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::shared_ptr<TextureDescriptor> FindIn(const TextureMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

} // namespace
} // namespace TextureInfoManagerCpp

void ScanObjectFileReferences(CRttiClass& object, const STextureReferrer& referrer, const std::string& context,
                              ITextureReferenceSink& sink) {
    // Walks the properties by index and skips the null ones. Kinds other than the two file-name
    // kinds are ignored, so an object without such properties reports nothing.
    int count = object.GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IProperty> property = object.GetProperty(i);
        if (!property)
            continue;
        int kind = property->GetKind();
        // Both flags belong to the property as a whole, so for a list each element is reported
        // with the same pair.
        bool hitMap = property->GetName() == "Hitmap file";
        bool propertyFlag = property->TestFlags(TextureInfoManagerCpp::kPropertyFlagMask);
        if (kind == TextureInfoManagerCpp::kFileNameKind) {
            std::string text = property->GetStringValue();
            if (!text.empty())
                sink.RecordResourceReference(context, referrer, text, hitMap, propertyFlag);
        } else if (kind == TextureInfoManagerCpp::kFileNameListKind) {
            // The count is signed; zero or a negative count simply runs no loop.
            const int32_t elements = property->GetElementCount();
            for (int32_t e = 0; e < elements; ++e) {
                std::string text;
                if (property->GetElementText(static_cast<uint32_t>(e), text) && !text.empty())
                    sink.RecordResourceReference(context, referrer, text, hitMap, propertyFlag);
            }
        }
    }
}

// The static pointer keeps the instance alive until the program ends, and callers share its maps
// and listeners. It starts without file access, so gathering returns false until SetFileAccess has
// supplied one.
std::shared_ptr<CTextureInformationManager> CreateTextureInformationManager() {
    static std::shared_ptr<CTextureInformationManager> instance = std::make_shared<CTextureInformationManager>();
    return instance;
}

// --- listeners and progress ----------------------------------------------------------

void CTextureInformationManager::AddListener(ITextureInformationListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CTextureInformationManager::RemoveListener(ITextureInformationListener* listener) {
    // Listeners are raw pointers, so one must be removed here before it is destroyed; removing an
    // unknown one does nothing.
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void CTextureInformationManager::ReportProgress() {
    // With the file system and hierarchy steps done and the others at zero, this gives 100 * (0.1
    // + 0.8) = 90.
    float percent = 100.0f * (0.1f * m_fileSystemFraction + 0.8f * m_hierarchiesFraction +
                              0.05f * m_classificationFraction + 0.1f * m_synchronisationFraction);
    // After a report at 40.0, a value of 40.6 is held back and 41.0 passes. A value that falls
    // back into the range between 1 and 99 is held back too, because its difference is negative.
    if (!(percent <= 1.0f || percent >= 99.0f || percent - m_lastPercent >= 1.0f))
        return;
    // The loop walks m_listeners itself, so a callback must not add or remove listeners: that
    // could invalidate the iteration.
    for (ITextureInformationListener* listener : m_listeners) {
        if (listener)
            listener->OnProgress(percent);
    }
    // Updated only after a report, so steps too small to pass add up until together they reach one
    // percent.
    m_lastPercent = percent;
}

void CTextureInformationManager::SetStatusText(const std::string& text) {
    for (ITextureInformationListener* listener : m_listeners) {
        if (listener)
            listener->OnStatusText(text);
    }
}

void CTextureInformationManager::BeginProgress() {
    for (ITextureInformationListener* listener : m_listeners) {
        if (listener)
            listener->OnStarted();
    }
    // Clearing the last value lets a second run report again; left at 100, it would hold back each
    // value between 1 and 99.
    m_lastPercent = 0.0f;
    m_fileSystemFraction = m_hierarchiesFraction = m_classificationFraction = m_synchronisationFraction = 0.0f;
    for (ITextureInformationListener* listener : m_listeners) {
        if (listener)
            listener->OnProgress(0.0f);
    }
}

// Listeners get OnFinished before the last percentage, so they must still accept OnProgress
// afterwards. The percentage comes from the fractions as they stand and is not forced to 100.
void CTextureInformationManager::EndProgress() {
    for (ITextureInformationListener* listener : m_listeners) {
        if (listener)
            listener->OnFinished();
    }
    ReportProgress();
}

// --- queries ---------------------------------------------------------------------------

void CTextureInformationManager::GetUsedTextures(std::vector<std::shared_ptr<TextureDescriptor>>& out) const {
    for (const auto& [key, descriptor] : m_used)
        out.push_back(descriptor);
}

// Drops the listeners along with the data, so they must be added again. The file access stays, so
// a new gathering can start without another SetFileAccess. Descriptors that callers still hold
// stay valid through their shared pointers.
void CTextureInformationManager::Reset() {
    m_listeners.clear();
    m_fileSystemFraction = m_hierarchiesFraction = m_classificationFraction = m_synchronisationFraction = 0.0f;
    m_lastPercent = 0.0f;
    m_all.clear();
    m_used.clear();
    m_unused.clear();
    m_missing.clear();
    m_project.reset();
    m_visited.clear();
    m_messages.clear();
}

std::shared_ptr<TextureDescriptor> CTextureInformationManager::FindTextureDescriptor(const std::string& name) const {
    std::string key = ResourceReport::LowerAscii(name);
    // Searches in the same order as GetTextureState, so the descriptor found belongs to the state
    // reported there.
    for (const TextureMap* map : {&m_missing, &m_used, &m_unused}) {
        if (auto descriptor = TextureInfoManagerCpp::FindIn(*map, key))
            return descriptor;
    }
    return nullptr;
}

int32_t CTextureInformationManager::GetTextureState(const std::string& name) const {
    std::string key = ResourceReport::LowerAscii(name);
    // Classification puts a texture in one map at most, but LoadUsedTextures can add a name to
    // m_used that is still in m_missing. The missing map wins in that case.
    if (m_missing.count(key))
        return TEXTURE_MISSING;
    if (m_used.count(key))
        return TEXTURE_USED;
    if (m_unused.count(key))
        return TEXTURE_UNUSED;
    return TEXTURE_MISSING;
}

// --- gathering --------------------------------------------------------------------------

bool CTextureInformationManager::GatherTextureInformation(const std::shared_ptr<ITextureProjectSource>& project) {
    // This early return leaves the maps and messages of an earlier run untouched, so false does
    // not always mean that GetMessages has something new.
    if (!project || !m_files)
        return false;
    m_project = project;
    m_all.clear();
    // Files must come before references. A descriptor made from a file gets its size and root
    // folder, while one that already exists gets only the onDisk flag, so the reverse order would
    // lose both for referenced textures.
    GatherFromFileSystem();
    GatherFromHierarchies();
    ClassifyTextures();
    CollectMissingMessages();
    return m_messages.empty();
}

void CTextureInformationManager::GatherFromFileSystem() {
    m_fileSystemFraction = 0.0f;
    ReportProgress();
    SetStatusText("Gathering data from filesystem...");
    m_files->Refresh();
    // The fractions in this step are fixed marks, not measurements. The step weighs 0.1, so 0.3
    // here adds 3 percent to the total.
    m_fileSystemFraction = 0.3f;
    ReportProgress();
    m_fileSystemFraction = 0.5f;
    ReportProgress();
    std::vector<SListedFile> files;
    // These are the same eight extensions that IsTextureFileName accepts. Keep the two lists
    // equal: a type listed only here could never be referenced and would end up as unused.
    m_files->ListFilesByExtension({"png", "dds", "jpg", "jpeg", "bmp", "ogv", "webm", "orvexmovie"}, files);
    m_fileSystemFraction = 0.8f;
    ReportProgress();
    for (const SListedFile& file : files) {
        // References are filed under lower-cased names, so a file meets its references only when
        // it is listed in lower case. If a name is listed twice, the first listing keeps its size
        // and root folder.
        auto it = m_all.find(file.name);
        if (it != m_all.end()) {
            it->second->onDisk = true;
            continue;
        }
        auto descriptor = std::make_shared<TextureDescriptor>(file.name);
        descriptor->onDisk = true;
        descriptor->fileSize = static_cast<int32_t>(file.size);
        descriptor->rootFolder = m_files->GetFileRoot(file.name);
        m_all[file.name] = descriptor;
    }
    m_fileSystemFraction = 1.0f;
    ReportProgress();
}

bool CTextureInformationManager::IsVisited(const std::string& key) const {
    return std::find(m_visited.begin(), m_visited.end(), key) != m_visited.end();
}

// Scans each project entry and its direct children once, then the project hierarchy. The first
// visit fixes the context: an entry reached as a child gets GetChildContext, and is skipped if it
// turns up later in a list.
void CTextureInformationManager::GatherFromHierarchies() {
    m_hierarchiesFraction = 0.0f;
    ReportProgress();
    SetStatusText("Gathering data from hierarchies...");
    m_visited.clear();

    std::vector<std::vector<SProjectEntryInfo>> lists = m_project->CollectEntryLists();
    size_t total = 0;
    // Counts repeated entries too, and skipped ones still raise the processed count, so the
    // fraction ends at 1. Lists of 3 and 2 entries with one repeat give 5 for both. Children are
    // not counted.
    for (const auto& list : lists)
        total += list.size();
    size_t processed = 0;
    for (const auto& list : lists) {
        for (const SProjectEntryInfo& entry : list) {
            if (IsVisited(entry.key)) {
                ++processed;
                continue;
            }
            m_visited.push_back(entry.key);
            // Shows the count before this entry is scanned, so the first text reads [0/total].
            SetStatusText(OrvexFormat("Gathering data from hierarchies... [%d/%d]", static_cast<int>(processed),
                                      static_cast<int>(total)));
            GatherFromProjectEntry(entry, GetEntryContext(entry));
            for (const SProjectEntryInfo& child : entry.children) {
                if (IsVisited(child.key))
                    continue;
                m_visited.push_back(child.key);
                GatherFromProjectEntry(child, GetChildContext(child));
            }
            ++processed;
            // The division needs no zero check, since the loop body runs only when there is at
            // least one entry.
            m_hierarchiesFraction = static_cast<float>(processed) / static_cast<float>(total);
            ReportProgress();
        }
    }
    m_project->ScanProjectHierarchy("project", *this);
    m_visited.clear();
    m_hierarchiesFraction = 1.0f;
    ReportProgress();
}

void CTextureInformationManager::GatherFromProjectEntry(const SProjectEntryInfo& entry, const std::string& context) {
    // Skips only this entry's own file. The caller still goes through its children, which are
    // judged by their own fields.
    if (entry.noResGroup || entry.fileName.empty())
        return;
    // The manager passes itself as the sink, so what the scan finds comes back through
    // RecordResourceReference.
    m_project->ScanHierarchyFile(entry.fileName, context, *this);
}

// Compares exact class names, so a HUD and an in-game menu share "hud", a cut scene gets a prefix,
// and other classes use their own path.
std::string CTextureInformationManager::GetEntryContext(const SProjectEntryInfo& entry) {
    if (entry.className == "CProject_HUD" || entry.className == "CProject_InGameMenu")
        return "hud";
    if (entry.className == "CProject_CutScene")
        return "cutscene." + entry.fullPath;
    return entry.fullPath;
}

// A zoom entry shares its parent's context, so its textures count with those of the parent. It
// keeps its own path if it has its own group, has no parent, or has "poe" in its name in any
// letter case.
std::string CTextureInformationManager::GetChildContext(const SProjectEntryInfo& entry) {
    if (entry.className != "CProject_Zoom")
        return entry.fullPath;
    if (entry.useOwnResGroup)
        return entry.fullPath;
    if (ResourceReport::LowerAscii(entry.name).find("poe") != std::string::npos || !entry.hasParent)
        return entry.fullPath;
    return entry.parentFullPath;
}

bool CTextureInformationManager::IsTextureFileName(const std::string& key) {
    static const char* const kExtensions[] = {"png", "jpg", "jpeg", "dds", "bmp", "ogv", "webm", "orvexmovie"};
    for (const char* extension : kExtensions) {
        std::string tail = std::string(".") + extension;
        // Passes over a bare extension: ".png" has no stem and is no file name.
        if (!TextureInfoManagerCpp::EndsWith(key, tail) || key.size() == tail.size())
            continue;
        std::string stem = key.substr(0, key.size() - tail.size());
        // A separator or wildcard rules the name out, so "wall.png" passes and "walls/wall.png"
        // does not.
        if (stem.find_first_of("\\/:*?\"<>|") == std::string::npos)
            return true;
    }
    return false;
}

std::shared_ptr<TextureDescriptor> CTextureInformationManager::RecordTexture(const std::string& name,
                                                                             const std::string& context) {
    std::string key = Utf8ToLower(name);
    // Must come before the map access below, which creates an empty slot. A slot left null for a
    // rejected name would crash ClassifyTextures.
    if (!IsTextureFileName(key))
        return nullptr;
    std::shared_ptr<TextureDescriptor>& slot = m_all[key];
    if (!slot)
        slot = std::make_shared<TextureDescriptor>(name);
    // A non-empty context list is what ClassifyTextures takes as referenced. Even an empty context
    // string counts, because it is still added as an element.
    TextureInfoManagerCpp::AddUnique(slot->contexts, context);
    return slot;
}

// Files a name that came out of a composite resource or a movie reference. Unlike the plain branch
// of RecordResourceReference, it leaves hitMap and propertyFlag alone.
void CTextureInformationManager::RecordName(const std::string& name, const std::string& context,
                                            const STextureReferrer& object) {
    std::shared_ptr<TextureDescriptor> descriptor = RecordTexture(name, context);
    if (!descriptor)
        return;
    if (object.hasScene)
        descriptor->sceneDownscaleFactor = object.sceneDownscale;
    TextureInfoManagerCpp::AddUnique(descriptor->references, object.fullPath);
}

// Picks a branch by the first extension found anywhere in the lower-cased value, so the order of
// the tests decides when a value contains several.
void CTextureInformationManager::RecordResourceReference(const std::string& context, const STextureReferrer& object,
                                                         const std::string& value, bool hitMap, bool propertyFlag) {
    using TextureInfoManagerCpp::Contains;
    // Items are pooled under one context, whichever hierarchy holds them. Effect textures below do
    // not use this context.
    const std::string usedContext = object.isItem ? std::string("items") : context;
    const std::string lower = ResourceReport::LowerAscii(value);
    if (Contains(lower, ".lorqimage")) {
        // Without a project source the resource cannot be expanded and records nothing. The source
        // stays set after a gathering, until Reset.
        std::vector<std::string> files =
            m_project ? m_project->CollectResourceFiles(lower) : std::vector<std::string>();
        for (const std::string& file : TextureInfoManagerCpp::Distinct(files))
            RecordName(file, usedContext, object);
    } else if (Contains(lower, ".orvexeffect") || Contains(lower, ".lorq_effect")) {
        std::vector<std::string> files =
            m_project ? m_project->CollectResourceFiles(lower) : std::vector<std::string>();
        for (const std::string& file : TextureInfoManagerCpp::Distinct(files)) {
            // An effect does not mark its .dds files as referenced; they count as used only
            // through some other reference.
            if (TextureInfoManagerCpp::EndsWith(file, ".dds"))
                continue;
            // Each effect texture gets a context of its own: "spark.png" is filed under "spark".
            RecordName(file, TextureInfoManagerCpp::WithoutExtension(file), object);
        }
    } else if (Contains(lower, ".orvexmovie")) {
        RecordName(lower, usedContext, object);
    } else if (Contains(lower, ".ogv") || Contains(lower, ".webm")) {
        std::string movie = TextureInfoManagerCpp::WithoutExtension(lower) + ".orvexmovie";
        // For "intro.ogv" this records "intro.orvexmovie" if that file exists, and otherwise
        // "intro.ogv" itself. Without file access the given name is kept.
        RecordName(m_files && m_files->FileExists(movie) ? movie : lower, usedContext, object);
    } else if (Contains(lower, ".lipchar")) {
        std::vector<std::string> files =
            m_project ? m_project->CollectLipSyncTextures(lower) : std::vector<std::string>();
        for (const std::string& file : TextureInfoManagerCpp::Distinct(files))
            RecordName(file, usedContext, object);
    } else {
        // Plain file names end up here. RecordTexture returns null for anything that is not a bare
        // texture or movie name, and such a value is dropped.
        std::shared_ptr<TextureDescriptor> descriptor = RecordTexture(lower, usedContext);
        if (!descriptor)
            return;
        // The last reference decides propertyFlag, while hitMap stays set once any reference has
        // set it.
        descriptor->propertyFlag = propertyFlag;
        if (hitMap)
            descriptor->hitMap = true;
        if (object.hasScene)
            descriptor->sceneDownscaleFactor = object.sceneDownscale;
        TextureInfoManagerCpp::AddUnique(descriptor->references, object.fullPath);
    }
}

void CTextureInformationManager::ClassifyTextures() {
    m_classificationFraction = 0.0f;
    ReportProgress();
    SetStatusText("Finalizing texture informations...");
    m_used.clear();
    m_missing.clear();
    m_unused.clear();
    size_t index = 0;
    for (const auto& [key, descriptor] : m_all) {
        // A descriptor neither on disk nor referenced would enter no map, but gathering makes
        // none: each one starts from a file or from a reference.
        bool referenced = !descriptor->contexts.empty();
        if (descriptor->onDisk && referenced)
            m_used[key] = descriptor;
        else if (!descriptor->onDisk && referenced)
            m_missing[key] = descriptor;
        else if (descriptor->onDisk)
            m_unused[key] = descriptor;
        // The index is raised after the report, so four textures give 0, 0.25, 0.5 and 0.75; the
        // full 1 is set after the loop.
        m_classificationFraction = static_cast<float>(index) / static_cast<float>(m_all.size());
        ReportProgress();
        ++index;
    }
    m_classificationFraction = 1.0f;
    ReportProgress();
}

void CTextureInformationManager::CollectMissingMessages() {
    // GatherTextureInformation returns true only if this list stays empty, so it must be rebuilt
    // after each classification.
    m_messages.clear();
    for (const auto& [key, descriptor] : m_missing)
        m_messages.push_back("Missing texture: \"" + key + "\"!");
}

// --- used list and report ----------------------------------------------------------------

void CTextureInformationManager::SaveUsedTextures(const std::shared_ptr<IStreamWriter>& stream) {
    // A null stream skips only the XML list; the HTML report is still written, and its result is
    // not passed on.
    if (stream) {
        std::shared_ptr<IXMLNode> root = CreateXMLNode();
        root->SetName("used_textures");
        for (const auto& [key, descriptor] : m_used) {
            std::shared_ptr<IXMLNode> texture = root->AddChild();
            texture->SetName("texture");
            texture->SetAttribute("name", key);
        }
        std::string text;
        root->Save(text);
        ResourceReport::WriteText(*stream, text);
    }
    WriteTexturesReport();
}

// Takes the dump first and asks the reader only if the dump cannot be read. Loaded descriptors
// carry just a name, with no contexts, size or onDisk flag, and the other maps are not touched.
void CTextureInformationManager::LoadUsedTextures(const std::string& resourceHierarchyFile, UsedGroupReader reader,
                                                  void* readerContext) {
    std::vector<std::string> names;
    if (m_files && ResourceReport::ReadUsedTexturesDump(*m_files, names)) {
        for (const std::string& key : names)
            m_used[key] = std::make_shared<TextureDescriptor>(key);
        return;
    }
    if (!reader || !reader(resourceHierarchyFile, names, readerContext))
        return;
    // Cleared only after the reader has succeeded, so a failed read keeps the earlier used map.
    m_used.clear();
    for (const std::string& name : names) {
        // Lower-cased because the queries look names up in lower case.
        std::string key = Utf8ToLower(name);
        m_used[key] = std::make_shared<TextureDescriptor>(key);
    }
}

// Writes the maps as they stand, so gather or load first; before that the lists are empty.
bool CTextureInformationManager::WriteTexturesReport() {
    if (!m_files)
        return false;
    std::shared_ptr<IStreamWriter> stream = m_files->OpenWrite("texturesDump.html", "dumps/");
    if (!stream)
        return false;
    using ResourceReport::EscapeHtml;
    std::string html = "<h3>Texture raport</h3></br><br><h4>Missing textures</h4><ul>";
    for (const auto& [key, descriptor] : m_missing)
        html += "<li>" + EscapeHtml(key) + "</li>";
    html += "</ul><h4 color=\"darkorange\">Unused textures</h4><ul>";
    for (const auto& [key, descriptor] : m_unused) {
        // Leaves out files that are gone by now and files whose path contains "/atlas/". They stay
        // in m_unused, so GetTextureState still calls them unused.
        if (!m_files->FileExists(key) || m_files->GetFilePath(key).find("/atlas/") != std::string::npos)
            continue;
        html += "<li>" + EscapeHtml(key) + "</li>";
    }
    html += "</ul><h4 color=\"green\">Used textures</h4><ul>";
    for (const auto& [key, descriptor] : m_used)
        html += "<li>" + EscapeHtml(key) + "</li>";
    html += "</ul>";
    return ResourceReport::WriteText(*stream, html);
}

} // namespace Orvex
