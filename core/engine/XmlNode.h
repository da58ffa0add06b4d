// XML element trees: the element interface IXMLNode and its one
// implementation CXMLNodeEx, built by the in-place parser of XmlReader.h.
//
// An element has a name, attributes ordered by byte-wise name comparison
// (one per name), a text and ordered children. Parsed texts point into the
// parser's buffer, which every element of the tree keeps alive; texts set
// through the operations are the element's own copies.
//
// Writing escapes the five XML characters (& < > " ') of texts and attribute
// values; reading a tree decodes exactly the five matching entities (&amp;
// &lt; &gt; &quot; &apos;) and leaves every other '&' as it is. A text closes
// its element when read, so an element is written either with its children
// or, when it has none, with its text.
#pragma once

#include "core/engine/XmlReader.h"
#include "core/rtti/Prefetch.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Orvex {

class IXMLNode {
public:
    virtual ~IXMLNode() = default;

    // Appends this element and its subtree, as text, to out.
    virtual void Save(std::string& out) const = 0;
    // Clears this element and rebuilds it from the document in the bytes.
    // Nothing readable leaves the element empty.
    virtual void Load(const void* data, size_t size) = 0;
    virtual void Load(std::string&& bytes) = 0;

    virtual std::shared_ptr<IXMLNode> AddChild() = 0;
    virtual unsigned GetChildCount() const = 0;
    virtual std::shared_ptr<IXMLNode> GetChild(unsigned index) const = 0;
    // The child at index without taking a handle (null past the end): for
    // walks over a tree that a handle held elsewhere keeps alive and that
    // nothing changes meanwhile.
    virtual const IXMLNode* PeekChild(unsigned index) const = 0;
    virtual std::shared_ptr<IXMLNode> GetChildByName(const char* name) const = 0;
    virtual void RemoveChild(unsigned index) = 0;
    // Appends every element named name in this subtree, this element
    // included, in document order and without handles (as PeekChild). False,
    // with found emptied, when such elements lie nested inside one another
    // more than maxNesting deep.
    virtual bool CollectElementsNamed(const char* name, unsigned maxNesting,
                                      std::vector<const IXMLNode*>& found) const = 0;

    virtual void SetText(const std::string& text) = 0;
    virtual void SetAttribute(const std::string& name, const std::string& value) = 0;
    virtual void SetName(const std::string& name) = 0;

    // Texts are never null: "" stands for an absent text.
    virtual const char* GetText() const = 0;
    virtual bool IsTextEmpty() const = 0;
    virtual const char* GetName() const = 0;
    virtual bool IsName(const std::string& name) const = 0;
    virtual bool IsName(const char* name) const = 0;
    virtual const char* GetAttribute(const std::string& name) const = 0;
    virtual const char* GetAttribute(const char* name) const = 0;
    virtual bool HasAttribute(const std::string& name) const = 0;
    virtual bool HasAttribute(const char* name) const = 0;
};

// Whether a name is the literal: compared byte by byte up to the first
// difference (no byte past the name's end is read), for walks that test
// many elements against fixed names. The comparisons are written out, one
// per byte of the literal, each with the literal's byte as a constant.
template <size_t N>
inline bool XMLNameIs(const char* name, const char (&literal)[N]) {
    return [&]<size_t... I>(std::index_sequence<I...>) { return ((name[I] == literal[I]) && ...); }
    (std::make_index_sequence<N>{});
}

