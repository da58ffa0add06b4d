#include "core/engine/XmlReader.h"

#include "core/engine/XmlNode.h"
#include "core/files/Streams.h"
#include "core/rtti/LargePages.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvex {
namespace XmlReaderCpp {
namespace {

// White space is any byte of value 0x20 or less.
inline bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Bytes that end names: white space (the zero byte included) and the
// extra stop bytes of each kind of name.
enum : uint8_t { kElementNameStop = 1, kAttributeNameStop = 2 };

struct StopTable {
    uint8_t v[256] = {};
    constexpr StopTable() {
        for (int i = 0; i <= 0x20; ++i)
            v[i] = kElementNameStop | kAttributeNameStop;
        v[static_cast<uint8_t>('>')] |= kElementNameStop;
        v[static_cast<uint8_t>('/')] |= kElementNameStop;
        v[static_cast<uint8_t>('=')] |= kAttributeNameStop;
    }
};

constexpr StopTable kStops;

// First byte that is not white space.
inline char* SkipSpace(char* p, char* end) {
    while (p < end && IsSpace(*p))
        ++p;
    return p;
}

// First byte of the stop class. The document's terminating zero counts as
// white space, so the scan never passes the end.
inline char* ScanToStop(char* p, uint8_t stopClass) {
    for (;;) {
        if (kStops.v[static_cast<uint8_t>(p[0])] & stopClass)
            return p;
        if (kStops.v[static_cast<uint8_t>(p[1])] & stopClass)
            return p + 1;
        if (kStops.v[static_cast<uint8_t>(p[2])] & stopClass)
            return p + 2;
        if (kStops.v[static_cast<uint8_t>(p[3])] & stopClass)
            return p + 3;
        p += 4;
    }
}

inline char* FindByte(char* p, char* end, char c) {
    if (p >= end)
        return nullptr;
    return static_cast<char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
}

// The same for bytes that are usually close by (the end of a value, the next
// tag): sixteen bytes at a time in line, without a library call.
inline char* FindNear(char* p, char* end, char c) {
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, needle)));
        if (found)
            return p + std::countr_zero(found);
        p += 16;
    }
    for (; p < end; ++p) {
        if (*p == c)
            return p;
    }
    return nullptr;
#else
    const uint64_t pattern = 0x0101010101010101ull * static_cast<uint8_t>(c);
    for (int i = 0; i < 4 && end - p >= 8; ++i) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        x ^= pattern;
        // Bytes equal to c are now zero; the lowest flagged byte (the first
        // in memory on this little-endian build) is the first match.
        const uint64_t found = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
        if (found)
            return p + (std::countr_zero(found) >> 3);
        p += 8;
    }
    return FindByte(p, end, c);
#endif
}

// FindNear that also notes the first '&' before the byte found (amp stays
// null when there is none), so that tokens without entities are not
// searched again.
inline char* FindNearNoting(char* p, char* end, char c, char*& amp) {
    amp = nullptr;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    const __m128i ampersand = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, needle)));
        unsigned amps = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ampersand)));
        if (found)
            amps &= (found & (0u - found)) - 1; // those before the match
        if (amps && !amp)
            amp = p + std::countr_zero(amps);
        if (found)
            return p + std::countr_zero(found);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == c)
            return p;
        if (*p == '&' && !amp)
            amp = p;
    }
    return nullptr;
}

// Decodes the five entities of a zero-terminated token in place, from its
// first '&' on.
void DecodeEntitiesFrom(char* r) {
    char* w = r;
    while (*r) {
        if (*r == '&') {
            // Only the five XML entities; anything else stays as written.
            char value = 0;
            int length = 0;
            switch (r[1]) {
            case 'a':
                if (r[2] == 'm' && r[3] == 'p' && r[4] == ';')
                    value = '&', length = 5;
                else if (r[2] == 'p' && r[3] == 'o' && r[4] == 's' && r[5] == ';')
                    value = '\'', length = 6;
                break;
            case 'l':
                if (r[2] == 't' && r[3] == ';')
                    value = '<', length = 4;
                break;
            case 'g':
                if (r[2] == 't' && r[3] == ';')
                    value = '>', length = 4;
                break;
            case 'q':
                if (r[2] == 'u' && r[3] == 'o' && r[4] == 't' && r[5] == ';')
                    value = '"', length = 6;
                break;
            default:
                break;
            }
            if (length) {
                *w++ = value;
                r += length;
                continue;
            }
        }
        *w++ = *r++;
    }
    *w = '\0';
}

