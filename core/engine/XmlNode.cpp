/*
 * Implements an XML element tree with two kinds of children: parsed elements live in their
 * document's storage, while those made by AddChild are owned through handles stored behind the
 * child pointers. A block capacity above 0 marks an array of the element's own; 0 marks one lent
 * by the document. Loading opens the new input, clears the element and lets the parser build the
 * tree below it. Methods that give an element memory of its own call NeedDestructor first.
 * Children from AddChild that get detached are parked in a shared list until
 * ReleaseDetachedXMLNodes runs.
 */
#include "core/engine/XmlNode.h"

#include "core/rtti/ShutdownCallbacks.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace Orvex {
namespace XmlNodeCpp {
namespace {

constexpr const char* kEmpty = "";

// Elements detached from their trees, kept alive until engine shutdown.
struct ParkedNodes {
    // Held whenever nodes is added to, swapped out or counted.
    std::mutex lock;
    std::vector<std::shared_ptr<IXMLNode>> nodes;
};

ParkedNodes& Parked() {
    static ParkedNodes parked;
    return parked;
}

// The list of parked elements, with the release at engine shutdown
// registered before the first element is parked.
ParkedNodes& ParkedForAdding() {
    // The comma expression makes the registration part of initialising a local static, so it runs
    // once, on the first call, even with several threads.
    static const bool registered = (RegisterShutdownCallback(&ReleaseDetachedXMLNodes), true);
    (void)registered;
    return Parked();
}

// The caller owns the result; it comes from new[] and is given back with delete[] in FreeText.
const char* CopyText(const std::string& s) {
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    return p;
}

inline const char* OrEmpty(const char* p) { return p ? p : kEmpty; }

// Depth 10 gives ten tabs, while depth 0 and depths from 11 on give none.
void AppendIndent(std::string& out, unsigned depth) {
    if (depth >= 1 && depth <= 10)
        out.append(depth, '\t');
}

} // namespace
} // namespace XmlNodeCpp

// ---------------------------------------------------------------- blocks

namespace XmlNodeCpp {
namespace {

using Slot = std::shared_ptr<IXMLNode>;

// Frees the array but not the texts it points to: FreeOwnedTexts has released them before, and
// Grow has already carried them over to the new array.
void FreeBlock(XMLBlock<SXMLAttribute>& block) {
    if (block.capacity)
        delete[] block.data;
    block = {};
}

using Children = XMLBlock<CXMLNodeEx*>;

// The handle slots of a children block of the element's own.
inline Slot* Owners(const Children& block) { return reinterpret_cast<Slot*>(block.data + block.capacity); }

// One allocation holds all the pointers followed by all the handles. With 8-byte pointers and
// 16-byte handles, capacity 4 takes 96 bytes and the handles start at byte 32.
inline size_t ChildBlockBytes(uint32_t capacity) { return capacity * (sizeof(CXMLNodeEx*) + sizeof(Slot)); }

void FreeBlock(Children& block) {
    if (block.capacity) {
        Slot* owners = Owners(block);
        // Only the first size slots hold constructed handles; the rest is raw memory and must not
        // be destroyed.
        for (uint32_t i = 0; i < block.size; ++i)
            owners[i].~Slot();
        ::operator delete(block.data, ChildBlockBytes(block.capacity));
    }
    block = {};
}

// Makes room for one more entry in a block of the element's own.
void Grow(XMLBlock<SXMLAttribute>& block) {
    // A lent block has capacity 0 and so is always copied, which gives the element an array it may
    // extend.
    if (block.capacity && block.size < block.capacity)
        return;
    // Leaves room for at least one more entry: sizes 0 to 2 give 4, size 5 gives 10.
    const uint32_t capacity = block.size < 2 ? 4 : block.size * 2;
    auto* data = new SXMLAttribute[capacity];
    // Copies the pointers, not the texts. Own and lent texts can still be told apart afterwards,
    // because OwnsText goes by the address.
    for (uint32_t i = 0; i < block.size; ++i)
        data[i] = block.data[i];
    // Saved first because FreeBlock resets the whole block, size included.
    const uint32_t size = block.size;
    FreeBlock(block);
    block = {data, size, capacity};
}

void Grow(Children& block) {
    if (block.capacity && block.size < block.capacity)
        return;
    const uint32_t capacity = block.size < 2 ? 4 : block.size * 2;
    Children grown{static_cast<CXMLNodeEx**>(::operator new(ChildBlockBytes(capacity))), block.size, capacity};
    Slot* owners = Owners(grown);
    for (uint32_t i = 0; i < block.size; ++i) {
        grown.data[i] = block.data[i];
        // Handles of an own block move along. Children from a lent block get an empty handle,
        // which marks them as parsed elements belonging to the document.
        if (block.capacity)
            new (&owners[i]) Slot(std::move(Owners(block)[i]));
        else
            new (&owners[i]) Slot();
    }
    FreeBlock(block);
    block = grown;
}

// Gives the index of the attribute, or a negative number when there is none.
int FindAttribute(const XMLBlock<SXMLAttribute>& block, const char* name) {
    return FindXMLAttribute(block.data, block.size, name);
}

} // namespace
} // namespace XmlNodeCpp

