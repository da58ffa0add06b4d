// A test double of the XML element interface: a read-only mirror of a tree,
// so that readers take their path for elements that are not the parser's
// own, to be compared with the parser's elements read directly.
#pragma once

#include "core/engine/XmlNode.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class TXmlMirrorNode final : public IXMLNode {
public:
    explicit TXmlMirrorNode(const IXMLNode& inner) : m_inner(inner) {
        for (unsigned i = 0; i < inner.GetChildCount(); ++i)
            m_children.push_back(std::make_shared<TXmlMirrorNode>(*inner.PeekChild(i)));
    }
    void Save(std::string& out) const override { m_inner.Save(out); }
    void Load(const void*, size_t) override {}
    void Load(std::string&&) override {}
    std::shared_ptr<IXMLNode> AddChild() override { return nullptr; }
    unsigned GetChildCount() const override { return static_cast<unsigned>(m_children.size()); }
    std::shared_ptr<IXMLNode> GetChild(unsigned index) const override {
        return index < m_children.size() ? m_children[index] : nullptr;
    }
    const IXMLNode* PeekChild(unsigned index) const override {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }
    std::shared_ptr<IXMLNode> GetChildByName(const char* name) const override {
        for (const auto& child : m_children) {
            if (child->IsName(name))
                return child;
        }
        return nullptr;
    }
    void RemoveChild(unsigned) override {}
    bool CollectElementsNamed(const char*, unsigned, std::vector<const IXMLNode*>& found) const override {
        found.clear();
        return false;
    }
    void SetText(const std::string&) override {}
    void SetAttribute(const std::string&, const std::string&) override {}
    void SetName(const std::string&) override {}
    const char* GetText() const override { return m_inner.GetText(); }
    bool IsTextEmpty() const override { return m_inner.IsTextEmpty(); }
    const char* GetName() const override { return m_inner.GetName(); }
    bool IsName(const std::string& name) const override { return m_inner.IsName(name); }
    bool IsName(const char* name) const override { return m_inner.IsName(name); }
    const char* GetAttribute(const std::string& name) const override { return m_inner.GetAttribute(name); }
    const char* GetAttribute(const char* name) const override { return m_inner.GetAttribute(name); }
    bool HasAttribute(const std::string& name) const override { return m_inner.HasAttribute(name); }
    bool HasAttribute(const char* name) const override { return m_inner.HasAttribute(name); }

private:
    const IXMLNode& m_inner;
    std::vector<std::shared_ptr<TXmlMirrorNode>> m_children;
};

} // namespace Orvex