inline bool SameText(const char* a, const char* b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return std::strcmp(a, b) == 0;
}

// Large blocks (a big document's copy and its tree) go on large pages: a
// first load then takes one page fault per 2 MiB instead of one per 4 KiB,
// which on virtual machines costs more than the parsing. Smaller blocks are
// ordinary allocations.
inline bool IsLargeBlock(size_t bytes) { return bytes >= kLargePageBytes; }

// The last large blocks given back, kept for the next document (a location
// switch parses one document after another): at most two, of at most 64 MiB
// together.
struct BlockCache {
    std::mutex lock;
    struct Entry {
        void* p = nullptr;
        size_t bytes = 0;
    } entries[2];
};

BlockCache& Cache() {
    static BlockCache cache;
    return cache;
}

void* AllocateBlock(size_t bytes) {
    if (!IsLargeBlock(bytes))
        return ::operator new (bytes, std::align_val_t{16});
    {
        // The smallest kept block that is big enough.
        BlockCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        BlockCache::Entry* best = nullptr;
        for (auto& e : cache.entries) {
            if (e.p && e.bytes == bytes && (!best || e.bytes < best->bytes))
                best = &e;
        }
        if (best) {
            void* p = best->p;
            *best = {};
            return p;
        }
    }
    void* p = AllocateLargePages(bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void FreeBlock(void* p, size_t bytes) {
    if (!p)
        return;
    if (!IsLargeBlock(bytes)) {
        ::operator delete (p, std::align_val_t{16});
        return;
    }
    {
        BlockCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        size_t kept = 0;
        for (auto& e : cache.entries)
            kept += e.bytes;
        for (auto& e : cache.entries) {
            if (!e.p && kept + bytes <= (size_t(64) << 20)) {
                e = {p, bytes};
                return;
            }
        }
    }
    std::free(p);
}

} // namespace
} // namespace XmlReaderCpp

void ReleaseCachedXMLBlocks() {
    XmlReaderCpp::BlockCache& cache = XmlReaderCpp::Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    for (auto& e : cache.entries) {
        std::free(e.p);
        e = {};
    }
}

