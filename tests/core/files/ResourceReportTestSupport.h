// An in-memory file access for the texture and resource report tests:
// mapped files with their root folder and path, and the files written.
#pragma once

#include "core/files/MemoryStreams.h"
#include "core/files/ResourceFileAccess.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ResourceReportTest {

// Lookups go by exact name, so a test has to use the same case and spelling as it passed to Add.
// What is written and what can be read are two separate stores: bytes that go out through
// OpenWrite are not seen by FileExists or OpenRead until a test adds them itself.
class FakeFileAccess final : public Orvex::IResourceFileAccess {
public:
    struct File {
        std::string bytes;
        std::string root = "Game";
        std::string path;
    };

    // Adding a name again replaces the earlier file. A given path does not change the root, which
    // stays Game; without one, menu.png gets the path Game/menu.png.
    void Add(const std::string& name, const std::string& bytes, const std::string& path = std::string()) {
        File file;
        file.bytes = bytes;
        file.path = path.empty() ? "Game/" + name : path;
        files[name] = file;
    }
    // The marker text tells a path that was never opened for writing from one that was opened and
    // left empty.
    std::string Written(const std::string& path) const {
        auto it = written.find(path);
        return it == written.end() ? std::string("<absent>") : std::string(it->second->begin(), it->second->end());
    }

    void Refresh() override { ++refreshes; }
    void ListFilesByExtension(const std::vector<std::string>& extensions,
                              std::vector<Orvex::SListedFile>& result) override {
        result.clear();
        for (const auto& [name, file] : files) {
            for (const std::string& extension : extensions) {
                // The name must be longer than the dot and extension together, which also keeps
                // the subtraction below from wrapping: for png, a.png has 5 characters against 4
                // and is compared, while .png has exactly 4 and is passed over. The comparison is
                // case-sensitive.
                if (name.size() > extension.size() + 1 &&
                    name.compare(name.size() - extension.size() - 1, std::string::npos, "." + extension) == 0) {
                    result.push_back({name, static_cast<uint32_t>(file.bytes.size())});
                    // One match is enough; going on could list the same file twice if an extension
                    // is repeated.
                    break;
                }
            }
        }
    }
    std::string GetFileRoot(const std::string& name) override {
        auto it = files.find(name);
        return it == files.end() ? std::string() : it->second.root;
    }
    bool FileExists(const std::string& name) override { return files.count(name) != 0; }
    std::string GetFilePath(const std::string& name) override {
        auto it = files.find(name);
        return it == files.end() ? std::string() : it->second.path;
    }
    std::shared_ptr<Orvex::IStreamReader> OpenRead(const std::string& name) override {
        auto it = files.find(name);
        if (it == files.end())
            return nullptr;
        return std::make_shared<Orvex::CMemoryStreamReader>(
            it->second.bytes.data(), static_cast<uint32_t>(it->second.bytes.size()), name.c_str());
    }
    std::shared_ptr<Orvex::IStreamWriter> OpenWrite(const std::string& name, const std::string& folder) override {
        if (failWrites)
            return nullptr;
        auto target = std::make_shared<std::vector<uint8_t>>();
        // No separator is put between folder and name, so the folder has to bring its own: dumps/
        // and a.html are stored as dumps/a.html, and Written must be asked for that same text.
        written[folder + name] = target;
        order.push_back(folder + name);
        // The writer keeps a reference to the vector; the map keeps it alive.
        return std::make_shared<Orvex::CMemoryStreamWriter>(*target);
    }

    std::map<std::string, File> files;
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> written;
    std::vector<std::string> order;
    int refreshes = 0;
    // When set, OpenWrite returns null before it touches written or order, so a refused write
    // leaves no trace in either.
    bool failWrites = false;
};

} // namespace ResourceReportTest
