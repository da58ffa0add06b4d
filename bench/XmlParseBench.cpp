// Parsing speed of the engine's XML element trees, next to pugixml parsing the
// same bytes in the same run. The document is a generated scene-like file of
// about 10 MB: nested elements with several attributes each, some texts, a
// few entities, tab indentation as the engine writes it.
//
// "PairedKept" and "PairedFirstLoad" run the engine's parser, pugixml's
// minimal mode and pugixml's default mode in shuffled order each round and
// report medians and ratios to the engine's parser. pugixml's minimal mode
// is the peer doing the same work: both build a tree of elements with
// attributes and texts in place over one copy of the bytes. The dialect
// differences: the engine decodes the five XML entities in texts and
// attribute values (minimal pugixml decodes none; default pugixml decodes
// those and character references, and normalises line ends and attribute
// white space); the engine keeps attributes sorted by name and drops
// comments, declarations and processing instructions, while pugixml keeps
// attribute order; a text ends its element here (no mixed content).
// "Kept" leaves freed memory with the allocator between documents; "first
// load" gives it back to the system (the engine's kept blocks and
// malloc_trim) before every timed parse,
// so each parse pays for fresh pages as the first load of a document does.
#include "core/engine/XmlNode.h"

#include "PairedRounds.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Both parsers allocate and free tens of megabytes per document. Left to its
// defaults the C library hands large freed blocks back to the system and
// maps fresh pages for the next document, and on virtual machines those page
// faults cost more than the parsing and vary from run to run. Keeping freed
// memory in the process measures the parsers themselves.
#if defined(__GLIBC__)
const bool kMallocTuned = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();
#endif

std::string GenerateDocument(size_t targetBytes) {
    std::string doc;
    doc.reserve(targetBytes + 4096);
    char line[4096];
    doc += "<?xml version=\"1.0\"?>\n<HIERARCHY version=\"3\" name=\"bench_scene\">\n";
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (unsigned g = 0; doc.size() < targetBytes; ++g) {
        std::snprintf(
            line, sizeof line,
            "\t<OBJECT CLASSNAME=\"CHierarchyObject2D\" GUID=\"%u:%u:%u:%u:0:0:0:0:0:0:0\" NAME=\"Group_%u\" HIDDEN=\"0\">\n",
            next(), next(), next(), g, g);
        doc += line;
        for (unsigned o = 0; o < 6; ++o) {
            std::snprintf(
                line, sizeof line,
                "\t\t<OBJECT CLASSNAME=\"CPanel\" GUID=\"%u:%u:%u:%u:0:0:0:0:0:0:0\" NAME=\"Panel_%u_%u\">\n"
                "\t\t\t<SCHEMA>\n"
                "\t\t\t\t<PROPERTY NAME=\"Position\">%u.5:%u.25</PROPERTY>\n"
                "\t\t\t\t<PROPERTY NAME=\"Image\">images/locations/loc_%03u/panel_%u.png</PROPERTY>\n"
                "\t\t\t\t<PROPERTY NAME=\"Caption\">Panel &quot;%u&quot; &amp; friends</PROPERTY>\n"
                "\t\t\t\t<PROPERTY MULTIVALUED=\"1\" NAME=\"Scale\">\n"
                "\t\t\t\t\t<VALUE GROUP=\"ipad\">1.8</VALUE>\n"
                "\t\t\t\t\t<VALUE>1</VALUE>\n"
                "\t\t\t\t</PROPERTY>\n"
                "\t\t\t\t<TRIGGERS>\n"
                "\t\t\t\t\t<TRIGGER name=\"OnClick\" target=\"%u:%u:0:0:0:0:0:0:0:0:0\" method=\"0.void ExecutePlay()\"/>\n"
                "\t\t\t\t</TRIGGERS>\n"
                "\t\t\t</SCHEMA>\n"
                "\t\t</OBJECT>\n",
                next(), next(), next(), o, g, o, next() % 1024, next() % 768, g % 200, o, o, next(), next());
            doc += line;
        }
        doc += "\t</OBJECT>\n";
    }
    doc += "</HIERARCHY>\n";
    return doc;
}

