/*
 * Exercises TQvXMLBrowser and TQvXMLNode: reading bytes into a node tree below EntryNode, the
 * errors a load raises, scrambled files, path lookups with XMLGetNode and XMLGetNodeText, and
 * writing the tree back with XMLSaveToStream. Every load goes through Load, which wraps the bytes
 * in a string stream. Trees are compared as the text Dump and DumpDocument produce, so one string
 * captures kind, data and order of every node. Options are public fields such as FIgnoreCase,
 * FEncrypted and FAcceptMultiRootsOnReading, set before the load or save they affect. The
 * parameterized suites feed tables of documents with the tree, error or text each must give.
 */
#include "support/qvxml.h"

#include "support/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace rigmeter {
namespace {

// Prefix of every syntax error message; it ends in a carriage return, and the detail follows right
// after it.
const std::string kNotWellFormed = "XML not well formed:\r";

// Short labels keep the expected trees readable; a kind not listed prints as "Kind" plus its
// number, so a new kind shows up in a failure instead of passing under another label.
std::string KindName(TQvXMLNodeType type) {
    switch (type) {
        case xmlndRoot:
            return "Root";
        case xmlndElement:
            return "Element";
        case xmlndAttribute:
            return "Attribute";
        case xmlndText:
            return "Text";
        case xmlndCData:
            return "CData";
        case xmlndProcInst:
            return "ProcInst";
        case xmlndComment:
            return "Comment";
        case xmlndDocumentType:
            return "DocType";
        case xmlndAttributeData:
            return "AttrData";
        case xmlndProcInstData:
            return "PIData";
        case xmlndProlog:
            return "Prolog";
        case xmlndPrologData:
            return "PrologData";
        default:
            return "Kind" + std::to_string(type);
    }
}

// The subtree as Kind(data)[children...], children separated by blanks.
std::string Dump(const TQvXMLNode& node) {
    // The data is printed even when empty. A node without children gets no brackets, so "<A
    // x=\"1\"/>" dumps as Element(A)[Attribute(x)[AttrData(1)]].
    std::string text = KindName(node.NodeType()) + "(" + node.Data() + ")";
    if (node.FirstChild() == nullptr) return text;
    text += "[";
    for (const TQvXMLNode* child = node.FirstChild(); child != nullptr; child = child->Next()) {
        // The separator goes before every child except the first.
        if (child != node.FirstChild()) text += " ";
        text += Dump(*child);
    }
    return text + "]";
}

// The document's top-level nodes as Dump writes them.
std::string DumpDocument(const TQvXMLBrowser& browser) {
    std::string text;
    // EntryNode is the invisible root and is not printed; only its children, the top-level nodes,
    // are.
    for (const TQvXMLNode* node = browser.EntryNode()->FirstChild(); node != nullptr; node = node->Next()) {
        if (!text.empty()) text += " ";
        text += Dump(*node);
    }
    return text;
}

// Every whole-document load here passes the default -1; a positive length limits how many bytes
// are read, as ReadsOnlyTheGivenLength shows.
void Load(TQvXMLBrowser& browser, const std::string& bytes, std::int64_t length = -1) {
    std::istringstream stream(bytes);
    browser.XMLLoadFromStream(stream, length);
}

// "Class: message" of the error a load raises, "" when it loads.
std::string LoadError(const std::string& bytes, bool ignoreCase = false) {
    // A fresh browser per call keeps state from earlier loads out of the result.
    TQvXMLBrowser browser;
    browser.FIgnoreCase = ignoreCase;
    // The first matching handler names the class in the result, so a change in which class a load
    // throws shows up as a failed comparison.
    try {
        Load(browser, bytes);
    } catch (const TXML_Unspecified_Exception& e) {
        return "Unspecified: " + e.Message();
    } catch (const TXML_NotWellFormed_Exception& e) {
        return "NotWellFormed: " + e.Message();
    } catch (const EReadError& e) {
        return "EReadError: " + e.Message();
    } catch (const Exception& e) {
        return "Exception: " + e.Message();
    }
    return "";
}

// A malformed text is read twice (plain, then scrambled). Blanks after the fault make it at least
// 32 bytes long, so that the scrambled reading fails on its content and not on its length.
std::string Padded(const std::string& text) { return text + std::string(40, ' '); }

// A scrambled file: the key, then each document byte combined with the key byte of its position.
std::string Scramble(const std::string& document) {
    // The key bytes cycle 'k' + i % 7, so every scrambled file starts with 'k'; the plain reading
    // then fails with "'<' expected but 'k' found", the error several tests below expect.
    std::string file;
    for (int i = 0; i < 32; ++i) file.push_back(static_cast<char>('k' + i % 7));
    // file[i % 32] always lies in the key, because the key's 32 bytes are pushed before any
    // document byte.
    for (std::size_t i = 0; i < document.size(); ++i) file.push_back(static_cast<char>(document[i] ^ file[i % 32]));
    return file;
}

// ---------------------------------------------------------------------------------------------
// Reading: trees

TEST(QvXMLReading, ReadsDeclarationElementAttributeTextAndEmptyElement) {
    // Text between tags made of line breaks alone gives no node, while "\nhi\n" keeps its line
    // breaks in the tree; FEncrypted stays false for a plain file.
    TQvXMLBrowser browser;
    Load(browser, "<?xml version=\"1.0\"?>\n<A x=\"1\">\nhi\n<B/>\n</A>\n");
    EXPECT_EQ(DumpDocument(browser),
              "Prolog(xml)[PrologData(version=\"1.0\")] "
              "Element(A)[Attribute(x)[AttrData(1)] Text(\nhi\n) Element(B)]");
    EXPECT_EQ(browser.XMLGetNodeText(nullptr, "A/@x", 0), "1");
    // XMLGetNodeText trims the line breaks that the Text node keeps.
    EXPECT_EQ(browser.XMLGetNodeText(nullptr, "A", 0), "hi");
    // A path starts at the top level, so "B" alone does not reach a grandchild; "//" searches at
    // any depth.
    EXPECT_EQ(browser.XMLGetNode(nullptr, "B", 0), nullptr);
    const TQvXMLNode* b = browser.XMLGetNode(nullptr, "//B", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->NodeName(), "B");
    EXPECT_EQ(b->Parent()->NodeName(), "A");
    EXPECT_FALSE(browser.FEncrypted);
}

// name labels the case, document is the input, and tree is the expected DumpDocument output.
struct TreeCase {
    const char* name;
    std::string document;
    std::string tree;
};

// gtest prints a parameter through PrintTo, so failures show the case name instead of the raw
// bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class QvXMLTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(QvXMLTreeTest, ReadsTheTree) {
    TQvXMLBrowser browser;
    // Multiple roots are accepted only so the multiple_roots_when_accepted case can load; the
    // others have at most one root.
    browser.FAcceptMultiRootsOnReading = true;
    Load(browser, GetParam().document);
    EXPECT_EQ(DumpDocument(browser), GetParam().tree);
}

