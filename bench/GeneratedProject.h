// A loose install (LooseInstall.h) ready for a project: the root gets an
// I/O manager, and the install is filled with generated location documents
// and project documents before it is mounted.
#pragma once

#include "LooseInstall.h"

#include "core/files/IOManager.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <fstream>
#include <memory>
#include <string>

namespace BenchSupport {

class ProjectInstall : public LooseInstall {
public:
    ProjectInstall() {
        Orvex::CompleteTypeRegistration();
        root.Services().ioManager = Orvex::CreateIOManager();
    }
    ~ProjectInstall() {
        root.Services().fileSystem.reset();
        root.Services().ioManager.reset();
    }

    // The hierarchy in document form.
    static std::string DocumentOf(Orvex::CHierarchy& h) {
        auto stream = std::make_shared<Orvex::CMemoryStreamWriter>();
        h.SaveDocument(stream);
        return std::string(stream->GetData().begin(), stream->GetData().end());
    }
    // A file of the install.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(Game() / name, std::ios::binary);
        out << bytes;
    }
    // A plain hierarchy of this root, for generating documents.
    std::shared_ptr<Orvex::CHierarchy> NewHierarchy() {
        return std::dynamic_pointer_cast<Orvex::CHierarchy>(root.CreateHierarchy(false));
    }
    // count location documents "<prefix><i>.lorqmap", each a root "Map<i>"
    // over objects 2D objects in folders of 50, widths 10 to 99.
    void WriteMaps(const std::string& prefix, int count, int objects) {
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<Orvex::CHierarchy> h = NewHierarchy();
            std::shared_ptr<Orvex::IHierarchyObject> mapRoot =
                h->CreateNamedObject("Map" + std::to_string(i), "CHierarchyRoot", nullptr);
            std::shared_ptr<Orvex::IHierarchyObject> parent;
            for (int n = 0; n < objects; ++n) {
                if (n % 50 == 0)
                    parent = h->CreateNamedObject("Folder" + std::to_string(n / 50), "CHierarchyObject2D", mapRoot);
                std::shared_ptr<Orvex::IHierarchyObject> object =
                    h->CreateNamedObject("Object" + std::to_string(n), "CHierarchyObject2D", parent);
                object->FindProperty("Width", "")->SetString(std::to_string(10 + n % 90));
            }
            Write(MapName(prefix, i), DocumentOf(*h));
            h->Unload();
        }
    }
    static std::string MapName(const std::string& prefix, int i) { return prefix + std::to_string(i) + ".lorqmap"; }
};

} // namespace BenchSupport