// ---------------------------------------------------------------- element

CXMLNodeEx::~CXMLNodeEx() {
    // Texts go first: telling own from lent ones needs m_document, and deleting m_parser below may
    // end that document.
    FreeOwnedTexts();
    if (m_children.size) {
        // Take owned subtrees apart level by level so that a deep tree cannot
        // exhaust the call stack through nested destructors. Parsed elements
        // belong to their document, which destroys them; children still held
        // elsewhere keep their own subtrees.
        std::vector<Slot> pending;
        auto takeOwned = [&pending](CXMLNodeEx& x) {
            if (!x.m_children.capacity)
                return;
            Slot* owners = XmlNodeCpp::Owners(x.m_children);
            for (uint32_t i = 0; i < x.m_children.size; ++i)
                if (owners[i])
                    pending.push_back(std::move(owners[i]));
        };
        takeOwned(*this);
        while (!pending.empty()) {
            Slot node = std::move(pending.back());
            pending.pop_back();
            // A count of 1 means this is the last handle. The node's children are moved to the
            // list before it dies at the end of the pass, so its own destructor finds only empty
            // slots and does not recurse.
            if (node.use_count() == 1)
                takeOwned(*static_cast<CXMLNodeEx*>(node.get()));
        }
    }
    ReleaseChildBlock();
    delete m_parser;
}

// Ownership is told by address alone: a text outside the document's storage came from CopyText.
// Without a document every non-null text counts as own, so m_document must stay set as long as
// lent texts are in use.
bool CXMLNodeEx::OwnsText(const char* p) const { return p && !(m_document && m_document->Contains(p)); }

void CXMLNodeEx::FreeText(const char*& p) {
    if (OwnsText(p))
        delete[] p;
    p = nullptr;
}

void CXMLNodeEx::FreeOwnedTexts() {
    FreeText(m_name);
    FreeText(m_text);
    // Lent arrays are walked too, because SetAttribute can put a text of the element's own into an
    // existing entry of one.
    for (uint32_t i = 0; i < m_attributes.size; ++i) {
        FreeText(m_attributes.data[i].name);
        FreeText(m_attributes.data[i].value);
    }
    XmlNodeCpp::FreeBlock(m_attributes);
}

void CXMLNodeEx::NeedDestructor() {
    // A parsed element that was never changed owns nothing and is simply
    // dropped with its document's storage; once it takes something of its
    // own, the storage runs its destructor.
    if (m_home) {
        m_home->AdoptElement(this);
        // Makes this a one-time step, so later changes do not hand the element over again.
        m_home = nullptr;
    }
}

void CXMLNodeEx::ReleaseChildBlock() { XmlNodeCpp::FreeBlock(m_children); }

// The capacity is tested first because a lent block has no handle slots behind it. The index must
// be below the size; callers check that.
bool CXMLNodeEx::IsOwnedChild(uint32_t index) const {
    return m_children.capacity && XmlNodeCpp::Owners(m_children)[index];
}

