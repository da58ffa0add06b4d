#include "core/engine/XmlNode.h"
#include "core/engine/XmlReader.h"
#include "core/files/MemoryStreams.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

std::shared_ptr<IXMLNode> Parse(const std::string& text) { return ParseXML(text.data(), text.size()); }

std::string SaveText(const IXMLNode& node) {
    std::string out;
    node.Save(out);
    return out;
}

// Names of a node's children, joined by ",".
std::string ChildNames(const std::shared_ptr<IXMLNode>& node) {
    std::string names;
    for (unsigned i = 0; i < node->GetChildCount(); ++i) {
        if (i)
            names += ",";
        names += node->GetChild(i)->GetName();
    }
    return names;
}

// The event stream of a document as "S:name[attr=value...]", "E:name", "T:text".
std::string Events(const std::string& text) {
    CXMLSaxParser parser;
    std::string out;
    if (!parser.Open(text.data(), text.size()))
        return "(no document)";
    SXMLSaxEvent ev;
    while (parser.NextEvent(ev)) {
        if (!out.empty())
            out += " ";
        switch (ev.kind) {
        case XML_EVENT_START:
            out += std::string("S:") + ev.name;
            for (const auto& a : ev.attributes)
                out += std::string("[") + a.name + "=" + (a.value ? a.value : "(null)") + "]";
            break;
        case XML_EVENT_END:
            out += std::string("E:") + (ev.name ? ev.name : "(null)");
            break;
        case XML_EVENT_TEXT:
            out += std::string("T:") + ev.text;
            break;
        default:
            out += "?";
        }
    }
    return out;
}

// ------------------------------------------------------------------ tokenizer

struct EventCase {
    const char* document;
    const char* events;
};

