// The demo generator: turns the demo's sources into an install folder.
//
//   orvex_demogen <demo folder> <install folder>
//
// Every sub-folder of the demo folder becomes one data package of its name
// (".lrq") in the install folder; its files go in as they are, except the
// object scripts (".objects"), which become the hierarchy documents named
// by the script's name without ".objects" (a script named "<name>.orvexeffect"
// becomes that binary effect file, see WriteEffect). The configuration file
// ("orvex.lorq"), the window icon ("orvex.bmp") and the game's variables
// ("game.json", read from the program's folder) are copied beside the
// packages. A hit map that a script names ("Hitmap file" =
// "<picture>_hitmap.bmp") and its folder does not hold is made from the
// alpha of the folder's "<picture>.png" (AddNamedHitMaps).
//
// An object script makes objects by class name through the type system, so
// that identifiers and references between the objects are the engine's own:
//
//   # a comment
//   object <path> <class name> [<object name>]
//   set <path> <property name> = <value>
//
// One space parts the path from the property name; further spaces belong to
// the name (a property whose name begins with a space).
// A name not found as it stands and written "<group>/<name>" names the
// property of that group (such as "Advanced mode/Click count to punish").
//   connect <path> <trigger name> = @<path> <method name>
//
// The object's name is the path's last part unless the line gives one
// (names with spaces, such as an inventory's "Open Behavior_Move").
// A connection is saved with the object that has the trigger: firing the
// trigger calls the named bound method of the target (a scenario's "OnEnd"
// calling a zoom scene's "AfterShow", say).
//
// The install also gets the demo's player profile ("Player", save slot 1)
// in its profile folder ("profile/", as the configuration keeps profiles in
// the game folder), unless a global profile file is there already: playing
// keeps its profiles across rebuilds of the install.
//
// The first object is the root; a path names an object by the names from
// the root down, joined by "/". A value "@<path>" refers to that object; a
// value "@<document>:<path>" refers to an object of another script (named
// by the document it becomes, e.g. "@demo.lorqproject:Demo/MainMenu"), so
// that a map's switchers can name the project's entries. A list of
// references joins them with "|" ("@<path>|@<path>").
#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/files/ImageData.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"
#include "effects/EffectInstance2D.h"
#include "effects/ParticleSystem.h"
#include "game/project/Profile.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/IHitMapCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace DemoGen {

using namespace Orvex;

struct SFile {
    std::string name;
    std::string bytes;
};

bool ReadFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct SSetting {
    int line = 0;
    std::string path;
    std::string property;
    std::string value;
};

// A trigger connection: the object at path, its trigger, the target's
// reference ("@<path>", as in a setting) and the target's method.
struct SConnection {
    int line = 0;
    std::string path;
    std::string trigger;
    std::string target;
    std::string method;
};

// One object script on its way to a document.
struct SScript {
    std::string source; // the script's path, for messages
    std::string name;   // the document it becomes
    std::string text;
    std::shared_ptr<CHierarchy> hierarchy;
    std::map<std::string, std::shared_ptr<IHierarchyObject>> objects;
    std::vector<SSetting> settings;
    std::vector<SConnection> connections;
    std::string document;
};

// The identifier of a script's object follows from the document it goes
// into and its path, so that every build of the demo gives an object the
// same identifier: a saved game refers to the project's entries by
// identifier, and must still find them after the demo is rebuilt.
LORQ_GUID StableObjectId(const std::string& document, const std::string& path, uint8_t tag) {
    auto fnv = [](const std::string& text, uint64_t hash) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    };
    const std::string key = document + ":" + path;
    const uint64_t high = fnv(key, 14695981039346656037ull);
    const uint64_t low = fnv(key, high ^ 0x9e3779b97f4a7c15ull);
    LORQ_GUID id;
    id.data1 = static_cast<int32_t>(high >> 32);
    id.data2 = static_cast<uint16_t>(high >> 16);
    // A name-based identifier (version 5, RFC 4122 variant), never null.
    id.data3 = static_cast<uint16_t>((high & 0x0fffu) | 0x5000u);
    for (int i = 0; i < 8; ++i)
        id.data4[i] = static_cast<uint8_t>(low >> (56 - 8 * i));
    id.data4[0] = static_cast<uint8_t>((id.data4[0] & 0x3fu) | 0x80u);
    id.tag = tag;
    return id;
}

bool Fail(const std::string& script, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), line, what.c_str());
    return false;
}

const std::string kEffectSuffix = ".orvexeffect";