// For a parsed child the result is an aliasing shared_ptr: it points at the element but counts
// references to the document, so holding one child keeps the entire document in memory.
CXMLNodeEx::Slot CXMLNodeEx::Handle(uint32_t index) const {
    if (IsOwnedChild(index))
        return XmlNodeCpp::Owners(m_children)[index];
    // A parsed element: the handle shares its document.
    return Slot(m_document->shared_from_this(), m_children.data[index]);
}

// Empties the whole subtree, not just this element: each descendant loses its name, text,
// attributes and children, so a handle held elsewhere then shows an empty element.
void CXMLNodeEx::Clear() {
    FreeOwnedTexts();
    // Parsers of detached elements are released last: the elements still
    // being emptied may live in their storage.
    std::vector<std::shared_ptr<CXMLSaxParser>> documents;
    if (m_children.size) {
        // Parsed children go on the list without a handle (an empty control
        // block): they live as long as their document anyway.
        std::vector<Slot> pending;
        auto takeAll = [&pending](CXMLNodeEx& x) {
            for (uint32_t c = 0; c < x.m_children.size; ++c) {
                if (x.IsOwnedChild(c))
                    pending.push_back(XmlNodeCpp::Owners(x.m_children)[c]);
                else
                    pending.push_back(Slot(Slot(), x.m_children.data[c]));
            }
        };
        takeAll(*this);
        // pending has its own copies of the handles, so dropping the slots here destroys no child.
        ReleaseChildBlock();
        auto& parked = XmlNodeCpp::ParkedForAdding();
        std::lock_guard<std::mutex> guard(parked.lock);
        // takeAll appends the next level to pending while the loop runs, so the size is read anew
        // each time and entries are reached by index; an iterator would not survive the growth.
        for (size_t i = 0; i < pending.size(); ++i) {
            auto* x = static_cast<CXMLNodeEx*>(pending[i].get());
            x->FreeOwnedTexts();
            takeAll(*x);
            x->ReleaseChildBlock();
            if (x->m_parser) {
                documents.push_back(std::move(*x->m_parser));
                delete x->m_parser;
                x->m_parser = nullptr;
            }
            // Reset only now, since freeing the texts above still had to ask the document which
            // ones it holds.
            x->m_document = nullptr;
            // Elements made by AddChild stay alive until shutdown; parsed
            // ones live as long as their document anyway.
            if (pending[i].use_count() != 0)
                parked.nodes.push_back(std::move(pending[i]));
        }
    }
    ReleaseChildBlock();
    if (m_parser) {
        documents.push_back(std::move(*m_parser));
        delete m_parser;
        m_parser = nullptr;
    }
    m_document = nullptr;
}

void CXMLNodeEx::Load(const void* data, size_t size) {
    // Copy first: the bytes may lie in this element's own document.
    auto parser = std::make_shared<CXMLSaxParser>();
    const bool opened = parser->Open(data, size);
    LoadOpened(parser, opened);
}

void CXMLNodeEx::Load(std::string&& bytes) {
    auto parser = std::make_shared<CXMLSaxParser>();
    const bool opened = parser->Open(std::move(bytes));
    LoadOpened(parser, opened);
}

void CXMLNodeEx::LoadFromStream(IStreamReader& stream, IXMLTreeWatcher* watcher) {
    auto parser = std::make_shared<CXMLSaxParser>();
    const bool opened = parser->Open(stream);
    LoadOpened(parser, opened, watcher);
}

// Expects a parser that already has its input, so clearing the old document cannot take the source
// bytes away. When opening failed, the old content is gone all the same and the element stays
// empty.
void CXMLNodeEx::LoadOpened(const std::shared_ptr<CXMLSaxParser>& parser, bool opened, IXMLTreeWatcher* watcher) {
    NeedDestructor();
    Clear();
    if (opened)
        LoadFromParser(parser, watcher);
}

void CXMLNodeEx::LoadFromParser(const std::shared_ptr<CXMLSaxParser>& parser, IXMLTreeWatcher* watcher) {
    // The handle on the heap keeps the document alive; m_document is a plain pointer to the same
    // object and is set before the tree is built.
    m_parser = new std::shared_ptr<CXMLSaxParser>(parser);
    m_document = parser.get();
    parser->BuildTree(*this, watcher);
}