const std::string& Document() {
    static const std::string doc = GenerateDocument(10u << 20);
    return doc;
}

size_t CountElements(const Orvex::IXMLNode& node) {
    size_t n = 1;
    for (unsigned i = 0; i < node.GetChildCount(); ++i)
        n += CountElements(*node.GetChild(i));
    return n;
}

size_t CountElements(const pugi::xml_node& node) {
    size_t n = 1;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            n += CountElements(c);
    return n;
}

// Both parsers must see the same elements, or the figures mean nothing.
bool SameElementCount(benchmark::State& state) {
    const std::string& doc = Document();
    auto root = Orvex::ParseXML(doc.data(), doc.size());
    pugi::xml_document tree;
    tree.load_buffer(doc.data(), doc.size());
    const size_t ours = CountElements(*root);
    const size_t theirs = CountElements(tree.document_element());
    state.counters["elements"] = static_cast<double>(ours);
    if (ours != theirs || ours < 1000) {
        state.SkipWithError("the parsers disagree on the document");
        return false;
    }
    return true;
}

// Parse into a tree and release it, as a load does.
void BM_OrvexParse(benchmark::State& state) {
    const std::string& doc = Document();
    if (!SameElementCount(state))
        return;
    for (auto _ : state) {
        auto root = Orvex::ParseXML(doc.data(), doc.size());
        if (root->GetChildCount() == 0)
            state.SkipWithError("document not parsed");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_OrvexParse)->Unit(benchmark::kMillisecond);

// pugixml with its default options (entities decoded, line ends normalised).
void BM_PugixmlParse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        pugi::xml_document tree;
        pugi::xml_parse_result result = tree.load_buffer(doc.data(), doc.size());
        if (!result)
            state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(tree.first_child().internal_object());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

// pugixml doing the least it can (no entity or line-end work).
void BM_PugixmlParseMinimal(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        pugi::xml_document tree;
        pugi::xml_parse_result result = tree.load_buffer(doc.data(), doc.size(), pugi::parse_minimal);
        if (!result)
            state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(tree.first_child().internal_object());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_PugixmlParseMinimal)->Unit(benchmark::kMillisecond);

// The pull reader walking every event without building a tree.
void BM_OrvexPullReader(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        auto parser = std::make_shared<Orvex::CXMLSaxParser>();
        parser->Open(doc.data(), doc.size());
        Orvex::SXMLSaxEvent ev;
        size_t events = 0;
        while (parser->NextEvent(ev))
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_OrvexPullReader)->Unit(benchmark::kMillisecond);

void ParseOrvexOnce() {
    const std::string& doc = Document();
    auto root = Orvex::ParseXML(doc.data(), doc.size());
    benchmark::DoNotOptimize(root.get());
}

void ParsePugixmlOnce(unsigned options) {
    const std::string& doc = Document();
    pugi::xml_document tree;
    pugi::xml_parse_result result = tree.load_buffer(doc.data(), doc.size(), options);
    benchmark::DoNotOptimize(result.status);
    benchmark::DoNotOptimize(tree.first_child().internal_object());
}

void GiveMemoryBack() {
    Orvex::ReleaseCachedXMLBlocks();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void RunPaired(benchmark::State& state, bool firstLoad) {
    if (!SameElementCount(state))
        return;
    std::function<void()> prepare;
    if (firstLoad)
        prepare = GiveMemoryBack;
    PairedRounds::Run(state, {
                                 {"orvex", ParseOrvexOnce, prepare},
                                 {"pugi_minimal", [] { ParsePugixmlOnce(pugi::parse_minimal); }, prepare},
                                 {"pugi_default", [] { ParsePugixmlOnce(pugi::parse_default); }, prepare},
                             });
}

void BM_PairedKept(benchmark::State& state) { RunPaired(state, false); }
BENCHMARK(BM_PairedKept)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_PairedFirstLoad(benchmark::State& state) { RunPaired(state, true); }
BENCHMARK(BM_PairedFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