// A script named "<name>.orvexeffect" builds a particle system (a
// CParticleSystem root, CEmitter2D children, each with its CParticle2D);
// it becomes the binary effect file of the effect it describes, read back
// once to make sure the game will read it.
bool WriteEffect(const SScript& script, CMemoryStreamWriter& stream) {
    auto system = SceneCast<CParticleSystem>(script.hierarchy->GetRoot());
    if (!system)
        return Fail(script.source, 0, "an effect's root must be a CParticleSystem");
    auto effect = std::make_shared<CEffectInstance2D>(script.name);
    system->LinkEffect(effect);
    if (!effect->WriteBinary(stream))
        return Fail(script.source, 0, "the effect was not written whole");
    CMemoryStreamReader check(stream.GetData().data(), static_cast<uint32_t>(stream.GetData().size()),
                              script.name.c_str());
    CEffectInstance2D readBack;
    if (!readBack.ReadBinary(check, nullptr))
        return Fail(script.source, 0, "the effect written does not read back");
    return true;
}

// First pass: makes the script's objects and collects its settings.
bool MakeObjects(SScript& script) {
    CLorq* root = GetEngineRoot();
    script.hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
    if (!script.hierarchy)
        return Fail(script.source, 0, "no hierarchy can be made");
    std::istringstream lines(script.text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string verb, path;
        words >> verb >> path;
        if (verb == "object") {
            std::string className;
            words >> className;
            // The rest of the line, when given, names the object (a name with
            // spaces); the path's last part names it otherwise.
            std::string given;
            std::getline(words, given);
            given = Trim(given);
            const size_t slash = path.rfind('/');
            const std::string name = !given.empty()               ? given
                                     : slash == std::string::npos ? path
                                                                  : path.substr(slash + 1);
            std::shared_ptr<IHierarchyObject> parent;
            if (slash != std::string::npos) {
                auto found = script.objects.find(path.substr(0, slash));
                if (found == script.objects.end())
                    return Fail(script.source, number, "no parent object " + path.substr(0, slash));
                parent = found->second;
            } else if (!script.objects.empty()) {
                return Fail(script.source, number, "a second root object " + path);
            }
            if (script.objects.count(path))
                return Fail(script.source, number, "a second object " + path);
            std::shared_ptr<IHierarchyObject> object = script.hierarchy->CreateObjectByClass(
                StableObjectId(script.name, path, script.hierarchy->GetTag()), name, className, parent, false);
            if (!object)
                return Fail(script.source, number, "no object of class " + className);
            script.objects[path] = object;
        } else if (verb == "set") {
            const size_t equals = line.find('=');
            const size_t start = line.find(path) + path.size();
            if (equals == std::string::npos || equals < start)
                return Fail(script.source, number, "expected: set <path> <property> = <value>");
            // The separators go (one blank on each side), any other blank
            // belongs to the name: "set <path> Start Sequence  = <value>"
            // names "Start Sequence ".
            const size_t from = start < equals && line[start] == ' ' ? start + 1 : start;
            std::string property = line.substr(from, equals - from);
            if (!property.empty() && property.back() == ' ')
                property.pop_back();
            script.settings.push_back({number, path, property, Trim(line.substr(equals + 1))});
        } else if (verb == "connect") {
            const size_t equals = line.find('=');
            const size_t start = line.find(path) + path.size();
            const std::string target = equals == std::string::npos ? std::string() : Trim(line.substr(equals + 1));
            const size_t space = target.rfind(' ');
            if (equals == std::string::npos || equals < start || target.empty() || target[0] != '@' ||
                space == std::string::npos)
                return Fail(script.source, number, "expected: connect <path> <trigger> = @<path> <method>");
            script.connections.push_back({number, path, Trim(line.substr(start, equals - start)),
                                          Trim(target.substr(0, space)), Trim(target.substr(space + 1))});
        } else {
            return Fail(script.source, number, "unknown word " + verb);
        }
    }
    return true;
}

// The object a reference value ("@<path>" or "@<document>:<path>") names,
// or empty with the reason in error.
std::shared_ptr<IHierarchyObject> FindReferred(const SScript& script, const std::map<std::string, SScript*>& scripts,
                                               const std::string& value, std::string& error) {
    const SScript* owner = &script;
    std::string target = value.substr(1);
    if (const size_t colon = target.find(':'); colon != std::string::npos) {
        auto other = scripts.find(target.substr(0, colon));
        if (other == scripts.end()) {
            error = "no script makes " + target.substr(0, colon);
            return nullptr;
        }
        owner = other->second;
        target = target.substr(colon + 1);
    }
    auto referred = owner->objects.find(target);
    if (referred == owner->objects.end()) {
        error = "no object " + value.substr(1);
        return nullptr;
    }
    return referred->second;
}