// Appends to out without clearing it, one tab per level, walking the tree with a stack of its own
// instead of recursion.
void CXMLNodeEx::Save(std::string& out) const {
    using XmlNodeCpp::AppendIndent;
    // Writes the start of one element; true when its children follow.
    auto open = [&out](const CXMLNodeEx* n, unsigned depth) -> bool {
        // A nameless element is left out with its whole subtree, as the false keeps it off the
        // stack; a nameless root writes nothing.
        if (!n->m_name)
            return false;
        const bool hasChildren = n->m_children.size != 0;
        const bool hasText = n->m_text != nullptr;
        AppendIndent(out, depth);
        out += '<';
        out += n->m_name;
        if (n->m_attributes.size == 0 && !hasText && !hasChildren) {
            out += "/>\n";
            return false;
        }
        for (uint32_t i = 0; i < n->m_attributes.size; ++i) {
            out += ' ';
            out += n->m_attributes.data[i].name;
            out += "=\"";
            AppendXMLEscaped(out, n->m_attributes.data[i].value);
            out += '"';
        }
        if (!hasText && !hasChildren) {
            out += "/>\n";
            return false;
        }
        out += '>';
        if (hasChildren) {
            // A text would close the element when read and lose the children:
            // an element with children is written without its text.
            out += '\n';
            return true;
        }
        AppendXMLEscaped(out, n->m_text);
        out += "</";
        out += n->m_name;
        out += ">\n";
        return false;
    };
    auto close = [&out](const CXMLNodeEx* n, unsigned depth) {
        AppendIndent(out, depth);
        out += "</";
        out += n->m_name;
        out += ">\n";
    };

    struct Frame {
        const CXMLNodeEx* node;
        unsigned depth;
        uint32_t next;
    };
    if (!open(this, 0))
        return;
    std::vector<Frame> stack;
    stack.push_back({this, 0, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        // All children are written, so the end tag follows at the depth of the start tag.
        if (top.next == top.node->m_children.size) {
            close(top.node, top.depth);
            stack.pop_back();
            continue;
        }
        // The position moves on before the push below, which may relocate the frames and leave top
        // dangling; top is not touched after it.
        const CXMLNodeEx* child = top.node->m_children.data[top.next++];
        const unsigned depth = top.depth + 1;
        if (open(child, depth))
            stack.push_back({child, depth, 0});
    }
}

std::shared_ptr<IXMLNode> CXMLNodeEx::AddChild() {
    NeedDestructor();
    auto child = std::make_shared<CXMLNodeEx>();
    // Also turns a lent block into an own one, without which there would be no handle slots to
    // fill.
    XmlNodeCpp::Grow(m_children);
    m_children.data[m_children.size] = child.get();
    // The slot at index size is raw memory, so the handle is constructed in place, not assigned.
    // The size goes up last, keeping every slot below it valid.
    new (&XmlNodeCpp::Owners(m_children)[m_children.size]) Slot(child);
    ++m_children.size;
    return child;
}

unsigned CXMLNodeEx::GetChildCount() const { return m_children.size; }

std::shared_ptr<IXMLNode> CXMLNodeEx::GetChild(unsigned index) const {
    if (index >= m_children.size)
        return {};
    return Handle(index);
}

// Gives no handle, so the pointer is good only as long as something else keeps the child alive.
const IXMLNode* CXMLNodeEx::PeekChild(unsigned index) const {
    return index < m_children.size ? m_children.data[index] : nullptr;
}

// Finds the first direct child with exactly this name, case included; deeper levels are not
// searched and nameless children are passed over.
std::shared_ptr<IXMLNode> CXMLNodeEx::GetChildByName(const char* name) const {
    if (!name)
        return {};
    for (uint32_t i = 0; i < m_children.size; ++i) {
        const CXMLNodeEx* x = m_children.data[i];
        if (x->m_name && std::strcmp(x->m_name, name) == 0)
            return Handle(i);
    }
    return {};
}

// Appends this element and its descendants of that name in document order. maxNesting limits the
// matches on one path from here down: with limit 1, an "a" inside another "a" fails, while two "a"
// side by side pass.
bool CXMLNodeEx::CollectElementsNamed(const char* name, unsigned maxNesting,
                                      std::vector<const IXMLNode*>& found) const {
    if (!name)
        return true;
    auto matches = [name](const CXMLNodeEx* node) {
        const char* a = XmlNodeCpp::OrEmpty(node->m_name);
        const char* b = name;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        return *a == *b;
    };
    // Depth first with an explicit stack: the tree may be nested arbitrarily
    // deep. Each frame counts the matching elements on its path.
    struct Frame {
        const CXMLNodeEx* node;
        uint32_t next;
        unsigned nesting;
    };
    unsigned nesting = 0;
    if (matches(this)) {
        if (maxNesting < 1) {
            // Failure empties the list completely, including entries the caller had put there
            // before.
            found.clear();
            return false;
        }
        found.push_back(this);
        nesting = 1;
    }
    std::vector<Frame> stack;
    if (m_children.size)
        stack.push_back({this, 0, nesting});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.node->m_children.size) {
            stack.pop_back();
            continue;
        }
        const CXMLNodeEx* child = frame.node->m_children.data[frame.next++];
        if (!child)
            continue;
        // Counted in a copy, because the next sibling must start again from the parent's count.
        unsigned childNesting = frame.nesting;
        if (matches(child)) {
            if (++childNesting > maxNesting) {
                found.clear();
                return false;
            }
            found.push_back(child);
        }
        if (child->m_children.size)
            stack.push_back({child, 0, childNesting});
    }
    return true;
}