// A name of at most 15 bytes as two words holding its bytes, zeros after
// them: two names of that size (without zero bytes) are the same exactly
// when their heads are. For readers that compare texts of a parsed document
// with a few known names.
struct SXmlNameHead {
    uint64_t words[2] = {0, 0};
    bool operator==(const SXmlNameHead& other) const {
        return ((words[0] ^ other.words[0]) | (words[1] ^ other.words[1])) == 0;
    }
};
// The head of a known name; false for a longer name, one holding a zero
// byte, or on a machine that is not little-endian.
inline bool XmlNameHeadOf(std::string_view name, SXmlNameHead& head) {
    if (std::endian::native != std::endian::little || name.size() > 15 || name.find('\0') != std::string_view::npos)
        return false;
    head = SXmlNameHead();
    std::memcpy(head.words, name.data(), name.size());
    return true;
}
// The head of the zero-terminated text at p, of which at least 16 bytes may
// be read (see CXMLNodeEx::DocumentBytesFrom), in a few word operations;
// false for a text of 16 bytes or more.
inline bool XmlNameHeadAt(const char* p, SXmlNameHead& head) {
    if (std::endian::native != std::endian::little)
        return false;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t w[2];
    std::memcpy(w, p, sizeof w);
    // The lowest flagged byte of each word is its first zero byte.
    const uint64_t zero0 = (w[0] - kOnes) & ~w[0] & kHigh;
    const uint64_t zero1 = (w[1] - kOnes) & ~w[1] & kHigh;
    // The bytes before the word's first zero (none when it starts with one).
    auto before = [](uint64_t word, uint64_t zero) {
        const unsigned bits = static_cast<unsigned>(std::countr_zero(zero)) & ~7u;
        return bits ? word & (~uint64_t(0) >> (64 - bits)) : 0;
    };
    if (zero0) {
        head.words[0] = before(w[0], zero0);
        head.words[1] = 0;
        return true;
    }
    if (!zero1)
        return false;
    head.words[0] = w[0];
    head.words[1] = before(w[1], zero1);
    return true;
}

template <size_t N>
inline bool XMLNameIs(const IXMLNode& element, const char (&literal)[N]) {
    return XMLNameIs(element.GetName(), literal);
}

// Asks for every cache line from from up to to when that span is short (at
// most maxBytes; otherwise the first maxBytes): parsed documents keep their
// elements, and their texts, in document order, so what a walk reads of one
// element's subtree lies between it and the next element it visits.
inline void XmlPrefetchSpan(const void* from, const void* to, size_t maxBytes) {
    const auto begin = reinterpret_cast<uintptr_t>(from);
    const auto end = reinterpret_cast<uintptr_t>(to);
    const uintptr_t bytes = end > begin && end - begin < maxBytes ? end - begin : maxBytes;
    for (uintptr_t line = begin & ~uintptr_t(63); line < begin + bytes; line += 64)
        Prefetch(reinterpret_cast<const void*>(line));
}

// Attributes or children of an element: a block of the element's own
// (capacity > 0) or one inside the storage of the parsed document
// (capacity 0), which the element never frees. A children block of the
// element's own holds, after the capacity's child pointers, one handle slot
// per child: owning for children made by AddChild, empty for parsed ones.
template <class T>
struct XMLBlock {
    T* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
};

// Elements built by parsing live in the storage of their document's parser
// and are handed out through handles that share the parser: the document and
// every element in it stay alive while any handle to any of them exists.
// Elements made by AddChild are owned by their parent.
class CXMLNodeEx final : public IXMLNode {
public:
    CXMLNodeEx() = default;
    ~CXMLNodeEx() override;
    CXMLNodeEx(const CXMLNodeEx&) = delete;
    CXMLNodeEx& operator=(const CXMLNodeEx&) = delete;

    void Save(std::string& out) const override;
    void Load(const void* data, size_t size) override;
    void Load(std::string&& bytes) override;

    std::shared_ptr<IXMLNode> AddChild() override;
    unsigned GetChildCount() const override;
    std::shared_ptr<IXMLNode> GetChild(unsigned index) const override;
    const IXMLNode* PeekChild(unsigned index) const override;
    std::shared_ptr<IXMLNode> GetChildByName(const char* name) const override;
    void RemoveChild(unsigned index) override;
    bool CollectElementsNamed(const char* name, unsigned maxNesting,
                              std::vector<const IXMLNode*>& found) const override;

    void SetText(const std::string& text) override;
    void SetAttribute(const std::string& name, const std::string& value) override;
    void SetName(const std::string& name) override;

    const char* GetText() const override;
    bool IsTextEmpty() const override;
    const char* GetName() const override;
    bool IsName(const std::string& name) const override;
    bool IsName(const char* name) const override;
    const char* GetAttribute(const std::string& name) const override;
    const char* GetAttribute(const char* name) const override;
    bool HasAttribute(const std::string& name) const override;
    bool HasAttribute(const char* name) const override;