TEST(XmlSaxParser, EventStreams) {
    // clang-format off
    const EventCase cases[] = {
        {"<a>text</a>", "S:a T:text"},
        {"<a><b/></a>", "S:a S:b E:b E:a"},
        // A text ends its element: the end tag after it is passed over.
        {"<a>t</a><b/>", "S:a T:t S:b E:b"},
        {"<a>t<b/></a>", "S:a T:t E:a"},
        {"<a>  \n\t </a>", "S:a E:a"},
        {"<a> x </a>", "S:a T: x "},
        // Attributes: sorted, first occurrence wins, either quote, spaces around '='.
        {"<a z=\"1\" b='2' b=\"3\"/>", "S:a[b=2][z=1] E:a"},
        {"<a x = \"1\"\ty\n=\n'2'>", "S:a[x=1][y=2]"},
        {"<a x=\"1\"y=\"2\"/>", "S:a[x=1][y=2] E:a"},
        {"<a x=\"\"/>", "S:a[x=] E:a"},
        // Malformed attributes stop the document without an event.
        {"<r><a x=1/><b/></r>", "S:r"},
        {"<r><a x/><b/></r>", "S:r"},
        {"<r><a x=\"1/><b/></r>", "S:r"},
        // Declarations, comments, CDATA-like sections.
        {"<?xml version=\"1.0\"?>\n<!-- note -->\n<r/>", "S:r E:r"},
        {"<!DOCTYPE r><a/><!-- x --><b/>", "S:b E:b"},
        {"<!-- x ---><a/>--><b/>", "S:b E:b"},
        {"<!----><a/>--><b/>", "S:b E:b"},
        {"<![x]><a/>", "S:a E:a"},
        {"<r><!-- open", "S:r"},
        {"<?xml", ""},
        // Entities stay raw in the event stream.
        {"<a v=\"&amp;&lt;\">&quot;x&apos;</a>", "S:a[v=&amp;&lt;] T:&quot;x&apos;"},
        // End tags are taken as written; "/>" ends the self-closed element.
        {"<a></b ></a>", "S:a E:b  E:a"},
        {"text<a/>tail", "S:a E:a"},
        // Truncated documents keep what was read.
        {"<r><a>tail", "S:r S:a T:tail"},
        {"<r><a", "S:r"},
        {"<r></r", "S:r E:r"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(Events(c.document), c.events) << c.document;
}

TEST(XmlSaxParser, FailureFlagAndOpen) {
    CXMLSaxParser parser;
    EXPECT_FALSE(parser.Open("", 0));
    EXPECT_TRUE(parser.HasFailed());
    SXMLSaxEvent ev;
    EXPECT_FALSE(parser.NextEvent(ev));

    const std::string unterminated = "<r><!-- x";
    ASSERT_TRUE(parser.Open(unterminated.data(), unterminated.size(), "cfg.lorq"));
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_EQ(parser.GetSourceName(), "cfg.lorq");
    EXPECT_TRUE(parser.NextEvent(ev));
    EXPECT_FALSE(parser.NextEvent(ev));
    EXPECT_TRUE(parser.HasFailed());

    // A fresh Open clears the flag.
    ASSERT_TRUE(parser.Open(std::string("<a/>")));
    EXPECT_FALSE(parser.HasFailed());
    ASSERT_TRUE(parser.NextEvent(ev));
    EXPECT_STREQ(ev.name, "a");
}

// ------------------------------------------------------------------ tree building

TEST(XmlTree, TextClosesItsElement) {
    auto r = Parse("<r><x><a>t</a><b/></x></r>");
    EXPECT_STREQ(r->GetName(), "r");
    ASSERT_EQ(r->GetChildCount(), 1u);
    auto x = r->GetChild(0);
    EXPECT_EQ(ChildNames(x), "a,b");
    EXPECT_STREQ(x->GetChild(0)->GetText(), "t");
    EXPECT_EQ(x->GetChild(1)->GetChildCount(), 0u);

    // The text of a closes a: b is lost.
    auto a = Parse("<a>t<b/></a>");
    EXPECT_STREQ(a->GetText(), "t");
    EXPECT_EQ(a->GetChildCount(), 0u);

    // Later top-level elements become children of the first.
    auto rs = Parse("<r/><s/>");
    EXPECT_STREQ(rs->GetName(), "r");
    EXPECT_EQ(ChildNames(rs), "s");
}

TEST(XmlTree, TextsAndAttributes) {
    auto a = Parse("<a>text</a>");
    EXPECT_STREQ(a->GetText(), "text");
    EXPECT_FALSE(a->IsTextEmpty());
    EXPECT_STREQ(Parse("<a> x </a>")->GetText(), " x ");
    auto blank = Parse("<a>  </a>");
    EXPECT_TRUE(blank->IsTextEmpty());
    EXPECT_STREQ(blank->GetText(), "");

    auto dup = Parse("<a x='1' x='2'/>");
    EXPECT_STREQ(dup->GetAttribute("x"), "1");
    EXPECT_STREQ(Parse("<a x = \"1\"/>")->GetAttribute(std::string("x")), "1");
    EXPECT_STREQ(dup->GetAttribute("missing"), "");
    EXPECT_FALSE(dup->HasAttribute("missing"));
    EXPECT_TRUE(Parse("<a x=\"\"/>")->HasAttribute("x"));
}

TEST(XmlTree, MalformedInputKeepsWhatWasRead) {
    auto r = Parse("<r><a/><b x=1/><c/></r>");
    EXPECT_STREQ(r->GetName(), "r");
    EXPECT_EQ(ChildNames(r), "a");

    auto unterminatedValue = Parse("<r><a/><b x=\"1/><c/></r>");
    EXPECT_EQ(ChildNames(unterminatedValue), "a");

    auto comment = Parse("<?xml version=\"1.0\"?><!-- c --><root k=\"v\"><i/></root>");
    EXPECT_STREQ(comment->GetName(), "root");
    EXPECT_STREQ(comment->GetAttribute("k"), "v");
    EXPECT_EQ(ChildNames(comment), "i");

    auto doctype = Parse("<!DOCTYPE x><a/><!-- c --><b/>");
    EXPECT_STREQ(doctype->GetName(), "b");

    auto nothing = Parse("");
    EXPECT_STREQ(nothing->GetName(), "");
    EXPECT_EQ(nothing->GetChildCount(), 0u);
    auto noRoot = Parse("<r x=y>");
    EXPECT_STREQ(noRoot->GetName(), "");
}

// Written texts are escaped and parsed trees decode the five entities.
TEST(XmlTree, EntitiesDecodedInTrees) {
    auto a = Parse("<a v=\"&amp;&lt;&gt;&quot;&apos;\" w=\"&nbsp;&#39;&amp &\">1 &lt; 2 &amp;&amp; &unknown;</a>");
    EXPECT_STREQ(a->GetAttribute("v"), "&<>\"'");
    EXPECT_STREQ(a->GetAttribute("w"), "&nbsp;&#39;&amp &");
    EXPECT_STREQ(a->GetText(), "1 < 2 && &unknown;");
    // Decoding happens once: "&amp;lt;" is "&lt;", not "<".
    EXPECT_STREQ(Parse("<a>&amp;lt;</a>")->GetText(), "&lt;");
    // Entities near and far from the ends of long tokens; an entity right
    // after a value belongs to the next one only.
    auto b = Parse("<b v=\"x\" w=\"&amp;\" y=\"0123456789abcdefgh&lt;\" z=\"0123456789abcdef&gt;&gt;\">"
                   "0123456789abcdefghijklmnopqrstuvwxyz &amp;</b>");
    EXPECT_STREQ(b->GetAttribute("v"), "x");
    EXPECT_STREQ(b->GetAttribute("w"), "&");
    EXPECT_STREQ(b->GetAttribute("y"), "0123456789abcdefgh<");
    EXPECT_STREQ(b->GetAttribute("z"), "0123456789abcdef>>");
    EXPECT_STREQ(b->GetText(), "0123456789abcdefghijklmnopqrstuvwxyz &");
}

TEST(XmlTree, UserTextSurvivesWriteAndRead) {
    const std::string nasty = "say \"hi\" <b> & 'bye' &amp; </a><x y=\"";
    auto root = CreateXMLNode();
    root->SetName("r");
    auto first = root->AddChild();
    first->SetName("first");
    first->SetAttribute("v", nasty);
    first->SetText(nasty);
    auto second = root->AddChild();
    second->SetName("second");
    second->SetText("after");

    const std::string saved = SaveText(*root);
    EXPECT_EQ(saved.find('\''), std::string::npos) << saved;
    auto back = Parse(saved);
    ASSERT_EQ(ChildNames(back), "first,second");
    EXPECT_EQ(back->GetChild(0)->GetAttribute("v"), nasty);
    EXPECT_EQ(back->GetChild(0)->GetText(), nasty);
    EXPECT_STREQ(back->GetChild(1)->GetText(), "after");
    // Saving the read tree gives the same document again.
    EXPECT_EQ(SaveText(*back), saved);
}

// ------------------------------------------------------------------ writing

TEST(XmlWriter, LayoutTabsAndSortedAttributes) {
    auto root = CreateXMLNode();
    root->SetName("Workbook");
    root->SetAttribute("b", "2");
    root->SetAttribute("a", "1");
    auto sheet = root->AddChild();
    sheet->SetName("Sheet");
    auto row = sheet->AddChild();
    row->SetName("Row");
    row->SetAttribute("k", ""); // absent value: still written
    row->AddChild()->SetName("Empty");
    auto data = row->AddChild();
    data->SetName("Data");
    data->SetText("x");
    root->AddChild(); // no name: nothing written
    auto attrOnly = root->AddChild();
    attrOnly->SetName("Column");
    attrOnly->SetAttribute("w", "200");

    EXPECT_EQ(SaveText(*root), "<Workbook a=\"1\" b=\"2\">\n"
                               "\t<Sheet>\n"
                               "\t\t<Row k=\"\">\n"
                               "\t\t\t<Empty/>\n"
                               "\t\t\t<Data>x</Data>\n"
                               "\t\t</Row>\n"
                               "\t</Sheet>\n"
                               "\t<Column w=\"200\"/>\n"
                               "</Workbook>\n");

    auto unnamed = CreateXMLNode();
    unnamed->AddChild()->SetName("child");
    EXPECT_EQ(SaveText(*unnamed), "");
}

TEST(XmlWriter, IndentationStopsBelowDepthTen) {
    auto root = CreateXMLNode();
    root->SetName("d0");
    auto node = root;
    for (int depth = 1; depth <= 11; ++depth) {
        node = node->AddChild();
        node->SetName("d" + std::to_string(depth));
    }
    const std::string saved = SaveText(*root);
    EXPECT_NE(saved.find("\n" + std::string(10, '\t') + "<d10>\n"), std::string::npos);
    EXPECT_NE(saved.find("\n<d11/>\n"), std::string::npos);
    EXPECT_NE(saved.find("\n" + std::string(10, '\t') + "</d10>\n"), std::string::npos);
    auto back = Parse(saved);
    EXPECT_EQ(SaveText(*back), saved);
}

// An element holding both a text and children is written with its children:
// the text would end the element when read and drop them.
TEST(XmlWriter, ChildrenWinOverText) {
    auto root = CreateXMLNode();
    root->SetName("r");
    auto x = root->AddChild();
    x->SetName("x");
    x->SetText("lost");
    x->AddChild()->SetName("a");
    x->AddChild()->SetName("b");
    root->AddChild()->SetName("y");

    const std::string saved = SaveText(*root);
    EXPECT_EQ(saved.find("lost"), std::string::npos);
    auto back = Parse(saved);
    EXPECT_EQ(ChildNames(back), "x,y");
    EXPECT_EQ(ChildNames(back->GetChild(0)), "a,b");
    EXPECT_TRUE(back->GetChild(0)->IsTextEmpty());
    // The element itself still holds the text.
    EXPECT_STREQ(x->GetText(), "lost");
}

// ------------------------------------------------------------------ element operations

TEST(XmlNodeOps, ChildrenAndNames) {
    auto r = Parse("<r><a i=\"1\"/><b/><a i=\"2\"/></r>");
    ASSERT_EQ(r->GetChildCount(), 3u);
    EXPECT_EQ(r->GetChild(3), nullptr);
    EXPECT_STREQ(r->GetChildByName("a")->GetAttribute("i"), "1");
    EXPECT_EQ(r->GetChildByName("c"), nullptr);
    EXPECT_EQ(r->GetChildByName(nullptr), nullptr);

    auto unnamed = r->AddChild();
    EXPECT_EQ(r->GetChildByName(""), nullptr);
    EXPECT_TRUE(unnamed->IsName(""));
    EXPECT_TRUE(unnamed->IsName(std::string()));
    EXPECT_TRUE(r->IsName("r"));
    EXPECT_FALSE(r->IsName("R"));
    EXPECT_FALSE(r->IsName(std::string("r\0x", 3)));

    r->RemoveChild(4); // out of range
    EXPECT_EQ(r->GetChildCount(), 4u);
    auto removed = r->GetChild(0);
    r->RemoveChild(0);
    EXPECT_EQ(ChildNames(r), "b,a,");
    // The removed element was emptied, and is still usable.
    EXPECT_STREQ(removed->GetName(), "");
    EXPECT_FALSE(removed->HasAttribute("i"));
    removed->SetName("again");
    EXPECT_STREQ(removed->GetName(), "again");

    // Elements made by AddChild are parked when removed.
    const size_t parkedBefore = GetDetachedXMLNodeCount();
    auto made = r->AddChild();
    made->SetName("made");
    made->AddChild()->SetName("inner");
    r->RemoveChild(r->GetChildCount() - 1);
    EXPECT_EQ(GetDetachedXMLNodeCount(), parkedBefore + 2);
    EXPECT_STREQ(made->GetName(), "");
    EXPECT_EQ(made->GetChildCount(), 0u);
    EXPECT_EQ(ChildNames(r), "b,a,");
}

TEST(XmlNodeOps, SettersReplaceParsedAndOwnedTexts) {
    auto a = Parse("<a k=\"parsed\">parsed text</a>");
    a->SetAttribute("k", "owned");
    EXPECT_STREQ(a->GetAttribute("k"), "owned");
    a->SetAttribute("k", "owned again");
    a->SetAttribute("k", "");
    EXPECT_TRUE(a->HasAttribute("k"));
    EXPECT_STREQ(a->GetAttribute("k"), "");
    a->SetAttribute("", "ignored");
    EXPECT_FALSE(a->HasAttribute(""));

    a->SetText("new");
    EXPECT_STREQ(a->GetText(), "new");
    a->SetText("");
    EXPECT_TRUE(a->IsTextEmpty());
    a->SetName("b");
    a->SetName("");
    EXPECT_STREQ(a->GetName(), "");
    EXPECT_EQ(SaveText(*a), "");
}

TEST(XmlNodeOps, LoadReplacesContent) {
    auto node = Parse("<r a=\"1\"><x/><y><z/></y></r>");
    node->SetAttribute("owned", "yes");
    auto y = node->GetChild(1);
    auto made = node->AddChild();
    made->SetName("made");
    const size_t parkedBefore = GetDetachedXMLNodeCount();
    node->Load(std::string("<s>t</s>"));
    EXPECT_STREQ(node->GetName(), "s");
    EXPECT_STREQ(node->GetText(), "t");
    EXPECT_FALSE(node->HasAttribute("a"));
    EXPECT_FALSE(node->HasAttribute("owned"));
    EXPECT_EQ(node->GetChildCount(), 0u);
    // Old children are detached and emptied; a handle still works.
    EXPECT_STREQ(y->GetName(), "");
    EXPECT_EQ(y->GetChildCount(), 0u);
    y->SetText("still usable");
    EXPECT_STREQ(y->GetText(), "still usable");
    EXPECT_STREQ(made->GetName(), "");
    EXPECT_EQ(GetDetachedXMLNodeCount(), parkedBefore + 1);

    // Loading from the element's own text is safe: the bytes are copied first.
    auto self = Parse("<a>&lt;b/&gt;</a>");
    const char* text = self->GetText();
    self->Load(text, std::strlen(text));
    EXPECT_STREQ(self->GetName(), "b");

    // Nothing to read leaves the element empty.
    node->Load("", 0);
    EXPECT_STREQ(node->GetName(), "");
    EXPECT_TRUE(node->IsTextEmpty());

    ReleaseDetachedXMLNodes();
    EXPECT_EQ(GetDetachedXMLNodeCount(), 0u);
}

// Parsed elements that were changed release what they took when their
// document goes (the leak checker watches this test).
TEST(XmlNodeOps, ChangedParsedElementsReleaseWhatTheyOwn) {
    std::string saved;
    {
        auto r = Parse("<r><a k=\"v\">t</a><b><c/></b></r>");
        auto a = r->GetChild(0);
        a->SetText("owned text");
        a->SetAttribute("k", "owned value");
        a->SetAttribute("new", "attribute");
        a->SetName("renamed");
        auto b = r->GetChild(1);
        auto extra = b->AddChild();
        extra->SetName("extra");
        extra->AddChild()->Load(std::string("<deep><er x=\"1\"/></deep>"));
        b->GetChild(0)->Load(std::string("<reloaded><kid/></reloaded>"));
        r->Save(saved);
    }
    EXPECT_EQ(saved, "<r>\n"
                     "\t<renamed k=\"owned value\" new=\"attribute\">owned text</renamed>\n"
                     "\t<b>\n"
                     "\t\t<reloaded>\n"
                     "\t\t\t<kid/>\n"
                     "\t\t</reloaded>\n"
                     "\t\t<extra>\n"
                     "\t\t\t<deep>\n"
                     "\t\t\t\t<er x=\"1\"/>\n"
                     "\t\t\t</deep>\n"
                     "\t\t</extra>\n"
                     "\t</b>\n"
                     "</r>\n");
}

// Parsed children and children added later share one list: removing and
// handing them out keeps each one's own handle.
TEST(XmlNodeOps, ParsedAndAddedChildrenInOneList) {
    auto r = Parse("<r><a/><b/><c/><d/><e/></r>");
    std::vector<std::shared_ptr<IXMLNode>> added;
    for (int i = 0; i < 5; ++i) {
        added.push_back(r->AddChild());
        added.back()->SetName("n" + std::to_string(i));
    }
    EXPECT_EQ(ChildNames(r), "a,b,c,d,e,n0,n1,n2,n3,n4");
    r->RemoveChild(1);
    const size_t parkedBefore = GetDetachedXMLNodeCount();
    r->RemoveChild(5); // n1
    EXPECT_EQ(GetDetachedXMLNodeCount(), parkedBefore + 1);
    EXPECT_EQ(ChildNames(r), "a,c,d,e,n0,n2,n3,n4");
    EXPECT_EQ(r->GetChild(4), added[0]);
    EXPECT_EQ(r->GetChild(7), added[4]);
    EXPECT_EQ(r->PeekChild(5), added[2].get());
    EXPECT_STREQ(added[1]->GetName(), ""); // emptied when removed
    auto c = r->GetChild(1);
    EXPECT_STREQ(c->GetName(), "c");
    r.reset();
    EXPECT_STREQ(c->GetName(), "c"); // the handle keeps the document
}

// The non-virtual reads for walks give what the virtual reads give, on
// parsed elements, changed ones and ones made by AddChild.
TEST(XmlNodeOps, WalkReadsAgreeWithTheInterface) {
    auto root = Parse("<OBJECT CLASSNAME=\"CPanel\" GUID=\"1:2\" NAME=\"a\"><SCHEMA><PROPERTY NAME=\"P\">t</PROPERTY>"
                      "<PROPERTY NAME=\"Q\"/></SCHEMA><OBJECT NAME=\"b\"/><OBJECTS/><OBJEC/></OBJECT>");
    auto added = root->AddChild();
    added->SetName("OBJECT");
    added->SetAttribute("NAME", "c");
    added->SetAttribute("EMPTY", "");
    added->SetText("owned");
    root->GetChild(0)->SetAttribute("GUID", "");
    root->AddChild(); // no name at all

    const CXMLNodeEx* x = CXMLNodeEx::From(*root);
    ASSERT_NE(x, nullptr);
    std::vector<std::pair<const IXMLNode*, const CXMLNodeEx*>> pending{{root.get(), x}};
    size_t visited = 0;
    while (!pending.empty()) {
        auto [node, fast] = pending.back();
        pending.pop_back();
        ++visited;
        EXPECT_STREQ(fast->Name(), node->GetName());
        EXPECT_STREQ(fast->Text(), node->GetText());
        EXPECT_EQ(fast->HasText(), !node->IsTextEmpty());
        EXPECT_EQ(fast->NameIs("OBJECT"), node->IsName("OBJECT"));
        EXPECT_EQ(fast->NameIs("OBJECT"), XMLNameIs(*node, "OBJECT"));
        for (const char* name : {"NAME", "GUID", "CLASSNAME", "EMPTY", "MISSING", ""})
            EXPECT_STREQ(fast->Attribute(name), node->GetAttribute(name)) << name;
        ASSERT_EQ(fast->ChildCount(), node->GetChildCount());
        for (unsigned i = 0; i < fast->ChildCount(); ++i) {
            EXPECT_EQ(fast->ChildAt(i), node->PeekChild(i));
            pending.push_back({node->PeekChild(i), fast->ChildAt(i)});
        }
    }
    EXPECT_EQ(visited, 9u);
}

TEST(XmlNodeOps, ParsedTextsOutliveTheRootHandle) {
    std::shared_ptr<IXMLNode> child;
    {
        auto r = Parse("<r><c k=\"v\">t</c></r>");
        child = r->GetChild(0);
    }
    EXPECT_STREQ(child->GetName(), "c");
    EXPECT_STREQ(child->GetAttribute("k"), "v");
    EXPECT_STREQ(child->GetText(), "t");
}

TEST(XmlNodeOps, DeepDocumentsNeedNoDeepStack) {
    const int depth = 200000;
    std::string doc;
    doc.reserve(static_cast<size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i)
        doc += "<e>";
    doc += "<leaf/>";
    auto root = Parse(doc);
    unsigned levels = 0;
    for (auto n = root; n->GetChildCount() > 0; n = n->GetChild(0))
        ++levels;
    EXPECT_EQ(levels, static_cast<unsigned>(depth));

    std::string saved;
    root->Save(saved);
    EXPECT_GT(saved.size(), doc.size());

    auto copy = CreateXMLNode();
    copy->Load(std::move(saved));
    root.reset();                    // destroys 200000 nested elements
    copy->Load(std::string("<a/>")); // detaches them from the copy
    ReleaseDetachedXMLNodes();
    EXPECT_STREQ(copy->GetName(), "a");
}

// The "id" attributes of elements, joined by ",".
std::string Ids(const std::vector<const IXMLNode*>& elements) {
    std::string ids;
    for (const IXMLNode* e : elements) {
        if (!ids.empty())
            ids += ",";
        ids += e->GetAttribute("id");
    }
    return ids;
}

// Collecting named elements from a freshly parsed document, a part of it
// and a changed tree: document order, names matched whole, nesting counted
// along each path only, later top-level elements under the first.
TEST(XmlNodeOps, CollectElementsNamedFreshChangedAndPartial) {
    const std::string doc = "<OBJECT id=\"1\"><OBJ id=\"x\"/><OBJECTS id=\"y\"/>"
                            "<S><P><OBJECT id=\"2\"><OBJECT id=\"3\"/></OBJECT></P></S>"
                            "<OBJECT id=\"4\"/></OBJECT><OBJECT id=\"5\"><OBJECT id=\"6\"/></OBJECT>";
    auto fresh = Parse(doc);
    std::vector<const IXMLNode*> found;
    ASSERT_TRUE(fresh->CollectElementsNamed("OBJECT", 3, found));
    EXPECT_EQ(Ids(found), "1,2,3,4,5,6");
    found.clear();
    // 1 > 2 > 3 and 1 > 5 > 6 nest three deep.
    EXPECT_FALSE(fresh->CollectElementsNamed("OBJECT", 2, found));
    EXPECT_TRUE(found.empty());
    ASSERT_TRUE(fresh->CollectElementsNamed("OBJ", 1, found));
    EXPECT_EQ(Ids(found), "x");
    found.clear();

    // A part of the tree is walked.
    const IXMLNode* s = fresh->PeekChild(2);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->CollectElementsNamed("OBJECT", 2, found));
    EXPECT_EQ(Ids(found), "2,3");
    found.clear();

    // Changes after the parse are seen: a renamed element, an added one and
    // a removed one.
    auto changed = Parse(doc);
    changed->GetChild(0)->SetName("OBJECT");
    changed->GetChild(0)->SetAttribute("id", "x2");
    auto added = changed->GetChild(3)->AddChild();
    added->SetName("OBJECT");
    added->SetAttribute("id", "7");
    changed->RemoveChild(4);
    ASSERT_TRUE(changed->CollectElementsNamed("OBJECT", 3, found));
    EXPECT_EQ(Ids(found), "1,x2,2,3,4,7");
    found.clear();
    auto renamed = Parse(doc);
    renamed->GetChild(2)->GetChild(0)->GetChild(0)->SetName("THING");
    ASSERT_TRUE(renamed->CollectElementsNamed("OBJECT", 3, found));
    EXPECT_EQ(Ids(found), "1,3,4,5,6");
}

TEST(XmlNodeOps, LargeDocumentsReadTheSameCopiedOrMoved) {
    // Several megabytes: the copy and the tree go into large blocks.
    std::string doc = "<root>";
    const int count = 70000;
    for (int i = 0; i < count; ++i)
        doc += "<item n=\"" + std::to_string(i) + "\" a=\"x &amp; y\"><v>text " + std::to_string(i) +
               " &lt;ok&gt;</v><w/></item>";
    doc += "</root>";
    ASSERT_GT(doc.size(), size_t(4) << 20);
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        std::string bytes = doc;
        auto root = moved ? ParseXML(std::move(bytes)) : Parse(doc);
        ASSERT_EQ(root->GetChildCount(), static_cast<unsigned>(count));
        const IXMLNode* last = root->PeekChild(count - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(root->PeekChild(count), nullptr);
        EXPECT_STREQ(last->GetAttribute("n"), std::to_string(count - 1).c_str());
        EXPECT_STREQ(last->GetAttribute("a"), "x & y");
        EXPECT_STREQ(last->PeekChild(0)->GetText(), ("text " + std::to_string(count - 1) + " <ok>").c_str());
        EXPECT_TRUE(XMLNameIs(*last->PeekChild(1), "w"));
        EXPECT_FALSE(XMLNameIs(*last->PeekChild(1), "wx"));
        // A parsed element taking texts of its own, then the whole tree saved.
        root->GetChild(7)->SetAttribute("extra", "1");
        std::string saved;
        root->Save(saved);
        auto again = Parse(saved);
        EXPECT_EQ(again->GetChildCount(), static_cast<unsigned>(count));
        EXPECT_STREQ(again->PeekChild(7)->GetAttribute("extra"), "1");
    }
}

TEST(XmlNodeOps, StreamsParseFromTheirPositionAsTheirBytesDo) {
    // A stream's bytes from its position on, small and large (read into a
    // kept large block), give the tree those bytes give; a large document
    // parsed while another is alive, and again after both went, reads
    // only its own bytes.
    auto document = [](int count, const char* word) {
        std::string doc = "<root>";
        for (int i = 0; i < count; ++i)
            doc += "<item n=\"" + std::to_string(i) + "\" a=\"" + word + " &amp; y\"><v>" + word + "</v></item>";
        return doc + "</root>";
    };
    auto saved = [](const IXMLNode& node) {
        std::string out;
        node.Save(out);
        return out;
    };
    const std::string large = document(60000, "first");
    ASSERT_GT(large.size(), size_t(2) << 20);
    for (const std::string& doc : {document(3, "small"), large}) {
        for (size_t skip : {size_t(0), size_t(5)}) {
            SCOPED_TRACE(doc.size() + skip);
            const std::string bytes = std::string(skip, '#') + doc;
            CMemoryStreamReader stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
            ASSERT_TRUE(stream.Skip(static_cast<int32_t>(skip)));
            const std::string expected = saved(*ParseXML(std::string(doc)));
            std::shared_ptr<IXMLNode> first = ParseXML(stream);
            EXPECT_EQ(saved(*first), expected);
            // Another document of the same size while the first lives.
            std::string other = doc;
            for (size_t at = other.find("first"); at != std::string::npos; at = other.find("first", at))
                other.replace(at, 5, "other");
            CMemoryStreamReader otherStream(other.data(), static_cast<uint32_t>(other.size()));
            std::shared_ptr<IXMLNode> second = ParseXML(otherStream);
            EXPECT_EQ(saved(*first), expected);
            EXPECT_EQ(saved(*second), saved(*ParseXML(std::string(other))));
        }
    }
    // A stream at its end, or past nothing at all, gives an empty element.
    const std::string bytes = "<a/>";
    CMemoryStreamReader atEnd(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(atEnd.Skip(4));
    EXPECT_EQ(ParseXML(atEnd)->GetChildCount(), 0u);
    EXPECT_STREQ(ParseXML(atEnd)->GetName(), "");
    CMemoryStreamReader empty(bytes.data(), 0);
    EXPECT_STREQ(ParseXML(empty)->GetName(), "");
}

TEST(XmlNodeOps, NameHeadsTellShortNamesApart) {
    // Heads of texts of every length up to past the limit, read with
    // various bytes after their ends, and of the same names as known
    // strings: a text has a head exactly when it is shorter than 16 bytes,
    // and two heads are equal exactly when the names are.
    std::vector<std::string> names = {"",
                                      "C",
                                      "CPanel",
                                      "CPanel2",
                                      "CPanelX",
                                      "CPassiveElement",
                                      "CPassiveElemen",
                                      "CLocationSwitcher",
                                      "CKeyVec2",
                                      "CKeyVec",
                                      "THierKind1",
                                      "THierKind19"};
    for (size_t n = 0; n <= 17; ++n)
        names.push_back(std::string(n, 'a'));
    for (const std::string& after : {std::string(20, '\0'), std::string(20, 'a'), std::string(20, '\xff')}) {
        std::vector<SXmlNameHead> read(names.size());
        std::vector<bool> has(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const std::string bytes = names[i] + '\0' + after;
            has[i] = XmlNameHeadAt(bytes.c_str(), read[i]);
            EXPECT_EQ(has[i], names[i].size() < 16);
            SXmlNameHead known;
            EXPECT_EQ(XmlNameHeadOf(names[i], known), has[i]);
            if (has[i]) {
                EXPECT_TRUE(known == read[i]);
            }
        }
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = 0; j < names.size(); ++j) {
                if (has[i] && has[j]) {
                    EXPECT_EQ(read[i] == read[j], names[i] == names[j]) << names[i] << " / " << names[j];
                }
            }
        }
    }
    // A known name holding a zero byte has no head.
    SXmlNameHead head;
    EXPECT_FALSE(XmlNameHeadOf(std::string("ab\0c", 4), head));
    // What may be read past a parsed text: up to the document's end and its
    // terminating zero; nothing for a text set afterwards.
    auto parsed = Parse("<a x=\"12\" y=\"\"/>");
    const auto* root = CXMLNodeEx::From(*parsed);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->DocumentBytesFrom(root->Attribute("x")), std::strlen("12\" y=\"\"/>") + 1);
    EXPECT_EQ(root->DocumentBytesFrom(root->Attribute("y")), std::strlen("\"/>") + 1);
    parsed->SetAttribute("x", "34");
    EXPECT_EQ(root->DocumentBytesFrom(root->Attribute("x")), 0u);
}