void CXMLNodeEx::RemoveChild(unsigned index) {
    if (index >= m_children.size)
        return;
    // Keep the child (and its document) alive while it is emptied.
    Slot child = Handle(index);
    // Asked before the entries shift, as the index then stands for the next child.
    const bool owned = IsOwnedChild(index);
    // Clear may take the lock of the parked list itself, and std::mutex cannot be locked twice by
    // one thread, so it has to finish before the guard below.
    static_cast<CXMLNodeEx*>(child.get())->Clear();
    if (owned) {
        auto& parked = XmlNodeCpp::ParkedForAdding();
        std::lock_guard<std::mutex> guard(parked.lock);
        parked.nodes.push_back(child);
    }
    // Closes the gap in place; a lent array is shifted as well, without making a copy of it.
    for (uint32_t i = index; i + 1 < m_children.size; ++i)
        m_children.data[i] = m_children.data[i + 1];
    if (m_children.capacity) {
        Slot* owners = XmlNodeCpp::Owners(m_children);
        // Handles shift in step with the pointers. Removing index 1 of 3 moves slot 2 to slot 1
        // and then destroys slot 2, since slots from the size on must be raw memory.
        for (uint32_t i = index; i + 1 < m_children.size; ++i)
            owners[i] = std::move(owners[i + 1]);
        owners[m_children.size - 1].~Slot();
    }
    --m_children.size;
}

void CXMLNodeEx::SetText(const std::string& text) {
    NeedDestructor();
    FreeText(m_text);
    // An empty text is kept as null, which IsTextEmpty and Save take as having no text.
    if (!text.empty())
        m_text = XmlNodeCpp::CopyText(text);
}

void CXMLNodeEx::SetName(const std::string& name) {
    NeedDestructor();
    FreeText(m_name);
    // Without a name the element is skipped by Save.
    if (!name.empty())
        m_name = XmlNodeCpp::CopyText(name);
}

void CXMLNodeEx::SetAttribute(const std::string& name, const std::string& value) {
    if (name.empty())
        return;
    NeedDestructor();
    int i = XmlNodeCpp::FindAttribute(m_attributes, name.c_str());
    if (i >= 0) {
        SXMLAttribute& a = m_attributes.data[static_cast<size_t>(i)];
        FreeText(a.value);
        // An empty value stays null: HasAttribute still answers true and GetAttribute gives an
        // empty string.
        if (!value.empty())
            a.value = XmlNodeCpp::CopyText(value);
        return;
    }
    // Finds the place that keeps the names in strcmp order: "b" added to "a" and "c" gets position
    // 1, and "c" moves to 2.
    uint32_t pos = 0;
    while (pos < m_attributes.size && std::strcmp(m_attributes.data[pos].name, name.c_str()) < 0)
        ++pos;
    // May replace the array; pos is an index and stays valid.
    XmlNodeCpp::Grow(m_attributes);
    for (uint32_t k = m_attributes.size; k > pos; --k)
        m_attributes.data[k] = m_attributes.data[k - 1];
    m_attributes.data[pos] = {XmlNodeCpp::CopyText(name), value.empty() ? nullptr : XmlNodeCpp::CopyText(value)};
    ++m_attributes.size;
}