// Grammar cases. Text made only of blanks gives no node, and blanks alone give an empty tree
// without error. A byte-order mark may follow blanks. An attribute value opened by a single quote
// runs to the next double quote, swallowing y. A '/' not followed by '>' starts text. The one
// character after an end tag's name is dropped, so "</b=>" leaves Text(>).
INSTANTIATE_TEST_SUITE_P(
    Grammar,
    QvXMLTreeTest,
    testing::Values(
        TreeCase{"text", "<a>text</a>", "Element(a)[Text(text)]"},
        TreeCase{"blanks_before", "  \r\n\t<a/>", "Element(a)"},
        TreeCase{"byte_order_mark", "\xEF\xBB\xBF<a/>", "Element(a)"},
        TreeCase{"byte_order_mark_and_blanks", " \xEF\xBB\xBF \n<a/>", "Element(a)"},
        TreeCase{"white_space_only_text", "<a>\n  \t\r\n</a>", "Element(a)"},
        TreeCase{"mixed_content", "<a>x<b>y</b>z</a>", "Element(a)[Text(x) Element(b)[Text(y)] Text(z)]"},
        TreeCase{"name_characters", "<_a:b-c.d9 />", "Element(_a:b-c.d9)"},
        TreeCase{"cdata", "<a><![CDATA[x<y]&]]]></a>", "Element(a)[CData(x<y]&])]"},
        TreeCase{"comment", "<!-- c - d --><a/>", "Comment( c - d ) Element(a)"},
        TreeCase{"empty_comment", "<a><!----></a>", "Element(a)[Comment()]"},
        TreeCase{"doctype", "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>", "DocType(a [<!ENTITY x \"y\">]) Element(a)"},
        TreeCase{"doctype_after_line_break", "<!DOCTYPE\na><a/>", "DocType(a) Element(a)"},
        TreeCase{"processing_instruction", "<?pi some data?><a/>", "ProcInst(pi)[PIData(some data)] Element(a)"},
        TreeCase{"prolog_without_data", "<?xml ?><a/>", "Prolog(xml)[PrologData()] Element(a)"},
        TreeCase{"prolog_name_is_case_sensitive", "<?XML v?><a/>", "ProcInst(XML)[PIData(v)] Element(a)"},
        TreeCase{"attributes", "<a b = \"1\"  c=\"\"/>",
                 "Element(a)[Attribute(b)[AttrData(1)] Attribute(c)[AttrData()]]"},
        TreeCase{"attributes_before_content", "<a b=\"1\">t<c/></a>",
                 "Element(a)[Attribute(b)[AttrData(1)] Text(t) Element(c)]"},
        TreeCase{"single_quotes_run_to_the_next_double_quote", "<a x='1' y=\"/>",
                 "Element(a)[Attribute(x)[AttrData(1' y=)]]"},
        TreeCase{"attribute_value_blanks_become_spaces", "<a x=\"1\t2\n3\r4\"/>",
                 "Element(a)[Attribute(x)[AttrData(1 2 3 4)]]"},
        TreeCase{"multiple_roots_when_accepted", "<a/><b/>", "Element(a) Element(b)"},
        TreeCase{"slash_gt_in_content_is_text", "<a>x/>y</a>", "Element(a)[Text(x/>y)]"},
        TreeCase{"slash_after_name_not_followed_by_gt", "<a/x>y</a>", "Element(a)[Text(/x>y)]"},
        TreeCase{"end_tag_followed_by_blanks", "<a></a  >", "Element(a)"},
        TreeCase{"end_tag_ends_at_name", "<a><b></b=></a>", "Element(a)[Element(b) Text(>)]"},
        TreeCase{"empty_input", "     ", ""}));

// Character cases. References become UTF-8. A code point above 16 bits loses its upper bits, so
// the hex and decimal forms give the same bytes. Two surrogate references in a row join into one
// character, a lone one is replaced, and "&#;" gives a NUL byte. Invalid UTF-8 is replaced byte by
// byte, and an overlong form never reads as an ASCII markup character.
INSTANTIATE_TEST_SUITE_P(
    Characters,
    QvXMLTreeTest,
    testing::Values(
        TreeCase{"named_references", "<a>&lt;&gt;&amp;&apos;&quot;</a>", "Element(a)[Text(<>&'\")]"},
        TreeCase{"numeric_references", "<a>&#65;&#x41;&#X41;</a>", "Element(a)[Text(AAA)]"},
        TreeCase{"references_in_attributes", "<a x=\"&lt;&#9;&#x41;&quot;\"/>",
                 "Element(a)[Attribute(x)[AttrData(<\tA\")]]"},
        TreeCase{"hex_reference_keeps_last_four_digits", "<a>&#x1F600;</a>", "Element(a)[Text(\xEF\x98\x80)]"},
        TreeCase{"decimal_reference_keeps_low_sixteen_bits", "<a>&#128512;</a>", "Element(a)[Text(\xEF\x98\x80)]"},
        TreeCase{"surrogate_pair_references", "<a>&#55357;&#56832;</a>", "Element(a)[Text(\xF0\x9F\x98\x80)]"},
        TreeCase{"lone_surrogate_reference", "<a>&#55357;x&#56832;</a>", "Element(a)[Text(\xEF\xBF\xBDx\xEF\xBF\xBD)]"},
        TreeCase{"reference_to_nothing", "<a>x&#;</a>", "Element(a)[Text(x" + std::string(1, '\0') + ")]"},
        TreeCase{"utf8_text", "<a x=\"\xC3\xA9\">\xE2\x82\xAC</a>",
                 "Element(a)[Attribute(x)[AttrData(\xC3\xA9)] Text(\xE2\x82\xAC)]"},
        TreeCase{"invalid_utf8_is_replaced", "<a>\xFF</a><!--\xC3-->",
                 "Element(a)[Text(\xEF\xBF\xBD)] Comment(\xEF\xBF\xBD)"},
        TreeCase{"overlong_forms_are_no_ascii", "<?pi \xC0\xBF?><a>\xC0\xBC</a>",
                 "ProcInst(pi)[PIData(\xEF\xBF\xBD\xEF\xBF\xBD)] Element(a)[Text(\xEF\xBF\xBD\xEF\xBF\xBD)]"}));