// Records what the tree builder tells a watcher, as "+name#i<#j" (element i
// of the document order, under element j; "-" for the document element)
// and "/#i" for closes; passes over the subtrees of the named elements.
class RecordingWatcher final : public IXMLTreeWatcher {
public:
    explicit RecordingWatcher(std::vector<std::string> passOver) : m_passOver(std::move(passOver)) {}

    bool OnElement(const CXMLNodeEx& element, const CXMLNodeEx* parent) override {
        const size_t index = m_seen.size();
        m_seen.push_back(&element);
        log.push_back("+" + std::string(element.Name()) + "#" + std::to_string(index) + "<" + IndexOf(parent));
        for (const std::string& name : m_passOver) {
            if (name == element.Name())
                return false;
        }
        return true;
    }
    void OnClose(const CXMLNodeEx& element) override { log.push_back("/" + IndexOf(&element)); }

    std::vector<std::string> log;

private:
    std::string IndexOf(const CXMLNodeEx* element) const {
        for (size_t i = 0; i < m_seen.size(); ++i) {
            if (m_seen[i] == element)
                return "#" + std::to_string(i);
        }
        return element ? "?" : "-";
    }
    std::vector<std::string> m_passOver;
    std::vector<const CXMLNodeEx*> m_seen;
};

TEST(XmlTree, WatchersAreToldOfWhatTheyAskFor) {
    // What a watcher that passes over some elements is told must be what a
    // watcher told of everything sees, less the insides and the closes of
    // those elements (for the document element: every later element). The
    // element numbers differ between the two (passed-over elements are not
    // counted), so both logs are compared by names and depths.
    const std::vector<std::string> documents = {
        "<doc><a><skip><a/><b>t</b></skip><c x=\"1\"/></a><skip/><skip>text</skip><d/></doc>",
        // Self-closed and text-closed elements, nested passes, stray end tags
        // and elements after the document element's end.
        "<doc><skip><skip><a/></skip></skip><a>words<b/></a></doc></doc></x><a/><skip><b/></skip>",
        // The document element itself passed over, also past stray end tags.
        "<skip><a><b/></a></skip><a/>",
        "<skip></skip></skip></x><a/><b><c/></b>",
        // Truncated inside a passed-over element.
        "<doc><a/><skip><b><c/>",
        "",
    };
    auto told = [](const std::string& text, std::vector<std::string> passOver) {
        RecordingWatcher watcher(std::move(passOver));
        CMemoryStreamReader stream(text.data(), static_cast<uint32_t>(text.size()));
        ParseXML(stream, &watcher);
        return watcher.log;
    };
    // A log as names and depths ("+name@depth", "/@depth"), the depths
    // found through the parents; less, for a passOver name, the opens
    // inside elements of that name and the closes of those and of them.
    struct Element {
        std::string name;
        size_t depth = 0;
        bool inside = false;     // under a passed-over element
        bool passedOver = false; // passed over itself
    };
    auto shape = [](const std::vector<std::string>& log, const std::string& passOver) {
        std::vector<std::string> out;
        std::vector<Element> elements;
        // (An element never told of has no index: its entry stays as it is.)
        auto indexAt = [](const std::string& entry, size_t from) {
            const char* digits = entry.c_str() + from + 1;
            return std::isdigit(static_cast<unsigned char>(*digits)) ? static_cast<size_t>(std::atol(digits))
                                                                     : SIZE_MAX;
        };
        for (const std::string& entry : log) {
            if (entry[0] == '+') {
                Element element;
                element.name = entry.substr(1, entry.find('#') - 1);
                const size_t under = entry.find('<');
                if (entry[under + 1] == '#') {
                    const size_t at = indexAt(entry, under + 1);
                    if (at >= elements.size()) {
                        out.push_back(entry);
                        continue;
                    }
                    const Element& parent = elements[at];
                    element.depth = parent.depth + 1;
                    element.inside = parent.inside || parent.passedOver;
                }
                element.passedOver = element.name == passOver;
                if (!element.inside)
                    out.push_back("+" + element.name + "@" + std::to_string(element.depth));
                elements.push_back(element);
            } else if (indexAt(entry, 1) >= elements.size()) {
                out.push_back(entry);
            } else {
                const Element& element = elements[indexAt(entry, 1)];
                if (!element.inside && !element.passedOver)
                    out.push_back("/@" + std::to_string(element.depth));
            }
        }
        return out;
    };
    for (size_t d = 0; d < documents.size(); ++d) {
        SCOPED_TRACE(documents[d]);
        const std::vector<std::string> full = told(documents[d], {});
        // Everything told of is closed, innermost first.
        std::vector<std::string> open;
        for (const std::string& entry : full) {
            if (entry[0] == '+') {
                open.push_back(entry.substr(entry.find('#'), entry.find('<') - entry.find('#')));
            } else {
                ASSERT_FALSE(open.empty());
                EXPECT_EQ(entry.substr(1), open.back());
                open.pop_back();
            }
        }
        EXPECT_TRUE(open.empty());
        for (const char* passOver : {"skip", "a", "doc"}) {
            SCOPED_TRACE(passOver);
            EXPECT_EQ(shape(told(documents[d], {passOver}), ""), shape(full, passOver));
        }
    }
    // The first document, spelled out: the passed-over elements are told
    // of, with their parents, and nothing inside them is.
    const std::vector<std::string> first = told(documents[0], {"skip"});
    const std::vector<std::string> spelled = {"+doc#0<-",   "+a#1<#0",    "+skip#2<#1", "+c#3<#1", "/#3", "/#1",
                                              "+skip#4<#0", "+skip#5<#0", "+d#6<#0",    "/#6",     "/#0"};
    EXPECT_EQ(first, spelled);
}

