// Reads of an element tree for the document loaders' walks over large trees.
// A walk written once as a template over the element type runs on the
// parser's own elements (CXMLNodeEx) without a virtual call per read, and on
// any other IXMLNode through the interface; both give the same answers.
#pragma once

#include "core/engine/XmlNode.h"

#include <typeinfo>

namespace Orvex {

inline unsigned XmlChildCount(const IXMLNode& node) { return node.GetChildCount(); }
inline unsigned XmlChildCount(const CXMLNodeEx& node) { return node.ChildCount(); }
// Null past the end, like PeekChild.
inline const IXMLNode* XmlChildAt(const IXMLNode& node, unsigned index) { return node.PeekChild(index); }
inline const CXMLNodeEx* XmlChildAt(const CXMLNodeEx& node, unsigned index)
{
    return index < node.ChildCount() ? node.ChildAt(index) : nullptr;
}
inline const char* XmlName(const IXMLNode& node) { return node.GetName(); }
inline const char* XmlName(const CXMLNodeEx& node) { return node.Name(); }
inline const char* XmlText(const IXMLNode& node) { return node.GetText(); }
inline const char* XmlText(const CXMLNodeEx& node) { return node.Text(); }
inline const char* XmlAttribute(const IXMLNode& node, const char* name) { return node.GetAttribute(name); }
inline const char* XmlAttribute(const CXMLNodeEx& node, const char* name) { return node.Attribute(name); }

// Whether the name is the literal, compared byte by byte.
template <size_t N>
inline bool XmlNameEquals(const char* name, const char (&literal)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (name[i] != literal[i])
            return false;
    }
    return true;
}

// The element as the parser's own element type, or null for any other
// implementation (the type is final: one comparison of type identities).
inline const CXMLNodeEx* AsParsedXmlNode(const IXMLNode& node)
{
    return typeid(node) == typeid(CXMLNodeEx) ? static_cast<const CXMLNodeEx*>(&node) : nullptr;
}

} // namespace Orvex