// Blanks or a comment after the root end the input without error.
INSTANTIATE_TEST_SUITE_P(EndOfInput,
                         QvXMLTreeTest,
                         testing::Values(TreeCase{"after_the_root", "<a/>\r\n  ", "Element(a)"},
                                         TreeCase{"after_a_comment", "<a/><!-- c -->", "Element(a) Comment( c )"}));

// ---------------------------------------------------------------------------------------------
// Reading: errors

struct ErrorCase {
    // error has LoadError's "Class: message" form.
    const char* name;
    std::string document;
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class QvXMLErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(QvXMLErrorTest, FailsWithTheMessage) { EXPECT_EQ(LoadError(GetParam().document), GetParam().error); }

// Syntax errors arrive as TXML_Unspecified_Exception with the kNotWellFormed prefix, not as
// TXML_NotWellFormed_Exception.
ErrorCase Syntax(const char* name, const std::string& document, const std::string& detail) {
    return ErrorCase{name, Padded(document), "Unspecified: " + kNotWellFormed + detail};
}

// Syntax cases. A byte that is not valid UTF-8 is shown as one character in the message. In
// "<?xml?>" the '?' is read as part of the name. "<!doctype" must be upper case and followed by a
// space. A '/' at the top level starts a name, so a stray end tag is an invalid name. An end tag
// must repeat the start tag's name and case exactly.
INSTANTIATE_TEST_SUITE_P(
    Syntax,
    QvXMLErrorTest,
    testing::Values(
        Syntax("no_tag", "x", "'<' expected but 'x' found"),
        Syntax("byte_shown_as_one_character", "\xC0", "'<' expected but '\xC3\x80' found"),
        Syntax("text_after_byte_order_mark", "\xEF\xBB\xBFx", "'<' expected but 'x' found"),
        Syntax("text_after_root", "<a/>x", "'<' expected but 'x' found"),
        Syntax("processing_instruction_end", "<?xml version=\"1.0\"?x", "ProcInst: '>' expected but 'x' found"),
        Syntax("processing_instruction_without_data", "<?xml?>", "invalid tag name (beginning with xml?)"),
        Syntax("comment_start", "<!-x>", "Comment: '-' missing at the beginning"),
        Syntax("comment_double_dash", "<!-- a -- b -->", "Comment: '--' found, but not followed by '>'"),
        Syntax("neither_cdata_nor_doctype", "<!FOOBAR x>", "Is not CData nor Doctype"),
        Syntax("doctype_lower_case", "<!doctype x>", "Is not CData nor Doctype"),
        Syntax("doctype_space", "<!DOCTYPEx>", "DOCTYPE: space missing"),
        Syntax("name_start", "<1a/>", "invalid tag name (beginning with 1)"),
        Syntax("name_part", "<ab%c/>", "invalid tag name (beginning with ab%)"),
        Syntax("end_tag_at_top_level", "</a>", "invalid tag name (beginning with /)"),
        Syntax("child_name_start", "<a>\n<1/></a>", "invalid tag name (beginning with 1)"),
        Syntax("lt_instead_of_attribute", "<a <b/>", "Attribute expected for element a but '<' found"),
        Syntax("lt_after_attribute", "<a x=\"1\" <b/>", "Attribute expected for element 1 but '<' found"),
        Syntax("attribute_without_value", "<a x y=\"1\"/>", "Attribute x not followed by '='"),
        Syntax("wrong_end_tag", "<a></b>", "b is not a valid closing tag for a"),
        Syntax("end_tag_in_other_case", "<a></A>", "A is not a valid closing tag for a")));

// These errors carry no kNotWellFormed prefix except multiple_roots and malformed_below_32_bytes.
// Entity names are case-sensitive, and a missing ';' reports the whole text piece. Without
// FAcceptMultiRootsOnReading a second root is refused. An unpadded 7-byte input still gives the
// plain error. Even well-formed input below 5 bytes fails with a stream read error.
INSTANTIATE_TEST_SUITE_P(
    Other,
    QvXMLErrorTest,
    testing::Values(ErrorCase{"reference_without_semicolon", "<a>x &#65 y</a>",
                              "Unspecified: Wrongly formated entity: x &#65 y"},
                    ErrorCase{"unknown_entity", "<a>&LT;</a>", "Unspecified: Unknown entity: LT"},
                    ErrorCase{"unknown_entity_in_attribute", "<a x=\"&foo;\"/>", "Unspecified: Unknown entity: foo"},
                    ErrorCase{"multiple_roots", "<a/>\n<b/>", "Unspecified: " + kNotWellFormed + "Multiple roots"},
                    ErrorCase{"malformed_below_32_bytes", "<a></b>",
                              "Unspecified: " + kNotWellFormed + "b is not a valid closing tag for a"},
                    ErrorCase{"below_5_bytes", "<a/>", "EReadError: Stream read error"}));

// A document cut short: the end of the input with anything still open is a syntax error, named
// after what was open, whatever the length (short inputs have no scrambled reading either).
ErrorCase Cut(const char* name, const std::string& document, const std::string& open) {
    // No Padded here: the expected message is the same whatever the length.
    return ErrorCase{name, document, "Unspecified: " + kNotWellFormed + "end of file inside " + open};
}

// The message names the innermost open construct. Once a child is closed it is the parent again, a
// cut inside a value names the attribute, and a cut after a start tag's attributes names the
// element.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput,
    QvXMLErrorTest,
    testing::Values(Cut("inside_open_elements", "<a><b>text", "element b"),
                    Cut("inside_the_root_after_a_child", Padded("<a><b/>"), "element a"),
                    Cut("inside_attribute_value", "<a x=\"1", "the value of attribute x"),
                    Cut("inside_a_start_tag", Padded("<a x=\"1\""), "element a"),
                    Cut("inside_name", "<abcd", "a tag"),
                    Cut("after_lt", "<a/>\n<", "a tag"),
                    Cut("inside_comment", "<a/><!-- open", "a comment"),
                    Cut("inside_end_tag", "<a>t</a", "element a"),
                    Cut("inside_processing_instruction", "<?xml version=\"1.0\"", "a processing instruction"),
                    Cut("before_processing_instruction_end", "<?xml version=\"1.0\"?", "a processing instruction"),
                    Cut("inside_cdata", "<a><![CDATA[x]]", "a CDATA section"),
                    Cut("inside_doctype", "<!DOCTYPE a [<!ENTITY x \"y\">]", "a DOCTYPE declaration")));