// Second pass: sets the properties and makes the connections (references
// may name objects of other scripts) and writes the document.
bool ApplySettings(SScript& script, const std::map<std::string, SScript*>& scripts) {
    for (const SSetting& setting : script.settings) {
        auto found = script.objects.find(setting.path);
        auto object = found == script.objects.end() ? nullptr : std::dynamic_pointer_cast<CRttiClass>(found->second);
        if (!object)
            return Fail(script.source, setting.line, "no object " + setting.path);
        std::shared_ptr<IProperty> property = object->FindProperty(setting.property, "");
        // "<group>/<name>" names a property of a group.
        if (const size_t slash = setting.property.find('/'); !property && slash != std::string::npos)
            property = object->FindProperty(setting.property.substr(slash + 1), setting.property.substr(0, slash));
        if (!property)
            return Fail(script.source, setting.line, "no property \"" + setting.property + "\"");
        std::string value = setting.value;
        if (!value.empty() && value[0] == '@') {
            // One reference, or a list of them joined by "|".
            std::string ids;
            for (size_t start = 0; start <= value.size();) {
                const size_t end = std::min(value.find('|', start), value.size());
                std::string error;
                std::shared_ptr<IHierarchyObject> referred =
                    FindReferred(script, scripts, value.substr(start, end - start), error);
                if (!referred)
                    return Fail(script.source, setting.line, error);
                ids += (start == 0 ? "" : "|") + GuidToString(referred->GetId());
                start = end + 1;
            }
            value = ids;
        }
        if (!property->SetFromText(value)) {
            std::string now;
            property->GetString(now);
            if (now != value)
                return Fail(script.source, setting.line, "\"" + setting.property + "\" does not take " + setting.value);
        }
    }
    for (const SConnection& connection : script.connections) {
        auto found = script.objects.find(connection.path);
        if (found == script.objects.end())
            return Fail(script.source, connection.line, "no object " + connection.path);
        std::string error;
        std::shared_ptr<IHierarchyObject> target = FindReferred(script, scripts, connection.target, error);
        if (!target)
            return Fail(script.source, connection.line, error);
        if (!found->second->ConnectTriggerOnce(connection.trigger, target, connection.method))
            return Fail(script.source, connection.line,
                        "\"" + connection.trigger + "\" cannot call \"" + connection.method + "\"");
    }
    auto stream = std::make_shared<CMemoryStreamWriter>();
    if (script.name.ends_with(kEffectSuffix)) {
        if (!WriteEffect(script, *stream))
            return false;
    } else {
        script.hierarchy->SaveDocument(stream);
    }
    script.document.assign(stream->GetData().begin(), stream->GetData().end());
    return !script.document.empty() || Fail(script.source, 0, "nothing was written");
}

bool WritePackage(const fs::path& folder, const std::string& name, const std::vector<SFile>& files) {
    CPackageCreator creator(name, folder.string() + "/", DEVICE_CLASS_WINDOWS);
    for (const SFile& file : files) {
        auto stream = std::make_shared<CMemoryStreamReader>(file.bytes.data(), static_cast<uint32_t>(file.bytes.size()),
                                                            file.name.c_str());
        if (!creator.AddFile(stream)) {
            std::fprintf(stderr, "cannot pack %s into %s.lrq\n", file.name.c_str(), name.c_str());
            return false;
        }
    }
    if (!creator.Finish()) {
        std::fprintf(stderr, "cannot finish %s.lrq\n", name.c_str());
        return false;
    }
    return true;
}

const std::string kScriptSuffix = ".objects";

// The files of one source folder (files of its sub-folders keep their
// relative names); object scripts are read into scripts, to become their
// documents once every script has made its objects.
bool ReadFolder(const fs::path& source, std::vector<SFile>& files, std::vector<std::unique_ptr<SScript>>& scripts) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(source))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        SFile file;
        file.name = fs::relative(path, source).generic_string();
        if (!ReadFile(path, file.bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return false;
        }
        if (file.name.size() > kScriptSuffix.size() && file.name.ends_with(kScriptSuffix)) {
            file.name.resize(file.name.size() - kScriptSuffix.size());
            auto script = std::make_unique<SScript>();
            script->source = path.string();
            script->name = file.name;
            script->text = std::move(file.bytes);
            file.bytes.clear();
            scripts.push_back(std::move(script));
        }
        files.push_back(std::move(file));
    }
    return true;
}

const std::string kHitmapSuffix = "_hitmap.bmp";