TEST(XmlNodeOps, FileRoundTrip) {
    const std::string path = testing::TempDir() + "orvex_xml_roundtrip.xml";
    auto root = CreateXMLNode();
    root->SetName("cfg");
    auto opt = root->AddChild();
    opt->SetName("OPTION");
    opt->SetAttribute("NAME", "a&b");
    opt->SetText("1 < 2");
    ASSERT_TRUE(SaveXMLFile(*root, path));
    auto back = LoadXMLFile(path);
    EXPECT_STREQ(back->GetChild(0)->GetAttribute("NAME"), "a&b");
    EXPECT_STREQ(back->GetChild(0)->GetText(), "1 < 2");
    std::remove(path.c_str());

    EXPECT_STREQ(LoadXMLFile(path)->GetName(), "");
}

// ------------------------------------------------------------------ pull reader

std::shared_ptr<CXMLSaxParser> OpenParser(const std::string& text) {
    auto parser = std::make_shared<CXMLSaxParser>();
    parser->Open(text.data(), text.size());
    return parser;
}

TEST(XmlSaxReader, WalksASpreadsheet) {
    const std::string doc =
        "<?xml version=\"1.0\"?>\n"
        "<Workbook xmlns=\"urn\">\n"
        " <Styles><Style ss:ID=\"s1\"><Font b=\"1\"/></Style></Styles>\n"
        " <Worksheet ss:Name=\"Sheet1\"><Table>\n"
        "  <Column ss:Width=\"200\"/>\n"
        "  <Row><Cell><Data ss:Type=\"String\">k1</Data></Cell><Cell><Data>a &amp; b</Data></Cell></Row>\n"
        "  <Row><Cell><Data>k2</Data></Cell><Cell><Data></Data></Cell><Cell><Data>extra</Data></Cell></Row>\n"
        " </Table></Worksheet>\n"
        "</Workbook>\n";
    CXMLSaxReader r;
    ASSERT_TRUE(r.Open(OpenParser(doc)));
    ASSERT_TRUE(r.Is(XML_EVENT_START, "Workbook", true));
    ASSERT_TRUE(r.Find(XML_EVENT_START, "Worksheet", true));
    ASSERT_TRUE(r.Find(XML_EVENT_START, "Table", true));

    auto readCell = [&r](std::string& out) {
        if (!r.Is(XML_EVENT_START, "Cell", true) || !r.Is(XML_EVENT_START, "Data", true))
            return false;
        if (r.GetEvent().kind == XML_EVENT_TEXT) {
            out = r.GetEvent().text;
            r.Next();
        } else if (r.Is(XML_EVENT_END, "Data", true)) {
            out.clear();
        } else {
            return false;
        }
        return r.Is(XML_EVENT_END, "Cell", true);
    };

    std::vector<std::string> rows;
    while (!r.Is(XML_EVENT_END, "Table", true)) {
        ASSERT_TRUE(r.Find(XML_EVENT_START, "Row", true));
        std::string key, text;
        ASSERT_TRUE(readCell(key));
        ASSERT_TRUE(readCell(text));
        rows.push_back(key + "=" + text);
        ASSERT_TRUE(r.Find(XML_EVENT_END, "Row", true));
    }
    // The pull reader hands texts over raw.
    EXPECT_EQ(rows, (std::vector<std::string>{"k1=a &amp; b", "k2="}));
    EXPECT_TRUE(r.Find(XML_EVENT_END, "Worksheet", true));
    EXPECT_TRUE(r.Find(XML_EVENT_END, "Workbook", false));
}

