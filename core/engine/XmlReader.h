// The engine's in-place XML tokenizer (CXMLSaxParser) and the pull reader
// over it (CXMLSaxReader).
//
// The parser owns one copy of the whole document and cuts it into tokens by
// writing zero bytes into that copy: names, texts and attribute values are
// pointers into the buffer and stay valid as long as the parser lives. The
// dialect is small: no entity decoding here, no CDATA, no mixed content; a
// text ends its element (the end tag after a text is passed over).
//
// Element trees (XmlNode.h) are built on the parser; readers that walk large
// files without a tree (atlas lists, spreadsheet import) use CXMLSaxReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IXMLNode;
class CXMLNodeEx;
class IStreamReader;

// One attribute: zero-terminated name and value. The value may be null
// (an absent value, set through SetAttribute with an empty text).
struct SXMLAttribute {
    const char* name = nullptr;
    const char* value = nullptr;
};

// Attribute sets are kept sorted by plain byte-wise comparison of the names,
// one entry per name. These helpers keep that order.
// Index of the attribute with that name, or -1.
int FindXMLAttribute(const SXMLAttribute* list, size_t count, const char* name);
int FindXMLAttribute(const std::vector<SXMLAttribute>& list, const char* name);
// Inserts in order unless the name is already there (the existing entry
// wins). Returns true when inserted.
bool InsertXMLAttribute(std::vector<SXMLAttribute>& list, const char* name, const char* value);

// The escaping the writer applies: appends text with & < > " ' replaced by
// their entities.
void AppendXMLEscaped(std::string& out, const char* text);
// Decodes &amp; &lt; &gt; &quot; &apos; in place; other '&' stay.
void DecodeXMLEntitiesInPlace(char* text);

// Large documents keep their copy and their tree in large blocks, and the
// last two blocks freed (up to 64 MiB) are kept for the next document. This
// gives them back to the system.
void ReleaseCachedXMLBlocks();

// Told of the elements as the tree builder places and finishes them, for
// a walk that can be done while the document is read instead of over the
// finished tree afterwards. OnElement comes once an element's name and
// attributes are read (entities decoded), before its text and children,
// in document order; parent is the element it becomes a child of, null for
// the document element (elements after the document element's end become
// its children too). OnClose comes once nothing more is added under the
// element: for the document element only at the very end. Every element
// told of is closed, innermost first, except one whose OnElement answered
// false: nothing more is told of its subtree then, its own close included
// (for the document element that is every later element).
class IXMLTreeWatcher {
public:
    virtual ~IXMLTreeWatcher() = default;
    // True to be told of the element's descendants and of its close.
    virtual bool OnElement(const CXMLNodeEx& element, const CXMLNodeEx* parent) = 0;
    virtual void OnClose(const CXMLNodeEx& element) = 0;
};

enum EXMLSaxEventKind : int32_t {
    XML_EVENT_NONE = 0,
    XML_EVENT_START = 1,
    XML_EVENT_END = 2,
    XML_EVENT_TEXT = 3,
};

// What one step of the parser produced.
struct SXMLSaxEvent {
    int32_t kind = XML_EVENT_NONE;
    const char* name = nullptr;            // start and end events
    const char* text = nullptr;            // text events (raw bytes)
    std::vector<SXMLAttribute> attributes; // start events, sorted by name

    void Reset() {
        kind = XML_EVENT_NONE;
        name = nullptr;
        text = nullptr;
        attributes.clear();
    }
    // The attribute's value, "" when the attribute is missing or has no value.
    const char* GetAttribute(const char* attributeName) const;
    bool HasAttribute(const char* attributeName) const;
};

class CXMLSaxParser : public std::enable_shared_from_this<CXMLSaxParser> {
public:
    CXMLSaxParser();
    ~CXMLSaxParser();
    CXMLSaxParser(const CXMLSaxParser&) = delete;
    CXMLSaxParser& operator=(const CXMLSaxParser&) = delete;

    // Takes a copy of size bytes. Fails (and sets the failure flag) when
    // there is nothing to read. Drops any earlier document.
    bool Open(const void* data, size_t size, std::string sourceName = {});
    // Takes the bytes themselves, without copying.
    bool Open(std::string&& bytes, std::string sourceName = {});
    // Reads the stream's bytes from its position to its end. A large
    // document is read straight into a kept large block (see
    // ReleaseCachedXMLBlocks), so loading one document after another takes
    // no fresh pages for the text.
    bool Open(IStreamReader& stream, std::string sourceName = {});