// The hit maps the scripts name ("Hitmap file" = "<picture>_hitmap.bmp")
// that the folder does not hold: each is made from the alpha of the
// folder's "<picture>.png", one mask pixel a picture pixel, as the editor's
// hit-map generation makes it.
bool AddNamedHitMaps(const SScript& script, std::vector<SFile>& files) {
    auto held = [&files](const std::string& name) -> const SFile* {
        for (const SFile& file : files)
            if (file.name == name)
                return &file;
        return nullptr;
    };
    for (const SSetting& setting : script.settings) {
        const std::string& name = setting.value;
        if (setting.property != "Hitmap file" || !name.ends_with(kHitmapSuffix) || held(name))
            continue;
        const std::string pictureName = name.substr(0, name.size() - kHitmapSuffix.size()) + ".png";
        const SFile* picture = held(pictureName);
        if (!picture)
            return Fail(script.source, setting.line, "no " + pictureName + " to make " + name + " from");
        auto reader =
            std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(picture->bytes.data()),
                                                  static_cast<uint32_t>(picture->bytes.size()), pictureName.c_str());
        std::shared_ptr<SImageData> image = SImageData::LoadPNG(reader);
        std::shared_ptr<IHitMapMask> mask = image ? BuildHitMapMask(*image, 1) : nullptr;
        CMemoryStreamWriter bytes;
        if (!mask || !mask->WriteBmp(bytes))
            return Fail(script.source, setting.line, "cannot make " + name + " from " + pictureName);
        files.push_back(SFile{name, std::string(bytes.GetData().begin(), bytes.GetData().end())});
    }
    return true;
}

// Every folder becomes one package.
bool BuildPackages(const std::vector<fs::path>& folders, const fs::path& install) {
    std::vector<std::vector<SFile>> contents(folders.size());
    std::vector<std::unique_ptr<SScript>> scripts;
    bool ok = true;
    // The scripts of folder i are scripts[firstScript[i]] up to the next's.
    std::vector<size_t> firstScript(folders.size() + 1, 0);
    for (size_t i = 0; ok && i < folders.size(); ++i) {
        firstScript[i] = scripts.size();
        ok = ReadFolder(folders[i], contents[i], scripts);
        firstScript[i + 1] = scripts.size();
    }
    std::map<std::string, SScript*> byName;
    for (const auto& script : scripts) {
        if (!byName.emplace(script->name, script.get()).second)
            ok = Fail(script->source, 0, "a second script makes " + script->name);
    }
    for (const auto& script : scripts)
        ok = ok && MakeObjects(*script);
    for (size_t i = 0; ok && i < folders.size(); ++i)
        for (size_t k = firstScript[i]; ok && k < firstScript[i + 1]; ++k)
            ok = AddNamedHitMaps(*scripts[k], contents[i]);
    for (const auto& script : scripts)
        ok = ok && ApplySettings(*script, byName);
    for (size_t i = 0; ok && i < folders.size(); ++i) {
        for (SFile& file : contents[i]) {
            auto script = byName.find(file.name);
            if (script != byName.end() && file.bytes.empty())
                file.bytes = script->second->document;
        }
        ok = WritePackage(install, folders[i].filename().string(), contents[i]);
    }
    for (const auto& script : scripts)
        if (script->hierarchy)
            script->hierarchy->Unload();
    return ok;
}

bool CopyBeside(const fs::path& demo, const fs::path& install, const char* name) {
    std::error_code error;
    if (!fs::exists(demo / name))
        return true;
    fs::copy_file(demo / name, install / name, fs::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(stderr, "cannot copy %s: %s\n", name, error.message().c_str());
    return !error;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

bool WriteProfiles(const fs::path& install) {
    const fs::path folder = install / "profile";
    if (fs::exists(folder / "GlobalProfile.prf"))
        return true;
    std::error_code error;
    fs::create_directories(folder, error);
    CProfile player("Player");
    player.SetSaveSlot(1);
    const std::string globalText = ProfileFiles::GlobalDocument(false, false, true, 0, 1);
    return !error && WriteText(folder / ProfileFiles::ProfileFileName(1), player.ToDocument()) &&
           WriteText(folder / "GlobalProfile.prf", globalText);
}

int Run(const fs::path& demo, const fs::path& install) {
    std::error_code error;
    fs::create_directories(install, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", install.c_str(), error.message().c_str());
        return 1;
    }
    CompleteTypeRegistration();
    CLorq root;
    SetEngineRoot(&root);
    root.SetHierarchyFactory(
        [](bool editor) -> std::shared_ptr<IHierarchy> { return std::make_shared<CHierarchy>(editor); });
    bool ok = CopyBeside(demo, install, "orvex.lorq") && CopyBeside(demo, install, "orvex.bmp") &&
              CopyBeside(demo, install, "game.json");
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(demo))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    ok = ok && BuildPackages(folders, install) && WriteProfiles(install);
    SetEngineRoot(nullptr);
    return ok ? 0 : 1;
}

} // namespace DemoGen

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvex_demogen <demo folder> <install folder>\n");
        return 2;
    }
    return DemoGen::Run(argv[1], argv[2]);
}