    // Clears this element and rebuilds it from the stream's bytes, from its
    // position to its end (as Load of those bytes).
    // The watcher, when given, is told of every element placed.
    void LoadFromStream(IStreamReader& stream, IXMLTreeWatcher* watcher = nullptr);

    // Frees owned texts, empties attributes, detaches every descendant
    // (emptying it; those made by AddChild are parked) and drops the parser.
    void Clear();

    // Reads without a virtual call, for walks over large trees. Every
    // element of a tree made here is a CXMLNodeEx: cast the root once with
    // From and walk its children with ChildAt. The meaning is that of the
    // virtual reads (texts are never null; "" stands for absent). From is
    // null for any other implementation (the type is final: one comparison
    // of type identities).
    static const CXMLNodeEx* From(const IXMLNode& node) {
        return typeid(node) == typeid(CXMLNodeEx) ? static_cast<const CXMLNodeEx*>(&node) : nullptr;
    }
    unsigned ChildCount() const { return m_children.size; }
    // The child at index, which must be below ChildCount().
    const CXMLNodeEx* ChildAt(unsigned index) const { return m_children.data[index]; }
    const char* Name() const { return m_name ? m_name : ""; }
    const char* Text() const { return m_text ? m_text : ""; }
    bool HasText() const { return m_text != nullptr; }
    // Whether the name is the literal (compared byte by byte).
    template <size_t N>
    bool NameIs(const char (&literal)[N]) const {
        return XMLNameIs(Name(), literal);
    }
    // The attribute's value, "" when it is missing or has no value.
    const char* Attribute(const char* name) const {
        const int i = FindXMLAttribute(m_attributes.data, m_attributes.size, name);
        if (i < 0 || !m_attributes.data[i].value)
            return "";
        return m_attributes.data[i].value;
    }
    // Fetch hints for walks over large parsed trees, which wait on memory
    // more than they compute: PrefetchLinks asks for what reading this
    // element touches next (its name and the start tag's bytes after it,
    // where parsed attribute values lie; its attribute and children lists),
    // PrefetchChild for the child element at index (nothing past the end).
    void PrefetchLinks() const {
        // Addresses past a short name are only hints, never read.
        const auto name = reinterpret_cast<uintptr_t>(m_name);
        Prefetch(m_name);
        Prefetch(reinterpret_cast<const void*>(name + 64));
        Prefetch(reinterpret_cast<const void*>(name + 128));
        Prefetch(m_attributes.data);
        Prefetch(m_children.data);
    }
    void PrefetchChild(unsigned index) const {
        if (index < m_children.size)
            Prefetch(m_children.data[index]);
    }
    // Asks for the element's own fields (they span two cache lines).
    void PrefetchElement() const {
        Prefetch(this);
        Prefetch(&m_attributes.size);
    }
    // How many bytes may be read from p on when p is a text of the document
    // this element was parsed from (the text, the document after it and its
    // terminating zero), for readers that look at a short text several
    // bytes at a time; 0 for any other text (one set through the setters).
    size_t DocumentBytesFrom(const char* p) const { return m_document ? m_document->BytesFrom(p) : 0; }
    // Attributes by position, in name order.
    unsigned AttributeCount() const { return m_attributes.size; }
    const char* AttributeName(unsigned index) const { return m_attributes.data[index].name; }
    const char* AttributeValue(unsigned index) const {
        const char* v = m_attributes.data[index].value;
        return v ? v : "";
    }

private:
    friend class CXMLSaxParser; // builds parsed trees in place
    using Slot = std::shared_ptr<IXMLNode>;

    // A parsed element placed in its document's storage.
    struct ParsedTag {};
    CXMLNodeEx(ParsedTag, CXMLSaxParser* document, const char* name)
        : m_document(document), m_name(name), m_home(document) {}

    void LoadFromParser(const std::shared_ptr<CXMLSaxParser>& parser, IXMLTreeWatcher* watcher = nullptr);
    // Empties this element, then builds it from the parser when it opened
    // its document.
    void LoadOpened(const std::shared_ptr<CXMLSaxParser>& parser, bool opened, IXMLTreeWatcher* watcher = nullptr);
    Slot Handle(uint32_t index) const;
    bool IsOwnedChild(uint32_t index) const;
    bool OwnsText(const char* p) const;
    void FreeText(const char*& p);
    void FreeOwnedTexts();
    void ReleaseChildBlock();
    void NeedDestructor();