TEST(XmlSaxReader, SkipAndFailure) {
    CXMLSaxReader r;
    EXPECT_TRUE(r.IsFailed());
    EXPECT_FALSE(r.Open(nullptr));
    EXPECT_FALSE(r.Is(XML_EVENT_NONE, nullptr, false)); // failed reader

    // Skip passes whole elements, including ones closed by a text.
    ASSERT_TRUE(r.Open(OpenParser("<r><a><b>t</b><c/><b/></a><d x=\"1\"/></r>")));
    ASSERT_TRUE(r.Is(XML_EVENT_START, "r", true));
    ASSERT_TRUE(r.Is(XML_EVENT_START, "a", false));
    ASSERT_TRUE(r.Skip());
    ASSERT_TRUE(r.Is(XML_EVENT_START, "d", false));
    EXPECT_STREQ(r.GetEvent().GetAttribute("x"), "1");
    EXPECT_FALSE(r.Is(XML_EVENT_START, "a", false));
    ASSERT_TRUE(r.Skip());
    EXPECT_TRUE(r.Is(XML_EVENT_END, "r", false));
    // Nothing after the last end: the step fails and the reader stays failed.
    EXPECT_FALSE(r.Next());
    EXPECT_TRUE(r.IsFailed());
    EXPECT_FALSE(r.Find(XML_EVENT_END, "r", false));

    // Find gives up at the end of the document.
    ASSERT_TRUE(r.Open(OpenParser("<r><a/><b/></r>")));
    EXPECT_FALSE(r.Find(XML_EVENT_START, "zzz", true));

    // Deep nesting is skipped without deep recursion.
    std::string deep = "<r>";
    for (int i = 0; i < 100000; ++i)
        deep += "<e>";
    for (int i = 0; i < 100000; ++i)
        deep += "</e>";
    deep += "<after/></r>";
    ASSERT_TRUE(r.Open(OpenParser(deep)));
    ASSERT_TRUE(r.Is(XML_EVENT_START, "r", true));
    ASSERT_TRUE(r.Skip());
    EXPECT_TRUE(r.Is(XML_EVENT_START, "after", false));
}