    // Produces the next event into ev (which is emptied first). False when
    // the document yields no further event.
    bool NextEvent(SXMLSaxEvent& ev) {
        ev.Reset();
        if (!m_begin)
            return false;
        if (m_state == 1)
            return ReadEndTag(ev);
        if (m_state == 2)
            return ReadText(ev);
        return ScanTag(ev);
    }

    bool HasFailed() const { return m_failed; }
    const std::string& GetSourceName() const { return m_sourceName; }
    // True when p points into this parser's document buffer.
    bool Contains(const char* p) const {
        // Compared as integers: p may point anywhere.
        const auto v = reinterpret_cast<uintptr_t>(p);
        return v - reinterpret_cast<uintptr_t>(m_begin) <=
                   reinterpret_cast<uintptr_t>(m_end) - reinterpret_cast<uintptr_t>(m_begin) &&
               m_begin;
    }

    // How many bytes may be read from p on when p points into the document
    // buffer (up to and with its terminating zero); 0 otherwise.
    size_t BytesFrom(const char* p) const { return Contains(p) ? static_cast<size_t>(m_end - p) + 1 : 0; }

    // When set, texts and attribute values are handed out with the five XML
    // entities decoded (element trees); by default they are raw.
    void SetDecodeEntities(bool decode) { m_decodeEntities = decode; }

    // Storage for the element tree built over this document: memory (16-byte
    // aligned) that lives as long as the parser, and elements placed in it
    // that the parser destroys when it goes.
    void* AllocateStorage(size_t bytes) {
        bytes = (bytes + 15) & ~static_cast<size_t>(15);
        if (static_cast<size_t>(m_storageEnd - m_storagePos) < bytes)
            return AllocateStorageChunk(bytes);
        void* p = m_storagePos;
        m_storagePos += bytes;
        return p;
    }
    void AdoptElement(IXMLNode* element);

    // Builds root's tree straight from the document (as the element tree's
    // load does from the events, without making them). root must be empty.
    // The watcher, when given, is told of every element placed.
    void BuildTree(CXMLNodeEx& root, IXMLTreeWatcher* watcher = nullptr);

private:
    struct StorageChunk;
    struct AdoptedElement;
    void ReleaseStorage();
    void ReleaseCopy();
    void* AllocateStorageChunk(size_t bytes);

    bool ScanTag(SXMLSaxEvent& ev);
    // Just past the first byte of the next element or end tag, passing over
    // declarations and comments; null when there is none.
    char* FindTag(char* pos);
    char* FindTagSlow(char* pos);
    template <class Sink>
    char* ReadStartTagInto(char* nameStart, Sink& sink, char& stop);
    bool ReadStartTag(SXMLSaxEvent& ev, char* nameStart);
    bool ReadEndTag(SXMLSaxEvent& ev);
    bool ReadText(SXMLSaxEvent& ev);
    bool StartOpened(char* text, size_t size);
    // Where a copy of size bytes goes (a large block for a large document,
    // else m_data), with room for the terminating zero; StartCopied starts
    // on the first size bytes put there.
    char* CopyTarget(size_t size);
    bool StartCopied(size_t size);
    std::string m_sourceName;
    std::string m_data;     // the document; its terminating zero guards every scan
    char* m_copy = nullptr; // or a large block holding a copy of it, zero-terminated
    size_t m_copyBytes = 0;
    char* m_begin = nullptr;
    char* m_end = nullptr;
    char* m_pos = nullptr;
    bool m_failed = false;
    bool m_decodeEntities = false;
    const char* m_selfCloseName = nullptr;
    int32_t m_state = 0; // 0 next tag, 1 self-closed end due, 2 after a start tag's '>'

    StorageChunk* m_chunks = nullptr;
    char* m_storagePos = nullptr;
    char* m_storageEnd = nullptr;
    AdoptedElement* m_adopted = nullptr;
};

// Pull reader over a parser: one current event, stepped on request.
class CXMLSaxReader {
public:
    CXMLSaxReader();
    ~CXMLSaxReader();

    // Takes the parser and fetches the first event.
    bool Open(std::shared_ptr<CXMLSaxParser> parser);
    // Fetches the next event.
    bool Next();
    // True when the current event has that kind and (when given) that name;
    // then, when advance is set, steps on. False whenever the reader failed.
    bool Is(int32_t kind, const char* name, bool advance);
    // Skips whole elements until Is(kind, name) holds; then steps on when asked.
    bool Find(int32_t kind, const char* name, bool advance);
    // Steps past the current event; past a whole element for a start event.
    bool Skip();

    const SXMLSaxEvent& GetEvent() const { return m_event; }
    bool IsFailed() const { return m_failed; }

private:
    std::shared_ptr<CXMLSaxParser> m_parser;
    SXMLSaxEvent m_event;
    bool m_failed = true;
};

} // namespace Orvex