    // Parsed trees hold many elements: the fields are kept small (80 bytes).
    std::shared_ptr<CXMLSaxParser>* m_parser = nullptr; // held when this element loaded a document
    CXMLSaxParser* m_document = nullptr;                // holds the parsed texts and parsed children
    const char* m_name = nullptr;
    const char* m_text = nullptr;
    XMLBlock<SXMLAttribute> m_attributes; // sorted by name
    XMLBlock<CXMLNodeEx*> m_children;     // see XMLBlock for the slots of an own block
    CXMLSaxParser* m_home = nullptr;      // storage of a parsed element that owns nothing yet
};

// Reads for walks written once as a template over the element type: on the
// parser's own elements (CXMLNodeEx) they make no virtual call, on any other
// IXMLNode they go through the interface; both give the same answers.
inline unsigned XmlChildCount(const IXMLNode& node) { return node.GetChildCount(); }
inline unsigned XmlChildCount(const CXMLNodeEx& node) { return node.ChildCount(); }
// Null past the end, like PeekChild.
inline const IXMLNode* XmlChildAt(const IXMLNode& node, unsigned index) { return node.PeekChild(index); }
inline const CXMLNodeEx* XmlChildAt(const CXMLNodeEx& node, unsigned index) {
    return index < node.ChildCount() ? node.ChildAt(index) : nullptr;
}
// Fetch hints for a walk about to visit node's children from index on: the
// children a few places ahead are asked for in stages (the element, then
// what it links to, then its first child), so that each is at hand when its
// turn comes. Nothing for other implementations.
inline void XmlPrefetchAhead(const IXMLNode&, unsigned) {}
inline void XmlPrefetchAhead(const CXMLNodeEx& node, unsigned index) {
    const unsigned count = node.ChildCount();
    if (index + 8 < count) {
        if (const CXMLNodeEx* child = node.ChildAt(index + 8)) {
            child->PrefetchElement();
            // A parsed element's first child, when it has no attributes,
            // lies right after it.
            Prefetch(reinterpret_cast<const char*>(child) + 128);
        }
    }
    if (index + 4 < count) {
        if (const CXMLNodeEx* child = node.ChildAt(index + 4))
            child->PrefetchLinks();
    }
    if (index + 2 < count) {
        if (const CXMLNodeEx* child = node.ChildAt(index + 2))
            child->PrefetchChild(0);
    }
}
inline const char* XmlName(const IXMLNode& node) { return node.GetName(); }
inline const char* XmlName(const CXMLNodeEx& node) { return node.Name(); }
inline const char* XmlText(const IXMLNode& node) { return node.GetText(); }
inline const char* XmlText(const CXMLNodeEx& node) { return node.Text(); }

// A new empty element.
std::shared_ptr<IXMLNode> CreateXMLNode();
// A new element loaded from the bytes (always returned; empty when nothing
// could be read).
std::shared_ptr<IXMLNode> ParseXML(const void* data, size_t size);
std::shared_ptr<IXMLNode> ParseXML(std::string&& bytes);
// The same for the stream's bytes from its position to its end; the
// watcher, when given, is told of the elements as the tree is built.
std::shared_ptr<IXMLNode> ParseXML(IStreamReader& stream, IXMLTreeWatcher* watcher = nullptr);

// Whole-file helpers over plain files until the file system takes over:
// read a file into an element (empty element when it cannot be read), and
// write an element tree to a file.
std::shared_ptr<IXMLNode> LoadXMLFile(const std::string& path);
bool SaveXMLFile(const IXMLNode& node, const std::string& path);

// Elements made by AddChild that are removed with RemoveChild, or detached
// when an element is cleared or loaded again, are kept alive (emptied) until
// this runs at engine shutdown (it is registered as a shutdown callback).
// Detached parsed elements are emptied too and live as long as their
// document, that is as long as any handle into it.
void ReleaseDetachedXMLNodes();
size_t GetDetachedXMLNodeCount();

} // namespace Orvex
