// The demo generator: turns the demo's sources into an install folder.
//
//   orvex_demogen <demo folder> <install folder>
//
// Every sub-folder of the demo folder becomes one data package of its name
// (".lrq") in the install folder; its files go in as they are, except the
// object scripts (".objects"), which become the hierarchy documents named
// by the script's name without ".objects". The configuration file
// ("orvex.lorq") and the window icon ("orvex.bmp") are copied beside the
// packages.
//
// An object script makes objects by class name through the type system, so
// that identifiers and references between the objects are the engine's own:
//
//   # a comment
//   object <path> <class name>
//   set <path> <property name> = <value>
//
// The first object is the root; a path names an object by the names from
// the root down, joined by "/". A value "@<path>" refers to that object.
#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"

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

bool ReadFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string Trim(const std::string& text)
{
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

bool Fail(const std::string& script, int line, const std::string& what)
{
    std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), line, what.c_str());
    return false;
}

// Builds the script's objects and writes them as a hierarchy document.
bool GenerateObjects(const std::string& script, const std::string& text, std::string& document)
{
    CLorq* root = GetEngineRoot();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
    if (!hierarchy)
        return Fail(script, 0, "no hierarchy can be made");
    std::map<std::string, std::shared_ptr<IHierarchyObject>> objects;
    std::vector<SSetting> settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ok = true;
    while (ok && std::getline(lines, line)) {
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
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            std::shared_ptr<IHierarchyObject> parent;
            if (slash != std::string::npos) {
                auto found = objects.find(path.substr(0, slash));
                if (found == objects.end()) {
                    ok = Fail(script, number, "no parent object " + path.substr(0, slash));
                    break;
                }
                parent = found->second;
            } else if (!objects.empty()) {
                ok = Fail(script, number, "a second root object " + path);
                break;
            }
            if (objects.count(path)) {
                ok = Fail(script, number, "a second object " + path);
                break;
            }
            std::shared_ptr<IHierarchyObject> object = hierarchy->CreateNamedObject(name, className, parent);
            if (!object) {
                ok = Fail(script, number, "no object of class " + className);
                break;
            }
            objects[path] = object;
        } else if (verb == "set") {
            const size_t equals = line.find('=');
            const size_t start = line.find(path) + path.size();
            if (equals == std::string::npos || equals < start) {
                ok = Fail(script, number, "expected: set <path> <property> = <value>");
                break;
            }
            settings.push_back({number, path, Trim(line.substr(start, equals - start)), Trim(line.substr(equals + 1))});
        } else {
            ok = Fail(script, number, "unknown word " + verb);
        }
    }
    for (const SSetting& setting : settings) {
        if (!ok)
            break;
        auto found = objects.find(setting.path);
        auto object = found == objects.end() ? nullptr : std::dynamic_pointer_cast<CRttiClass>(found->second);
        if (!object) {
            ok = Fail(script, setting.line, "no object " + setting.path);
            break;
        }
        std::shared_ptr<IProperty> property = object->FindProperty(setting.property, "");
        if (!property) {
            ok = Fail(script, setting.line, "no property \"" + setting.property + "\"");
            break;
        }
        std::string value = setting.value;
        if (!value.empty() && value[0] == '@') {
            auto target = objects.find(value.substr(1));
            if (target == objects.end()) {
                ok = Fail(script, setting.line, "no object " + value.substr(1));
                break;
            }
            value = GuidToString(target->second->GetId());
        }
        if (!property->SetFromText(value)) {
            std::string now;
            property->GetString(now);
            if (now != value)
                ok = Fail(script, setting.line, "\"" + setting.property + "\" does not take " + setting.value);
        }
    }
    if (ok) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        hierarchy->SaveDocument(stream);
        document.assign(stream->GetData().begin(), stream->GetData().end());
        ok = !document.empty() || Fail(script, 0, "nothing was written");
    }
    hierarchy->Unload();
    return ok;
}

bool WritePackage(const fs::path& folder, const std::string& name, const std::vector<SFile>& files)
{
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

// One package from one source folder (files of its sub-folders keep their
// relative names).
bool BuildPackage(const fs::path& source, const fs::path& install)
{
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(source))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<SFile> files;
    for (const fs::path& path : paths) {
        SFile file;
        file.name = fs::relative(path, source).generic_string();
        if (!ReadFile(path, file.bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return false;
        }
        const std::string suffix = ".objects";
        if (file.name.size() > suffix.size() && file.name.ends_with(suffix)) {
            file.name.resize(file.name.size() - suffix.size());
            std::string document;
            if (!GenerateObjects(path.string(), file.bytes, document))
                return false;
            file.bytes = std::move(document);
        }
        files.push_back(std::move(file));
    }
    return WritePackage(install, source.filename().string(), files);
}

bool CopyBeside(const fs::path& demo, const fs::path& install, const char* name)
{
    std::error_code error;
    if (!fs::exists(demo / name))
        return true;
    fs::copy_file(demo / name, install / name, fs::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(stderr, "cannot copy %s: %s\n", name, error.message().c_str());
    return !error;
}

int Run(const fs::path& demo, const fs::path& install)
{
    std::error_code error;
    fs::create_directories(install, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", install.c_str(), error.message().c_str());
        return 1;
    }
    CompleteTypeRegistration();
    CLorq root;
    SetEngineRoot(&root);
    root.SetHierarchyFactory([](bool editor) -> std::shared_ptr<IHierarchy> {
        return std::make_shared<CHierarchy>(editor);
    });
    bool ok = CopyBeside(demo, install, "orvex.lorq") && CopyBeside(demo, install, "orvex.bmp");
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(demo))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders)
        ok = ok && BuildPackage(folder, install);
    SetEngineRoot(nullptr);
    return ok ? 0 : 1;
}

} // namespace DemoGen

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvex_demogen <demo folder> <install folder>\n");
        return 2;
    }
    return DemoGen::Run(argv[1], argv[2]);
}