// ------------------------------------------------------------------ tree building from the events

// A tree built from the parser's events by the plain rules: a start makes an
// element (the first start fills the root), a text fills the current element
// and closes it, an end closes the current element; elements after the root
// become its children. The element tree's own load must give the same.
struct RefElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    bool hasText = false;
    std::vector<RefElement*> children;
};

std::string Describe(const RefElement& e) {
    std::string out = e.name + "{";
    for (const auto& [k, v] : e.attributes)
        out += k + "=" + v + ";";
    out += "}";
    if (e.hasText)
        out += "[" + e.text + "]";
    out += "(";
    for (const RefElement* c : e.children)
        out += Describe(*c) + ",";
    return out + ")";
}

std::string Describe(const IXMLNode& e) {
    std::string out = std::string(e.GetName()) + "{";
    // Attributes in name order, read back through the lookups.
    const auto* x = dynamic_cast<const CXMLNodeEx*>(&e);
    if (x) {
        for (unsigned i = 0; i < x->AttributeCount(); ++i)
            out += std::string(x->AttributeName(i)) + "=" + e.GetAttribute(x->AttributeName(i)) + ";";
    }
    out += "}";
    if (!e.IsTextEmpty())
        out += std::string("[") + e.GetText() + "]";
    out += "(";
    for (unsigned i = 0; i < e.GetChildCount(); ++i)
        out += Describe(*e.PeekChild(i)) + ",";
    return out + ")";
}