const char* CXMLNodeEx::GetText() const { return XmlNodeCpp::OrEmpty(m_text); }

bool CXMLNodeEx::IsTextEmpty() const { return m_text == nullptr; }

const char* CXMLNodeEx::GetName() const { return XmlNodeCpp::OrEmpty(m_name); }

// Comparing lengths first keeps a name with an embedded zero byte from matching its leading part.
// A nameless element matches the empty name.
bool CXMLNodeEx::IsName(const std::string& name) const {
    const char* mine = XmlNodeCpp::OrEmpty(m_name);
    return std::strlen(mine) == name.size() && std::memcmp(mine, name.data(), name.size()) == 0;
}

bool CXMLNodeEx::IsName(const char* name) const {
    return std::strcmp(XmlNodeCpp::OrEmpty(m_name), XmlNodeCpp::OrEmpty(name)) == 0;
}

const char* CXMLNodeEx::GetAttribute(const std::string& name) const { return GetAttribute(name.c_str()); }

// A missing attribute and one with an empty value look the same here; HasAttribute tells them
// apart.
const char* CXMLNodeEx::GetAttribute(const char* name) const {
    int i = XmlNodeCpp::FindAttribute(m_attributes, name);
    if (i < 0)
        return XmlNodeCpp::kEmpty;
    return XmlNodeCpp::OrEmpty(m_attributes.data[static_cast<size_t>(i)].value);
}

bool CXMLNodeEx::HasAttribute(const std::string& name) const { return HasAttribute(name.c_str()); }

bool CXMLNodeEx::HasAttribute(const char* name) const { return XmlNodeCpp::FindAttribute(m_attributes, name) >= 0; }

// ---------------------------------------------------------------- free functions

std::shared_ptr<IXMLNode> CreateXMLNode() { return std::make_shared<CXMLNodeEx>(); }

// Input that cannot be opened gives an empty element, not an empty handle.
std::shared_ptr<IXMLNode> ParseXML(const void* data, size_t size) {
    auto node = std::make_shared<CXMLNodeEx>();
    node->Load(data, size);
    return node;
}

std::shared_ptr<IXMLNode> ParseXML(std::string&& bytes) {
    auto node = std::make_shared<CXMLNodeEx>();
    node->Load(std::move(bytes));
    return node;
}

std::shared_ptr<IXMLNode> ParseXML(IStreamReader& stream, IXMLTreeWatcher* watcher) {
    auto node = std::make_shared<CXMLNodeEx>();
    node->LoadFromStream(stream, watcher);
    return node;
}

std::shared_ptr<IXMLNode> LoadXMLFile(const std::string& path) {
    std::string bytes;
    // When the file cannot be opened, the empty bytes still go to the parser, so the caller gets
    // an element in either case.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return ParseXML(std::move(bytes));
}

bool SaveXMLFile(const IXMLNode& node, const std::string& path) {
    std::string text;
    // The text is complete before the file is opened, because "wb" cuts an existing file to
    // nothing.
    node.Save(text);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing comes first in the expression so that it happens even after a short write; buffered
    // data may also fail only at this point.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

void ReleaseDetachedXMLNodes() {
    std::vector<std::shared_ptr<IXMLNode>> released;
    {
        auto& parked = XmlNodeCpp::Parked();
        std::lock_guard<std::mutex> guard(parked.lock);
        // Only the swap needs the lock; the elements are destroyed when released goes out of
        // scope, after the lock has been given back.
        released.swap(parked.nodes);
    }
}

size_t GetDetachedXMLNodeCount() {
    auto& parked = XmlNodeCpp::Parked();
    std::lock_guard<std::mutex> guard(parked.lock);
    return parked.nodes.size();
}

} // namespace Orvex