// FIgnoreCase widens path and name matching, as the path tests show, but end tags still compare
// exactly.
TEST(QvXMLReading, EndTagMustRepeatTheCaseEvenWhenNamesIgnoreCase) {
    EXPECT_EQ(LoadError(Padded("<a></A>"), true),
              "Unspecified: " + kNotWellFormed + "A is not a valid closing tag for a");
}

// Nesting deeper than the limit ends with an error instead of exhausting the stack.
std::string Nested(int depth) {
    // Nested(2) gives "<e><e></e></e>", one chain of `depth` elements.
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

// Following FirstChild from the top element counts the chain; exactly kMaxXMLElementDepth levels
// must load.
TEST(QvXMLReading, ReadsElementsNestedUpToTheLimit) {
    TQvXMLBrowser browser;
    Load(browser, Nested(kMaxXMLElementDepth));
    int depth = 0;
    for (const TQvXMLNode* node = browser.EntryNode()->FirstChild(); node != nullptr; node = node->FirstChild())
        ++depth;
    EXPECT_EQ(depth, kMaxXMLElementDepth);
}

// The message hard-codes 2000, so it must change together with kMaxXMLElementDepth; 100000 levels
// must give the same error and not run out of stack.
TEST(QvXMLReading, RefusesDeeperNesting) {
    const std::string error = "Unspecified: " + kNotWellFormed + "elements nested deeper than 2000 levels";
    EXPECT_EQ(LoadError(Nested(kMaxXMLElementDepth + 1)), error);
    EXPECT_EQ(LoadError(Nested(100000)), error);
}

// ---------------------------------------------------------------------------------------------
// Loading: attempts, scrambled files, lengths

TEST(QvXMLLoading, ReadsAScrambledFile) {
    // A scrambled file gives the same tree as its plain text and sets FEncrypted.
    TQvXMLBrowser browser;
    Load(browser, Scramble("<a x=\"1\">hi</a>"));
    EXPECT_TRUE(browser.FEncrypted);
    EXPECT_EQ(DumpDocument(browser), "Element(a)[Attribute(x)[AttrData(1)] Text(hi)]");
}

// Bytes that are no scrambled file often "decode" to blanks alone: a scrambled reading counts
// only when it reads something, else the plain reading's error stands.
TEST(QvXMLLoading, AScrambledReadingWithoutAnElementDoesNotCount) {
    // 7 + 25 = 32 bytes, so the scrambled reading holds the key alone and reads nothing.
    const std::string plain = "<a></b>" + std::string(25, ' ');
    const std::string wrongEnd = "Unspecified: " + kNotWellFormed + "b is not a valid closing tag for a";
    EXPECT_EQ(LoadError(plain), wrongEnd) << "32 bytes: a scrambled reading of the key alone";
    // The file's first byte is '<' (0x3C), and '1' (0x31) ^ 0x3C = 0x0D, a carriage return, so the
    // scrambled reading again holds no element.
    EXPECT_EQ(LoadError(plain + "1"), wrongEnd) << "33 bytes: '1' against the key's '<' reads as a blank";
    // The key alone reads as nothing when scrambled, so the plain reading's complaint about the
    // first key byte is what remains.
    EXPECT_EQ(LoadError(Scramble("")), "Unspecified: " + kNotWellFormed + "'<' expected but 'k' found");
}

TEST(QvXMLLoading, AScrambledFileCutShortReportsThePlainReadingsError) {
    // The scrambled reading fails on the unclosed elements, yet the reported error is the plain
    // reading's, which stops at the key.
    EXPECT_EQ(LoadError(Scramble("<a x=\"1\"><b>hi</b>")),
              "Unspecified: " + kNotWellFormed + "'<' expected but 'k' found");
}

TEST(QvXMLLoading, AMalformedScrambledFileReportsThePlainReadingsError) {
    EXPECT_EQ(LoadError(Scramble("<a></b>")), "Unspecified: " + kNotWellFormed + "'<' expected but 'k' found");
}

// An entity error stops at once, with no scrambled attempt, and the tree built before it, here
// Element(a), stays in the browser.
TEST(QvXMLLoading, AnEntityErrorEndsTheLoadWithoutAScrambledReading) {
    TQvXMLBrowser browser;
    EXPECT_THROW(Load(browser, "<a>&bad;</a>"), TXML_Unspecified_Exception);
    EXPECT_FALSE(browser.FEncrypted);
    EXPECT_EQ(DumpDocument(browser), "Element(a)");
}

// Each load sets FEncrypted anew; the trailing blank lifts the input to 5 bytes, because a 4-byte
// input fails to read.
TEST(QvXMLLoading, APlainLoadAfterAScrambledOneIsPlain) {
    TQvXMLBrowser browser;
    Load(browser, Scramble("<a/>"));
    ASSERT_TRUE(browser.FEncrypted);
    Load(browser, "<b/> ");
    EXPECT_FALSE(browser.FEncrypted);
    EXPECT_EQ(DumpDocument(browser), "Element(b)");
}

// A load that throws also leaves FEncrypted false, even after a scrambled load.
TEST(QvXMLLoading, AFailedLoadIsNotScrambled) {
    TQvXMLBrowser browser;
    Load(browser, Scramble("<a/>"));
    EXPECT_THROW(Load(browser, Padded("<a></b>")), TXML_Unspecified_Exception);
    EXPECT_FALSE(browser.FEncrypted);
}

// The shipped settings file, plain and scrambled: whole, it reads; cut at any tenth of its
// length, it fails with a syntax error instead of loading with its values missing.
std::string ShippedSettings() {
    // RIGMETER_SETTINGS_FILE comes from the build; binary mode keeps the bytes, line endings
    // included, exactly as shipped.
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// For a scrambled cut the reported error is the plain reading's, which stops at the key, so only
// the prefix is checked there; plain cuts must also name what was left open.
TEST(QvXMLLoading, TheShippedSettingsFileReadsOnlyWhole) {
    const std::string settings = ShippedSettings();
    ASSERT_GT(settings.size(), 1000u);
    for (const bool scrambled : {false, true}) {
        const auto form = [&](const std::string& text) { return scrambled ? Scramble(text) : text; };
        TQvXMLBrowser whole;
        whole.FIgnoreCase = true;
        Load(whole, form(settings));
        EXPECT_EQ(whole.FEncrypted, scrambled);
        EXPECT_NE(whole.XMLGetNode(nullptr, "private_settings/harddiskspace", 0), nullptr);
        for (int tenth = 1; tenth < 10; ++tenth) {
            // Integer arithmetic: a 2000-byte file cut at tenth 3 keeps its first 2000 * 3 / 10 =
            // 600 bytes.
            const std::string cut = settings.substr(0, settings.size() * tenth / 10);
            const std::string error = LoadError(form(cut), true);
            EXPECT_EQ(error.rfind("Unspecified: " + kNotWellFormed, 0), 0u)
                << (scrambled ? "scrambled" : "plain") << " cut at " << tenth << "/10: " << error;
            if (!scrambled) {
                EXPECT_NE(error.find("end of file inside "), std::string::npos) << error;
            }
        }
    }
}

TEST(QvXMLLoading, ReadsOnlyTheGivenLength) {
    TQvXMLBrowser browser;
    // Length 4 reads only "<a/>", and length 6 ends inside "<b"; a length beyond the data reads
    // just what is there.
    Load(browser, "<a/><b/>", 4);
    EXPECT_EQ(DumpDocument(browser), "Element(a)");
    EXPECT_THROW(Load(browser, "<a/><b/>", 6), TXML_Unspecified_Exception) << "a cut inside <b/>";
    Load(browser, "<c/>  ", 1000);
    EXPECT_EQ(DumpDocument(browser), "Element(c)");
}

TEST(QvXMLLoading, ReportsProgressPerBlock) {
    TQvXMLBrowser browser;
    std::vector<std::pair<int, int>> calls;
    // The callback gets bytes done and total before each 32-byte block: "<a>" + 60 + "</a>" is 67
    // bytes, so blocks start at 0, 32 and 64.
    browser.FOnLoadingProgress = [&](std::int32_t progress, std::int32_t total) {
        calls.emplace_back(progress, total);
    };
    Load(browser, "<a>" + std::string(60, 'x') + "</a>");
    const std::vector<std::pair<int, int>> expected = {{0, 67}, {32, 67}, {64, 67}};
    EXPECT_EQ(calls, expected);
}

TEST(QvXMLLoading, AMissingFileCannotBeOpened) {
    TQvXMLBrowser browser;
    // The name sits in the temporary folder so no such file exists; the message quotes it and adds
    // the system's error text, and FFileName keeps the name even though opening failed.
    const std::string name = (std::filesystem::temp_directory_path() / "rigmeter-no-such-file.pvs").string();
    try {
        browser.XMLFileOpen(name);
        FAIL() << "opened " << name;
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + name + "\". No such file or directory");
    }
    EXPECT_EQ(browser.FFileName, name);
}

// ---------------------------------------------------------------------------------------------
// Path search and node text

const char kSettings[] =
    "<PRIVATE_SETTINGS>\n"
    "  <HardDiskSpace>\n"
    "    <Min>\n  10\n</Min>\n"
    "    <Max>20</Max>\n"
    "  </HardDiskSpace>\n"
    "  <Band RESFNAME=\"CPU\" Percentage=\"50\"><Min>1</Min></Band>\n"
    "  <Band RESFNAME=\"DISK\" Percentage=\"70\"><Min>2</Min></Band>\n"
    "  <Group><Band RESFNAME=\"NET\" Percentage=\"90\"/></Group>\n"
    "  <Path>a/b</Path>\n"
    "  <Empty><![CDATA[x]]></Empty>\n"
    "</PRIVATE_SETTINGS>\n";

// text holds the node's expected Text(); null means no node is found and XMLGetNodeText gives "".
struct PathCase {
    bool ignoreCase;
    const char* path;
    int position;
    const char* text;  // null: no node found
};

// Labels each case by path, position and case mode, since these alone differ.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << "'" << c.path << "' #" << c.position << (c.ignoreCase ? " ignoring case" : "");
}