std::string ReferenceTree(const std::string& text) {
    std::vector<std::unique_ptr<RefElement>> all;
    auto root = std::make_unique<RefElement>();
    CXMLSaxParser parser;
    if (!parser.Open(text.data(), text.size()))
        return Describe(*root);
    parser.SetDecodeEntities(true);
    std::vector<RefElement*> stack{root.get()};
    RefElement* current = root.get();
    bool first = true;
    SXMLSaxEvent ev;
    while (parser.NextEvent(ev)) {
        if (ev.kind == XML_EVENT_START) {
            RefElement* node = root.get();
            if (!first) {
                all.push_back(std::make_unique<RefElement>());
                node = all.back().get();
                current->children.push_back(node);
            }
            first = false;
            node->name = ev.name;
            for (const auto& a : ev.attributes)
                node->attributes.emplace_back(a.name, a.value ? a.value : "");
            current = node;
            stack.push_back(node);
        } else if (ev.kind == XML_EVENT_TEXT) {
            current->text = ev.text;
            current->hasText = true;
            if (stack.empty())
                break;
            stack.pop_back();
            if (stack.empty())
                break;
            current = stack.back();
        } else if (ev.kind == XML_EVENT_END) {
            if (!stack.empty())
                stack.pop_back();
            current = stack.empty() ? root.get() : stack.back();
        }
    }
    return Describe(*root);
}