int FindXMLAttribute(const SXMLAttribute* list, size_t count, const char* name) {
    if (!name)
        return -1;
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        // Names are short: compared in line, byte by byte, as strcmp would.
        const auto* a = reinterpret_cast<const unsigned char*>(list[mid].name);
        const auto* b = reinterpret_cast<const unsigned char*>(name);
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        const int c = static_cast<int>(*a) - static_cast<int>(*b);
        if (c == 0)
            return static_cast<int>(mid);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

int FindXMLAttribute(const std::vector<SXMLAttribute>& list, const char* name) {
    return FindXMLAttribute(list.data(), list.size(), name);
}

namespace XmlReaderCpp {
namespace {

// Inserts into the sorted list of count entries, which has room for one
// more, unless the name is there already. Attributes come mostly in order
// or few at a time: the search runs from the back.
bool InsertSorted(SXMLAttribute* list, size_t count, const char* name, const char* value) {
    size_t pos = count;
    while (pos > 0) {
        const char* other = list[pos - 1].name;
        int c = static_cast<unsigned char>(other[0]) - static_cast<unsigned char>(name[0]);
        if (c == 0)
            c = std::strcmp(other, name);
        if (c == 0)
            return false;
        if (c < 0)
            break;
        --pos;
    }
    for (size_t k = count; k > pos; --k)
        list[k] = list[k - 1];
    list[pos].name = name;
    list[pos].value = value;
    return true;
}

} // namespace
} // namespace XmlReaderCpp

bool InsertXMLAttribute(std::vector<SXMLAttribute>& list, const char* name, const char* value) {
    const size_t count = list.size();
    list.emplace_back();
    if (XmlReaderCpp::InsertSorted(list.data(), count, name, value))
        return true;
    list.pop_back();
    return false;
}

// ---------------------------------------------------------------- text helpers

void AppendXMLEscaped(std::string& out, const char* text) {
    if (!text)
        return;
    const char* run = text;
    const char* p = text;
    for (;; ++p) {
        const char* entity;
        switch (*p) {
        case '\0':
            out.append(run, static_cast<size_t>(p - run));
            return;
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        default:
            continue;
        }
        out.append(run, static_cast<size_t>(p - run));
        out.append(entity);
        run = p + 1;
    }
}

void DecodeXMLEntitiesInPlace(char* text) {
    if (!text)
        return;
    if (char* first = std::strchr(text, '&'))
        XmlReaderCpp::DecodeEntitiesFrom(first);
}

// ---------------------------------------------------------------- event

const char* SXMLSaxEvent::GetAttribute(const char* attributeName) const {
    int i = FindXMLAttribute(attributes, attributeName);
    if (i < 0 || !attributes[static_cast<size_t>(i)].value)
        return "";
    return attributes[static_cast<size_t>(i)].value;
}

bool SXMLSaxEvent::HasAttribute(const char* attributeName) const {
    return FindXMLAttribute(attributes, attributeName) >= 0;
}

// ---------------------------------------------------------------- parser

struct CXMLSaxParser::StorageChunk {
    StorageChunk* next;
    size_t size;
};

struct CXMLSaxParser::AdoptedElement {
    AdoptedElement* next;
    IXMLNode* element;
};

CXMLSaxParser::CXMLSaxParser() = default;

CXMLSaxParser::~CXMLSaxParser() { ReleaseStorage(); }

void CXMLSaxParser::ReleaseStorage() {
    // Elements first: their destructors still look at the document buffer.
    for (AdoptedElement* a = m_adopted; a; a = a->next)
        a->element->~IXMLNode();
    m_adopted = nullptr;
    while (m_chunks) {
        StorageChunk* next = m_chunks->next;
        XmlReaderCpp::FreeBlock(m_chunks, m_chunks->size);
        m_chunks = next;
    }
    m_storagePos = m_storageEnd = nullptr;
    ReleaseCopy();
}

void CXMLSaxParser::ReleaseCopy() {
    XmlReaderCpp::FreeBlock(m_copy, m_copyBytes);
    m_copy = nullptr;
    m_copyBytes = 0;
}

void* CXMLSaxParser::AllocateStorageChunk(size_t bytes) {
    // Small documents: chunks small enough for the allocator to reuse freed
    // ones. Large documents: the first block is sized from the document (the
    // tree of a scene document takes up to about twice its bytes), so one
    // block usually holds it all and the kept blocks serve the next document
    // without fresh pages; untouched pages of the block cost nothing.
    const size_t documentBytes = static_cast<size_t>(m_end - m_begin);
    size_t size;
    if (m_chunks)
        size = m_chunks->size * 2;
    else
        size = XmlReaderCpp::IsLargeBlock(documentBytes) ? documentBytes * 3 : 16384;
    if (size > 262144 && !XmlReaderCpp::IsLargeBlock(documentBytes))
        size = 262144;
    if (size > (size_t(64) << 20))
        size = size_t(64) << 20;
    const size_t header = (sizeof(StorageChunk) + 15) & ~static_cast<size_t>(15);
    if (size < bytes + header)
        size = bytes + header;
    if (XmlReaderCpp::IsLargeBlock(size))
        size = RoundToLargePages(size);
    auto* chunk = static_cast<StorageChunk*>(XmlReaderCpp::AllocateBlock(size));
    chunk->next = m_chunks;
    chunk->size = size;
    m_chunks = chunk;
    m_storagePos = reinterpret_cast<char*>(chunk) + header;
    m_storageEnd = reinterpret_cast<char*>(chunk) + size;
    void* p = m_storagePos;
    m_storagePos += bytes;
    return p;
}

void CXMLSaxParser::AdoptElement(IXMLNode* element) {
    auto* a = static_cast<AdoptedElement*>(AllocateStorage(sizeof(AdoptedElement)));
    a->next = m_adopted;
    a->element = element;
    m_adopted = a;
}

bool CXMLSaxParser::Open(const void* data, size_t size, std::string sourceName) {
    if (m_chunks) {
        m_failed = true;
        return false; // a tree still points into the current document
    }
    ReleaseCopy();
    if (!data || size == 0) {
        m_data.clear();
        m_data.shrink_to_fit();
        m_begin = m_end = m_pos = nullptr;
        m_sourceName = std::move(sourceName);
        m_failed = true;
        return false;
    }
    m_sourceName = std::move(sourceName);
    std::memcpy(CopyTarget(size), data, size);
    return StartCopied(size);
}

char* CXMLSaxParser::CopyTarget(size_t size) {
    if (XmlReaderCpp::IsLargeBlock(size + 1)) {
        // A large copy goes into a large block (see AllocateBlock).
        m_data.clear();
        m_data.shrink_to_fit();
        m_copyBytes = RoundToLargePages(size + 1);
        m_copy = static_cast<char*>(XmlReaderCpp::AllocateBlock(m_copyBytes));
        return m_copy;
    }
    m_data.resize(size);
    return m_data.data();
}

bool CXMLSaxParser::StartCopied(size_t size) {
    if (m_copy) {
        m_copy[size] = '\0';
        return StartOpened(m_copy, size);
    }
    m_data.resize(size);
    return StartOpened(m_data.data(), m_data.size());
}

bool CXMLSaxParser::Open(std::string&& bytes, std::string sourceName) {
    if (m_chunks) {
        m_failed = true;
        return false; // a tree still points into the current document
    }
    ReleaseCopy();
    m_data = std::move(bytes);
    m_sourceName = std::move(sourceName);
    return StartOpened(m_data.data(), m_data.size());
}

bool CXMLSaxParser::Open(IStreamReader& stream, std::string sourceName) {
    if (m_chunks) {
        m_failed = true;
        return false; // a tree still points into the current document
    }
    ReleaseCopy();
    m_sourceName = std::move(sourceName);
    const size_t size = BytesLeft(stream);
    char* target = CopyTarget(size);
    const int32_t got = size ? stream.Read(target, static_cast<uint32_t>(size)) : 0;
    return StartCopied(got > 0 ? std::min(size, static_cast<size_t>(got)) : 0);
}

bool CXMLSaxParser::StartOpened(char* text, size_t size) {
    m_selfCloseName = nullptr;
    m_state = 0;
    if (size == 0) {
        m_begin = m_end = m_pos = nullptr;
        m_failed = true;
        return false;
    }
    m_begin = text;
    m_end = m_begin + size;
    m_pos = m_begin;
    m_failed = false;
    return true;
}

char* CXMLSaxParser::FindTagSlow(char* pos) {
    using namespace XmlReaderCpp;
    char* const end = m_end;
    for (;;) {
        char* lt = FindNear(pos, end, '<');
        if (!lt) {
            m_pos = end;
            return nullptr;
        }
        pos = lt + 1;
        if (pos >= end) {
            m_pos = end;
            return nullptr;
        }
        const char c = *pos++;
        if (c == '?') {
            // Declaration or processing instruction: dropped up to its '>'.
            char* gt = FindByte(pos, end, '>');
            if (!gt) {
                m_pos = end;
                m_failed = true;
                return nullptr;
            }
            pos = gt + 1;
            continue;
        }
        if (c == '!') {
            if (pos >= end) {
                m_pos = end;
                m_failed = true;
                return nullptr;
            }
            const char kind = *pos++;
            if (kind == '[') {
                char* gt = FindByte(pos, end, '>');
                if (!gt) {
                    m_pos = end;
                    m_failed = true;
                    return nullptr;
                }
                pos = gt + 1;
                continue;
            }
            // Comments and document type declarations run to the next "-->".
            // After a mismatch the search starts again with the next byte.
            static const char kClose[3] = {'-', '-', '>'};
            int matched = 0;
            while (pos < end) {
                const char b = *pos++;
                if (b == kClose[matched]) {
                    if (++matched == 3)
                        break;
                } else {
                    matched = 0;
                }
            }
            if (matched != 3) {
                m_pos = end;
                m_failed = true;
                return nullptr;
            }
            continue;
        }
        return pos;
    }
}

inline char* CXMLSaxParser::FindTag(char* pos) {
    // Mostly the next '<' opens an element or an end tag.
    char* lt = XmlReaderCpp::FindNear(pos, m_end, '<');
    if (lt && m_end - lt > 1 && lt[1] != '?' && lt[1] != '!')
        return lt + 2;
    return FindTagSlow(pos);
}

bool CXMLSaxParser::ScanTag(SXMLSaxEvent& ev) {
    m_state = 0;
    char* pos = FindTag(m_pos);
    if (!pos)
        return false;
    m_pos = pos;
    if (pos[-1] == '/')
        return ReadEndTag(ev);
    return ReadStartTag(ev, pos - 1);
}

template <class Sink>
char* CXMLSaxParser::ReadStartTagInto(char* nameStart, Sink& sink, char& stop) {
    using namespace XmlReaderCpp;
    char* const end = m_end;
    const bool decode = m_decodeEntities;
    // The byte after '<' always belongs to the name.
    char* p = ScanToStop(nameStart + 1, kElementNameStop);
    if (p >= end) {
        m_pos = end;
        m_failed = true;
        return nullptr;
    }
    stop = *p;
    *p++ = '\0';
    if (stop == '>' || stop == '/')
        return p;
    for (;;) {
        p = SkipSpace(p, end);
        if (p >= end) {
            m_pos = end;
            m_failed = true;
            return nullptr;
        }
        const char c = *p;
        if (c == '>' || c == '/') {
            stop = c;
            return p + 1;
        }
        char* attrName = p;
        char* q = ScanToStop(attrName, kAttributeNameStop);
        if (q >= end) {
            m_pos = end;
            m_failed = true;
            return nullptr;
        }
        const char attrStop = *q;
        *q = '\0';
        p = q + 1;
        if (attrStop != '=') {
            p = SkipSpace(p, end);
            if (p >= end || *p != '=') {
                m_pos = p;
                m_failed = true;
                return nullptr;
            }
            ++p;
        }
        p = SkipSpace(p, end);
        if (p >= end || (*p != '"' && *p != '\'')) {
            m_pos = p;
            m_failed = true;
            return nullptr;
        }
        const char quote = *p++;
        char* amp = nullptr;
        char* close = decode ? FindNearNoting(p, end, quote, amp) : FindNear(p, end, quote);
        if (!close) {
            m_pos = end;
            m_failed = true;
            return nullptr;
        }
        *close = '\0';
        if (amp)
            DecodeEntitiesFrom(amp);
        sink.Add(attrName, p);
        p = close + 1;
    }
}

namespace XmlReaderCpp {
namespace {

// The event's attributes: they usually come in order, so they are appended
// without a search.
struct EventAttributeSink {
    std::vector<SXMLAttribute>& attrs;
    void Add(char* name, char* value) {
        if (attrs.empty() || static_cast<unsigned char>(attrs.back().name[0]) < static_cast<unsigned char>(name[0])) {
            attrs.emplace_back();
            attrs.back().name = name;
            attrs.back().value = value;
        } else {
            InsertXMLAttribute(attrs, name, value);
        }
    }
};

} // namespace
} // namespace XmlReaderCpp

bool CXMLSaxParser::ReadStartTag(SXMLSaxEvent& ev, char* nameStart) {
    XmlReaderCpp::EventAttributeSink sink{ev.attributes};
    char stop = 0;
    char* p = ReadStartTagInto(nameStart, sink, stop);
    if (!p) {
        ev.Reset();
        return false;
    }
    ev.name = nameStart;
    m_pos = p;
    ev.kind = XML_EVENT_START;
    if (stop == '/') {
        m_selfCloseName = nameStart;
        m_state = 1;
    } else {
        m_state = 2;
    }
    return true;
}

bool CXMLSaxParser::ReadEndTag(SXMLSaxEvent& ev) {
    using namespace XmlReaderCpp;
    char* const start = m_pos;
    char* gt = FindNear(start, m_end, '>');
    if (gt) {
        *gt = '\0';
        m_pos = gt + 1;
    } else {
        // Runs to the end: the buffer's own terminator ends the name.
        gt = m_end;
        m_pos = m_end;
    }
    ev.kind = XML_EVENT_END;
    ev.name = (gt == start) ? m_selfCloseName : start;
    m_state = 0;
    return true;
}

bool CXMLSaxParser::ReadText(SXMLSaxEvent& ev) {
    using namespace XmlReaderCpp;
    char* const end = m_end;
    char* const start = m_pos;
    char* p = SkipSpace(start, end);
    m_state = 0;
    if (p >= end) {
        // Only white space up to the end: no text.
        m_pos = end;
        return false;
    }
    if (*p == '<') {
        m_pos = p;
        return ScanTag(ev);
    }
    char* amp = nullptr;
    char* lt = m_decodeEntities ? FindNearNoting(p, end, '<', amp) : FindNear(p, end, '<');
    if (lt) {
        *lt = '\0';
        m_pos = lt + 1;
    } else {
        m_pos = end;
    }
    if (amp)
        DecodeEntitiesFrom(amp);
    ev.kind = XML_EVENT_TEXT;
    ev.text = start;
    return true;
}

// ---------------------------------------------------------------- tree

void CXMLSaxParser::BuildTree(CXMLNodeEx& root, IXMLTreeWatcher* watcher) {
    using namespace XmlReaderCpp;
    m_decodeEntities = true;
    char* const end = m_end;
    if (!m_begin)
        return;

    // The attributes of the start tag being read go straight into the
    // storage, where they stay: nothing else takes storage meanwhile.
    struct AttributeSink {
        CXMLSaxParser& doc;
        SXMLAttribute* list = nullptr;
        uint32_t count = 0;
        uint32_t room = 0;
        bool taken = false; // already taken from the storage (grown)

        void Begin() {
            list = reinterpret_cast<SXMLAttribute*>(doc.m_storagePos);
            room =
                static_cast<uint32_t>(static_cast<size_t>(doc.m_storageEnd - doc.m_storagePos) / sizeof(SXMLAttribute));
            count = 0;
            taken = false;
        }
        void Add(char* name, char* value) {
            if (count == room)
                Grow();
            if (count == 0 ||
                static_cast<unsigned char>(list[count - 1].name[0]) < static_cast<unsigned char>(name[0])) {
                list[count].name = name;
                list[count].value = value;
                ++count;
            } else if (InsertSorted(list, count, name, value)) {
                ++count;
            }
        }
        void Grow() {
            const uint32_t capacity = room < 8 ? 16 : room * 2;
            auto* fresh = static_cast<SXMLAttribute*>(doc.AllocateStorageChunk(capacity * sizeof(SXMLAttribute)));
            for (uint32_t i = 0; i < count; ++i)
                fresh[i] = list[i];
            list = fresh;
            room = capacity;
            taken = true;
        }
        // The finished list, taken from the storage.
        XMLBlock<SXMLAttribute> Take() {
            if (!count)
                return {};
            if (!taken)
                doc.AllocateStorage(count * sizeof(SXMLAttribute));
            return {list, count, 0};
        }
    };
    AttributeSink attributes{*this};

    // Children are gathered on one list while their parent is open and
    // moved into a block of exactly their number when it closes.
    std::vector<CXMLNodeEx*> gathered;
    gathered.reserve(256);
    struct OpenElement {
        CXMLNodeEx* node;
        size_t firstChild;
    };
    // The stack starts with the root and the first start pushes it again, so
    // top-level elements after the first become its children.
    std::vector<OpenElement> stack;
    // The depth (stack size with it open) of the element whose subtree the
    // watcher asked not to be told of; 0 when there is none.
    size_t passedOver = 0;
    auto close = [&](const OpenElement& e) {
        // The root keeps gathering until the end: later top-level elements
        // become its children.
        if (e.node == &root)
            return;
        const size_t count = gathered.size() - e.firstChild;
        if (count) {
            auto* block = static_cast<CXMLNodeEx**>(AllocateStorage(count * sizeof(CXMLNodeEx*)));
            std::memcpy(block, gathered.data() + e.firstChild, count * sizeof(CXMLNodeEx*));
            e.node->m_children = {block, static_cast<uint32_t>(count), 0};
        }
        gathered.resize(e.firstChild);
        if (watcher) {
            if (!passedOver)
                watcher->OnClose(*e.node);
            else if (stack.size() == passedOver)
                passedOver = 0; // the element the watcher passed over closes
        }
    };
    stack.reserve(64);
    stack.push_back({&root, 0});
    bool first = true;
    auto endElement = [&] {
        // End-tag names are not compared with anything.
        if (!stack.empty()) {
            close(stack.back());
            stack.pop_back();
        }
    };

    char* pos = m_pos;
    for (;;) {
        char* tag = FindTag(pos);
        if (!tag)
            break;
        if (tag[-1] == '/') {
            char* gt = FindNear(tag, end, '>');
            pos = gt ? gt + 1 : end;
            endElement();
            continue;
        }
        char* const name = tag - 1;
        attributes.Begin();
        char stop = 0;
        char* p = ReadStartTagInto(name, attributes, stop);
        if (!p)
            break;
        const XMLBlock<SXMLAttribute> taken = attributes.Take();
        CXMLNodeEx* node;
        const CXMLNodeEx* parent = nullptr;
        if (first) {
            first = false;
            node = &root;
            root.m_name = name;
        } else {
            node = new (AllocateStorage(sizeof(CXMLNodeEx))) CXMLNodeEx(CXMLNodeEx::ParsedTag{}, this, name);
            gathered.push_back(node);
            // Once every element is closed, later ones still go under the root.
            parent = stack.empty() ? &root : stack.back().node;
        }
        node->m_attributes = taken;
        if (watcher && !passedOver && !watcher->OnElement(*node, parent)) {
            // The root's frames close without a word to the watcher (stray end
            // tags may even empty the stack): passing over it lasts to the end.
            passedOver = node == &root ? SIZE_MAX : stack.size() + 1;
        }
        stack.push_back({node, gathered.size()});
        if (stop == '/') {
            // Self-closed: its end follows at once; the rest of the tag up to
            // its '>' is passed over.
            char* gt = FindNear(p, end, '>');
            pos = gt ? gt + 1 : end;
            endElement();
            continue;
        }
        // Just after the start tag: a text, or the next tag.
        char* q = SkipSpace(p, end);
        if (q >= end) {
            pos = end;
            break;
        }
        if (*q == '<') {
            pos = q;
            continue;
        }
        char* amp;
        char* lt = FindNearNoting(q, end, '<', amp);
        if (lt) {
            *lt = '\0';
            pos = lt + 1;
        } else {
            pos = end;
        }
        if (amp)
            DecodeEntitiesFrom(amp);
        // The text closes its element; the markup after it is passed over
        // by the next search for '<'.
        node->m_text = p;
        close(stack.back());
        stack.pop_back();
        if (stack.size() == 0)
            break;
    }
    // Elements still open at the end keep what they gathered.
    while (!stack.empty()) {
        close(stack.back());
        stack.pop_back();
    }
    if (!gathered.empty()) {
        auto* block = static_cast<CXMLNodeEx**>(AllocateStorage(gathered.size() * sizeof(CXMLNodeEx*)));
        std::memcpy(block, gathered.data(), gathered.size() * sizeof(CXMLNodeEx*));
        root.m_children = {block, static_cast<uint32_t>(gathered.size()), 0};
    }
    if (watcher && !first && !passedOver)
        watcher->OnClose(root);
}

// ---------------------------------------------------------------- pull reader

CXMLSaxReader::CXMLSaxReader() = default;
CXMLSaxReader::~CXMLSaxReader() = default;

bool CXMLSaxReader::Open(std::shared_ptr<CXMLSaxParser> parser) {
    m_parser = std::move(parser);
    m_event.Reset();
    m_failed = true;
    if (!m_parser)
        return false;
    return Next();
}

bool CXMLSaxReader::Next() {
    if (!m_parser) {
        m_event.Reset();
        m_failed = true;
        return false;
    }
    m_failed = !m_parser->NextEvent(m_event);
    return !m_failed;
}

bool CXMLSaxReader::Is(int32_t kind, const char* name, bool advance) {
    if (m_event.kind != kind)
        return false;
    if (name && !XmlReaderCpp::SameText(m_event.name, name))
        return false;
    if (advance)
        Next();
    return !m_failed;
}

bool CXMLSaxReader::Find(int32_t kind, const char* name, bool advance) {
    for (;;) {
        if (m_failed)
            return false;
        if (m_event.kind == kind && (!name || XmlReaderCpp::SameText(m_event.name, name))) {
            if (advance)
                return Next();
            return true;
        }
        if (!Skip())
            return false;
    }
}

bool CXMLSaxReader::Skip() {
    using XmlReaderCpp::SameText;
    if (m_event.kind == XML_EVENT_END || m_event.kind == XML_EVENT_TEXT)
        return Next();
    if (m_event.kind != XML_EVENT_START)
        return false;
    // Elements being skipped, innermost last. Kept on the heap so that deep
    // nesting cannot exhaust the call stack.
    std::vector<const char*> open;
    open.push_back(m_event.name);
    if (!Next())
        return false;
    for (;;) {
        const int32_t k = m_event.kind;
        if (k == XML_EVENT_TEXT || (k == XML_EVENT_END && SameText(m_event.name, open.back()))) {
            // A text, or the matching end, closes the innermost element.
            bool ok = Next();
            open.pop_back();
            if (open.empty() || !ok)
                return ok;
            continue;
        }
        if (k == XML_EVENT_END) {
            if (!Next())
                return false;
            continue;
        }
        if (k == XML_EVENT_START) {
            open.push_back(m_event.name);
            if (!Next())
                return false;
            continue;
        }
        return false;
    }
}

} // namespace Orvex