class QvXMLPathTest : public testing::TestWithParam<PathCase> {};

// Every case also checks that XMLGetNodeText agrees with Text() of the node found.
TEST_P(QvXMLPathTest, FindsTheNode) {
    TQvXMLBrowser browser;
    browser.FIgnoreCase = GetParam().ignoreCase;
    Load(browser, kSettings);
    const TQvXMLNode* node = browser.XMLGetNode(nullptr, GetParam().path, GetParam().position);
    if (GetParam().text == nullptr) {
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(browser.XMLGetNodeText(nullptr, GetParam().path, GetParam().position), "");
    } else {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Text(), GetParam().text);
        EXPECT_EQ(browser.XMLGetNodeText(nullptr, GetParam().path, GetParam().position), GetParam().text);
    }
}

// position counts matches in document order from 0, and -1 finds nothing. A leading '/' is
// ignored, and "//" searches any depth, so NET inside Group counts only there. "@" picks an
// attribute. "=" keeps nodes whose text equals the value between two copies of its first
// character, so "xa/bx" matches "a/b". Text keeps spaces, so Min is "  10" and ="10" misses. CDATA
// adds no text.
INSTANTIATE_TEST_SUITE_P(Cases,
                         QvXMLPathTest,
                         testing::Values(PathCase{false, "PRIVATE_SETTINGS/HardDiskSpace/Min", 0, "  10"},
                                         PathCase{false, "PRIVATE_SETTINGS/HardDiskSpace/Min", 1, nullptr},
                                         PathCase{true, "private_settings/harddiskspace/max", 0, "20"},
                                         PathCase{false, "private_settings/harddiskspace/max", 0, nullptr},
                                         PathCase{false, "/PRIVATE_SETTINGS/Band/@Percentage", 0, "50"},
                                         PathCase{false, "PRIVATE_SETTINGS/Band/@RESFNAME", 0, "CPU"},
                                         PathCase{false, "PRIVATE_SETTINGS/Band/@RESFNAME", 1, "DISK"},
                                         PathCase{false, "PRIVATE_SETTINGS/Band/@RESFNAME", 2, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS//Band/@RESFNAME", 2, "NET"},
                                         PathCase{false, "//Band/@RESFNAME", 2, "NET"},
                                         PathCase{false, "//@Percentage", 2, "90"},
                                         PathCase{false, "//Min", 0, "  10"},
                                         PathCase{false, "//Min", 1, "1"},
                                         PathCase{false, "//Min", 2, "2"},
                                         PathCase{false, "//Min", 3, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS/Band/Min", 1, "2"},
                                         PathCase{false, "PRIVATE_SETTINGS/HardDiskSpace/Max=\"20\"", 0, "20"},
                                         PathCase{false, "PRIVATE_SETTINGS/HardDiskSpace/Max=\"21\"", 0, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS/Band/@RESFNAME='DISK'", 0, "DISK"},
                                         PathCase{false, "PRIVATE_SETTINGS/Band/@RESFNAME='DISK'", 1, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS/Path=xa/bx", 0, "a/b"},
                                         PathCase{false, "PRIVATE_SETTINGS/HardDiskSpace/Min=\"10\"", 0, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS/Empty", 0, ""},
                                         PathCase{false, "PRIVATE_SETTINGS/", 0, nullptr},
                                         PathCase{false, "", 0, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS//", 0, nullptr},
                                         PathCase{false, "PRIVATE_SETTINGS/Band", -1, nullptr}));

// A base node's path starts at its children, so "Band" below a Band finds nothing and the base
// never matches itself.
TEST(QvXMLPath, SearchesBelowABaseNode) {
    TQvXMLBrowser browser;
    Load(browser, kSettings);
    TQvXMLNode* band = browser.XMLGetNode(nullptr, "PRIVATE_SETTINGS/Band", 1);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(browser.XMLGetNodeText(band, "Min", 0), "2");
    EXPECT_EQ(browser.XMLGetNodeText(band, "@Percentage", 0), "70");
    EXPECT_EQ(browser.XMLGetNode(band, "Band", 0), nullptr);
}

// FOnQryNodeFound sees each match in order; clearing goOn ends the search with that node, so DISK
// comes back although position 5 was asked.
TEST(QvXMLPath, TellsEachMatchAndStopsWhenAsked) {
    TQvXMLBrowser browser;
    Load(browser, kSettings);
    std::vector<std::string> seen;
    browser.FOnQryNodeFound = [&](TQvXMLNode* node, bool& goOn) {
        seen.push_back(node->Text());
        goOn = node->Text() != "DISK";
    };
    const TQvXMLNode* node = browser.XMLGetNode(nullptr, "//@RESFNAME", 5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), "DISK");
    EXPECT_EQ(seen, (std::vector<std::string>{"CPU", "DISK"}));
}

struct NameCase {
    bool ignoreCase;
    const char* a;
    const char* b;
    bool equal;
};

class QvXMLNameTest : public testing::TestWithParam<NameCase> {};

// Names must match whole. FIgnoreCase folds ASCII letters only, so the two-byte pair that differs
// in its second byte still compares unequal.
TEST_P(QvXMLNameTest, ComparesNames) {
    TQvXMLBrowser browser;
    browser.FIgnoreCase = GetParam().ignoreCase;
    EXPECT_EQ(browser.TestNameSpace(GetParam().a, GetParam().b), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         QvXMLNameTest,
                         testing::Values(NameCase{false, "Min", "Min", true},
                                         NameCase{false, "Min", "MIN", false},
                                         NameCase{true, "Min", "mIN", true},
                                         NameCase{true, "Min", "Mine", false},
                                         NameCase{true, "\xC3\xA9", "\xC3\x89", false},
                                         NameCase{true, "a_1:b", "A_1:B", true}));

// Text joins the element's own text pieces, each trimmed of control characters at both ends but
// not of spaces. Nested elements, comments and CDATA add nothing, so "\x01 x \x02" gives " x " and
// "\ty\r\n" gives "y", together " x y".
TEST(QvXMLText, TrimsControlCharactersOfEachPieceAndKeepsSpaces) {
    TQvXMLBrowser browser;
    Load(browser, "<a>\x01 x \x02<b>nested</b>\ty\r\n<!--c--><![CDATA[d]]></a>");
    EXPECT_EQ(browser.EntryNode()->FirstChild()->Text(), " x y");
}

// Only elements and attributes have text; an attribute's text is its value, while the comment, the
// root and the AttrData child give "".
TEST(QvXMLText, IsEmptyForOtherKinds) {
    TQvXMLBrowser browser;
    Load(browser, "<!--c--><a x=\"1\"/>");
    EXPECT_EQ(browser.EntryNode()->FirstChild()->Text(), "");
    EXPECT_EQ(browser.EntryNode()->Text(), "");
    const TQvXMLNode* attribute = browser.EntryNode()->LastChild()->FirstChild();
    EXPECT_EQ(attribute->Text(), "1");
    EXPECT_EQ(attribute->FirstChild()->Text(), "");
}

// Each xsl:value-of is replaced by the text its select path names, searched from the top level.
// The select path ignores FIgnoreCase, so "R/v" finds nothing, and a missing select adds nothing.
TEST(QvXMLText, TakesXslValueOfFromTheTopLevelWithExactNames) {
    TQvXMLBrowser browser;
    browser.FIgnoreCase = true;
    Load(browser,
         "<r><v>42</v><a>n=<xsl:value-of select=\"r/v\"/>!</a>"
         "<b><xsl:value-of select=\"R/v\"/>?</b><c><xsl:value-of/>.</c></r>");
    EXPECT_EQ(browser.XMLGetNodeText(nullptr, "r/a", 0), "n=42!");
    EXPECT_EQ(browser.XMLGetNodeText(nullptr, "r/b", 0), "?");
    EXPECT_EQ(browser.XMLGetNodeText(nullptr, "r/c", 0), ".");
}

// Returns the message XMLGetNodeText throws, or "" when it succeeds; a load error would escape the
// call.
std::string TextError(const std::string& document, const std::string& path) {
    TQvXMLBrowser browser;
    Load(browser, document);
    try {
        browser.XMLGetNodeText(nullptr, path, 0);
    } catch (const TXML_Unspecified_Exception& e) {
        return e.Message();
    }
    return "";
}

// r/a refers to itself, so resolution stops at the 32-level limit instead of looping.
TEST(QvXMLText, RefusesXslValueOfInACircle) {
    EXPECT_EQ(TextError("<r><a><xsl:value-of select=\"r/a\"/></a></r>", "r/a"),
              "Text: xsl:value-of references nested deeper than 32 levels");
}

TEST(QvXMLText, RefusesXslValueOfThatMultiplies) {
    // Each level refers twice to the next: resolving it in full would take 2^30 lookups.
    std::string document = "<r>";
    // e_i refers twice to e_(i+1), and e30 holds the text. From e25 that is 2 + 4 + 8 + 16 + 32 =
    // 62 lookups, under the 1000 limit; from e0 the count passes 1000 long before 32 levels.
    for (int i = 0; i < 30; ++i) {
        const std::string next = "r/e" + std::to_string(i + 1);
        document += "<e" + std::to_string(i) + "><xsl:value-of select=\"" + next + "\"/><xsl:value-of select=\"" +
                    next + "\"/></e" + std::to_string(i) + ">";
    }
    document += "<e30>x</e30></r>";
    EXPECT_EQ(TextError(document, "r/e0"), "Text: more than 1000 xsl:value-of references");
    EXPECT_EQ(TextError(document, "r/e25"), "");
}

// The "=" test compares the resolved text "42", not the raw content.
TEST(QvXMLText, ValueTestsUseTheText) {
    TQvXMLBrowser browser;
    Load(browser, "<r><v>42</v><a><xsl:value-of select=\"r/v\"/></a></r>");
    EXPECT_NE(browser.XMLGetNode(nullptr, "r/a=\"42\"", 0), nullptr);
}

// limit - 1 nested e elements plus x make exactly kMaxXMLElementDepth levels, and the "//" search
// must reach the bottom without an error.
TEST(QvXMLPath, SearchesATreeNestedToTheLimit) {
    TQvXMLBrowser browser;
    std::string document;
    for (int i = 1; i < kMaxXMLElementDepth; ++i) document += "<e>";
    for (int i = 1; i < kMaxXMLElementDepth; ++i) document += i == 1 ? "<x>deep</x></e>" : "</e>";
    Load(browser, document);
    EXPECT_EQ(browser.XMLGetNodeText(nullptr, "//x", 0), "deep");
}

// ---------------------------------------------------------------------------------------------
// Nodes

TEST(QvXMLNode, KeepsAttributesAheadOfOtherChildren) {
    // AddChild puts an attribute after the existing attributes but ahead of every other child, and
    // keeps Previous and Parent links consistent, as the backward walk checks.
    TQvXMLNode element(xmlndElement, "a");
    element.AddChild(xmlndText, "t");
    element.AddChild(xmlndAttribute, "x");
    element.AddChild(xmlndElement, "b");
    element.AddChild(xmlndAttribute, "y");
    EXPECT_EQ(Dump(element), "Element(a)[Attribute(x) Attribute(y) Text(t) Element(b)]");
    std::string backwards;
    for (const TQvXMLNode* n = element.LastChild(); n != nullptr; n = n->Previous()) {
        backwards += n->Data();
        EXPECT_EQ(n->Parent(), &element);
    }
    EXPECT_EQ(backwards, "btyx");
}

TEST(QvXMLNode, FreesItsSubStructure) {
    // After FreeSubStructure both child links are null and the node takes new children.
    TQvXMLNode element(xmlndElement, "a");
    element.AddChild(xmlndElement, "b")->AddChild(xmlndText, "t");
    element.FreeSubStructure();
    EXPECT_EQ(element.FirstChild(), nullptr);
    EXPECT_EQ(element.LastChild(), nullptr);
    element.AddChild(xmlndText, "u");
    EXPECT_EQ(Dump(element), "Element(a)[Text(u)]");
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string Save(TQvXMLBrowser& browser) {
    std::ostringstream stream;
    browser.XMLSaveToStream(stream);
    return stream.str();
}

// Compact input with every block kind, shared by the pretty and the plain writing tests.
const char kSample[] = "<?xml version=\"1.0\"?><A x=\"1\"><B/><C>hi<D/></C><!--c--><![CDATA[d]]></A>";

// Each block goes on its own line, with CRLF and one tab per level; an element holding text stays
// on one line with its children, as C does.
TEST(QvXMLWriting, PrettyPrintsBlocksAndKeepsTextOnItsLine) {
    TQvXMLBrowser browser;
    Load(browser, kSample);
    EXPECT_EQ(Save(browser),
              "<?xml version=\"1.0\"?>\r\n"
              "<A x=\"1\">\r\n"
              "\t<B/>\r\n"
              "\t<C>hi<D/></C>\r\n"
              "\t<!--c-->\r\n"
              "\t<![CDATA[d]]>\r\n"
              "</A>\r\n");
}

// Without pretty printing, compact input is written back byte for byte.
TEST(QvXMLWriting, WritesWithoutLayoutWhenPrettyPrintIsOff) {
    TQvXMLBrowser browser;
    browser.FDisablePrettyPrint = true;
    Load(browser, kSample);
    EXPECT_EQ(Save(browser), kSample);
}

// Text gets named references for markup characters. In attributes, tab, LF and CR stay numeric
// references, because reading turns raw blanks in a value into spaces. Non-ASCII bytes are written
// as they are.
TEST(QvXMLWriting, EscapesMarkupCharacters) {
    TQvXMLBrowser browser;
    browser.FDisablePrettyPrint = true;
    Load(browser, "<a x=\"&lt;&#9;&#10;&#13;&quot;\">&lt;&amp;&gt;&apos;&quot;\xC3\xA9</a>");
    EXPECT_EQ(Save(browser), "<a x=\"&lt;&#9;&#10;&#13;&quot;\">&lt;&amp;&gt;&apos;&quot;\xC3\xA9</a>");
}

// With FCDSCompatibility, non-ASCII text and attribute values become decimal references to UTF-16
// units, two for a character above 16 bits, while comment text stays raw.
TEST(QvXMLWriting, WritesCharacterReferencesForCDSCompatibility) {
    TQvXMLBrowser browser;
    browser.FDisablePrettyPrint = true;
    browser.FCDSCompatibility = true;
    Load(browser, "<a x=\"\xC3\xA9\">\xE2\x82\xAC\xF0\x9F\x98\x80<!--\xC3\xA9--></a>");
    EXPECT_EQ(Save(browser), "<a x=\"&#233;\">&#8364;&#55357;&#56832;<!--\xC3\xA9--></a>");
}

// The root check runs after writing, so the stream already holds everything when the exception
// comes; FAcceptMultiRootsOnSaving lets the save succeed.
TEST(QvXMLWriting, ChecksForMultipleRootsAfterWriting) {
    TQvXMLBrowser browser;
    browser.FAcceptMultiRootsOnReading = true;
    browser.FDisablePrettyPrint = true;
    Load(browser, "<a/><b/>");
    std::ostringstream stream;
    EXPECT_THROW(browser.XMLSaveToStream(stream), TXML_Unspecified_Exception);
    EXPECT_EQ(stream.str(), "<a/><b/>");
    browser.FAcceptMultiRootsOnSaving = true;
    EXPECT_EQ(Save(browser), "<a/><b/>");
}

// A new key is drawn on every save, hence 100 tries. Its first byte is never a blank, '<' or 0xEF,
// so a scrambled file cannot start the way a plain one may. 32 key bytes plus "<a>x</a>\r\n" gives
// 42.
TEST(QvXMLWriting, ScrambledKeysNeverBeginAPlainDocument) {
    TQvXMLBrowser browser;
    Load(browser, "<a>x</a>");
    browser.FEncrypted = true;
    for (int i = 0; i < 100; ++i) {
        const std::string file = Save(browser);
        ASSERT_EQ(file.size(), 32u + 10u);
        const auto first = static_cast<unsigned char>(file[0]);
        EXPECT_TRUE(first != ' ' && first != '\t' && first != '\n' && first != '\r' && first != '<' && first != 0xEF)
            << "key begins with " << int(first);
    }
}

TEST(QvXMLWriting, RefusesTreesNestedDeeperThanTheLimit) {
    TQvXMLBrowser browser;
    TQvXMLNode* node = browser.EntryNode();
    // Each AddChild returns the new child, so the loop builds one chain; saving must refuse it
    // rather than recurse 100000 times.
    for (int i = 0; i < 100000; ++i) node = node->AddChild(xmlndElement, "e");
    std::ostringstream stream;
    try {
        browser.XMLSaveToStream(stream);
        FAIL() << "wrote a tree nested 100000 levels deep";
    } catch (const TXML_Unspecified_Exception& e) {
        EXPECT_EQ(e.Message(), "XMLSaveToStream: elements nested deeper than 2000 levels");
    }
}

TEST(QvXMLWriting, ReportsProgressPerTopLevelNode) {
    TQvXMLBrowser browser;
    // Three top-level nodes, the declaration, the comment and the element, give one call each with
    // nodes written so far and the total.
    Load(browser, "<?xml v?><!--c--><a/>");
    std::vector<std::pair<int, int>> calls;
    browser.FOnSavingProgress = [&](std::int32_t progress, std::int32_t total) { calls.emplace_back(progress, total); };
    Save(browser);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// A file that reads without error may still hold no document: blanks, a byte-order mark, a
// declaration or comments alone. Readers of the settings file refuse it.
struct RootCase {
    // hasElement tells whether CheckRootElement must accept the loaded bytes.
    const char* name;
    std::string bytes;
    bool hasElement;
};

class QvXMLRootElementTest : public testing::TestWithParam<RootCase> {};

// The load always succeeds; only CheckRootElement, a separate call, refuses a tree without an
// element.
TEST_P(QvXMLRootElementTest, IsRequiredWhenAsked) {
    TQvXMLBrowser browser;
    ASSERT_NO_THROW(Load(browser, GetParam().bytes)) << "the reading itself succeeds";
    if (GetParam().hasElement) {
        EXPECT_NO_THROW(browser.CheckRootElement());
        return;
    }
    try {
        browser.CheckRootElement();
        ADD_FAILURE() << "no error";
    } catch (const TXML_Unspecified_Exception& e) {
        EXPECT_EQ(e.Message(), kNotWellFormed + "No root element");
    }
}

// The name generator turns each case name into the test's label, so names must stay valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Documents,
                         QvXMLRootElementTest,
                         testing::Values(RootCase{"blanks", "     ", false},
                                         RootCase{"line_breaks_and_tabs", "\r\n\t\r\n\t", false},
                                         RootCase{"byte_order_mark_and_blanks", "\xEF\xBB\xBF  \r\n", false},
                                         RootCase{"declaration_alone", "<?xml version=\"1.0\"?>", false},
                                         RootCase{"comment_alone", "<!-- settings to come -->", false},
                                         RootCase{"scrambled_comment_alone", Scramble("<!-- x -->"), false},
                                         RootCase{"one_element", "<a/>  ", true},
                                         RootCase{"comment_then_element", "<!--c--><a>1</a>", true},
                                         RootCase{"scrambled_element", Scramble("<a/>"), true}),
                         [](const testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

// A written tree reads back as the same tree, in every writing mode.
class QvXMLRoundTripTest : public testing::TestWithParam<std::tuple<std::string, bool, bool, bool>> {};

// The tree is dumped, written in the chosen mode and read by a new browser; both trees and the
// scrambled flag must match. Output under 5 bytes gets blanks appended, because a shorter input
// fails to read.
TEST_P(QvXMLRoundTripTest, ReadsBackTheSameTree) {
    const auto& [document, scrambled, pretty, references] = GetParam();
    TQvXMLBrowser browser;
    // Both multi-root flags are set because one document ends with a second top-level element, d.
    browser.FAcceptMultiRootsOnReading = browser.FAcceptMultiRootsOnSaving = true;
    Load(browser, document);
    const std::string tree = DumpDocument(browser);
    browser.FEncrypted = scrambled;
    browser.FDisablePrettyPrint = !pretty;
    browser.FCDSCompatibility = references;
    const std::string written = Save(browser);
    TQvXMLBrowser again;
    again.FAcceptMultiRootsOnReading = true;
    Load(again, written + (written.size() < 5 ? "     " : ""));
    EXPECT_EQ(DumpDocument(again), tree) << written;
    EXPECT_EQ(again.FEncrypted, scrambled);
}

// Eight documents times scrambled, pretty and reference modes give 64 cases, covering
// declarations, DOCTYPE, references, surrogates, overlong bytes and blank-only text.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    QvXMLRoundTripTest,
    testing::Combine(
        testing::Values(std::string(kSample),
                        std::string(kSettings),
                        "<?pi =x?><!DOCTYPE a [<!x <y>>]><a b=\"&#9;\n&lt;&quot;'\"> t&amp;\r\n<c/> u </a><d/>",
                        "<a>\xF0\x9F\x98\x80\xC3\xA9&#1;<![CDATA[]]]]><!-- - -->&#55357;</a>",
                        "<a x=\"\"><b><c><d>deep</d></c></b></a>",
                        "<a>&#32;<b/>&#9;&#10;&#13;</a>",
                        "<?pi a\xC0\xBF b?><a x=\"\xC0\xA2\">\xC0\xBC/<!--\xE0\x80\xAD-->\xC0\xBC</a>",
                        "<?xml ?>     "),
        testing::Bool(),
        testing::Bool(),
        testing::Bool()));

}  // namespace
}  // namespace rigmeter