TEST(XmlTree, LoadAgreesWithTheEventStream) {
    // clang-format off
    const char* documents[] = {
        "<r><x><a>t</a><b/></x></r>",
        "<a>t<b/></a>",
        "<r/><s/>",
        "<r/>text<s>u</s>  <t/>",
        "<a x='1' x='2' b=\"3\" a='0'/>",
        ("<a z='1' y='2' x='3' w='4' v='5' u='6' t='7' s='8' r='9' q='10' p='11' o='12' n='13' m='14' "
         "l='15' k='16' j='17' i='18' h='19' g='20'><b/></a>"),
        "<r><a/><b x=1/><c/></r>",
        "<r><a/><b x=\"1/><c/></r>",
        "<?xml version=\"1.0\"?><!-- c --><root k=\"v\"><i/></root>",
        "<!DOCTYPE x><a/><!-- c --><b/>",
        "<![CDATA[x]]><a/>",
        "<a v=\"&amp;&lt;\">1 &lt; 2 &amp;&amp; &unknown;</a>",
        "<a/ x><b/>",
        "<a><b/ ></a><c>",
        "<a>  </a>",
        "<a>",
        "<a",
        "<a b",
        "<a b=",
        "<a b='",
        "</a><b/>",
        "<a></b></c><d/>",
        "<a><!-- x ---></a><b/>-->",
        "<a\t\n b\n=\n'1'\n>x</a>",
        "<r><a>t</a></r></r></r><s/>",
        "",
        "   ",
        "<",
        "<?",
        "<!",
        "<!-",
    };
    // clang-format on
    for (const char* doc : documents) {
        const std::string text(doc);
        EXPECT_EQ(Describe(*Parse(text)), ReferenceTree(text)) << doc;
    }

    // Documents stitched from random pieces of markup.
    const char* pieces[] = {"<a",   "<bb",  "<c k='1'",   " x=\"2\"", " y='&amp;'", " z = '3'", ">",
                            "/>",   "</a>", "</bb>",      "</",       "text",       " ",        "\t\n",
                            "&lt;", "&",    "<!-- c -->", "<?p?>",    "<!",         "-->",      "=",
                            "'",    "\"",   "<",          "/",        "<d>v</d>",   "<e/>"};
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7FFF) % n;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const unsigned count = 1 + next(40);
        for (unsigned i = 0; i < count; ++i)
            text += pieces[next(sizeof pieces / sizeof pieces[0])];
        ASSERT_EQ(Describe(*Parse(text)), ReferenceTree(text)) << text;
    }
}

} // namespace
} // namespace Orvex
