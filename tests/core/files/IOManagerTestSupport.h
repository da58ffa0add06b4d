// An IO manager for tests that do not load through it: every background
// load, activation and save is refused, nothing is ever busy, and the
// tasks are the subclass's.
#pragma once

#include "core/files/IOManager.h"

#include <memory>
#include <string>

namespace Orvex {
namespace IOManagerTestSupport {

class TStubIOManager : public IIOManager {
public:
    bool LoadHierarchyDocumentInto(const std::shared_ptr<IHierarchyJobTarget>&, const std::shared_ptr<IXMLNode>&,
                                   const std::shared_ptr<IHierarchyObject>&) override {
        return false;
    }
    bool LoadHierarchyFileInto(const std::shared_ptr<IHierarchyJobTarget>&, const std::string&,
                               const std::shared_ptr<IHierarchyObject>&) override {
        return false;
    }
    bool LoadHierarchyDocument(const std::shared_ptr<IHierarchyJobTarget>&, const std::shared_ptr<IXMLNode>&,
                               bool) override {
        return false;
    }
    bool LoadHierarchyFile(const std::shared_ptr<IHierarchyJobTarget>&, const std::string&, bool) override {
        return false;
    }
    bool ActivateHierarchy(const std::shared_ptr<IHierarchyJobTarget>&) override { return false; }
    bool SaveHierarchy(const std::shared_ptr<IHierarchyJobTarget>&, const std::shared_ptr<IStreamWriter>&) override {
        return false;
    }
    bool IsBusy() override { return false; }
    void WaitIdle() override {}
    void AddListener(const std::shared_ptr<IIOManagerListener>&) override {}
    void RemoveListener(const std::shared_ptr<IIOManagerListener>&) override {}
    void ClearListeners() override {}
};

} // namespace IOManagerTestSupport
} // namespace Orvex
