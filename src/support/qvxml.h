// The program's own XML document: a byte-level reader (plain or scrambled files), a tree of
// nodes, a small path language to find nodes, and a writer. It reads the settings file.
// Texts are UTF-8. Reading errors are TXML_* exceptions (support/errors.h).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace rigmeter {

// The kinds of node. The values are fixed; the reader never makes the kinds 5, 6, 9, 11 and 12.
enum TQvXMLNodeType : std::uint8_t {
    xmlndRoot = 0,
    xmlndElement = 1,
    xmlndAttribute = 2,
    xmlndText = 3,
    xmlndCData = 4,
    xmlndEntityRef = 5,
    xmlndEntity = 6,
    xmlndProcInst = 7,
    xmlndComment = 8,
    xmlndDocument = 9,
    xmlndDocumentType = 10,
    xmlndDocumentFrag = 11,
    xmlndNotation = 12,
    xmlndAttributeData = 13,
    xmlndProcInstData = 14,
    xmlndProlog = 15,
    xmlndPrologData = 16,
};

// Elements nested deeper than this are refused by the reader and the writer.
inline constexpr int kMaxXMLElementDepth = 2000;
// xsl:value-of references that lead to further xsl:value-of references, at most this deep.
inline constexpr int kMaxXMLValueOfDepth = 32;
// At most this many xsl:value-of references are resolved for one text.
inline constexpr int kMaxXMLValueOfCount = 1000;
// Nested path searches (tree levels plus xsl:value-of lookups) reach at most this deep.
inline constexpr int kMaxXMLSearchDepth = 4096;

// One node of the tree. A node owns its children; attribute children come first.
class TQvXMLNode {
public:
    TQvXMLNode(TQvXMLNodeType type, std::string data);
    ~TQvXMLNode();
    TQvXMLNode(const TQvXMLNode&) = delete;
    TQvXMLNode& operator=(const TQvXMLNode&) = delete;

    TQvXMLNodeType NodeType() const { return FNodeType; }
    const std::string& NodeName() const { return FData; }
    const std::string& Data() const { return FData; }

    TQvXMLNode* Previous() const { return FPtrPrevious; }
    TQvXMLNode* Next() const { return FPtrNext; }
    TQvXMLNode* Parent() const { return FPtrParent; }
    TQvXMLNode* FirstChild() const { return FPtrChild; }
    TQvXMLNode* LastChild() const { return FPtrLastChild; }

    // Adds a child and returns it: an attribute after the last attribute, anything else at the end.
    TQvXMLNode* AddChild(TQvXMLNodeType type, std::string data);
    // Frees every node below this one.
    void FreeSubStructure();
    // The text of an element or attribute; "" for other kinds. Raises TXML_Unspecified_Exception
    // when xsl:value-of references go round in circles or multiply beyond the limits above.
    std::string Text() const;

private:
    void Link(TQvXMLNode* child, TQvXMLNode* after);

    TQvXMLNode* FPtrPrevious = nullptr;
    TQvXMLNode* FPtrNext = nullptr;
    TQvXMLNode* FPtrParent = nullptr;
    TQvXMLNode* FPtrChild = nullptr;
    TQvXMLNode* FPtrLastChild = nullptr;
    std::string FData;
    TQvXMLNodeType FNodeType;
};

// An XML document read from a file or stream into a tree of TQvXMLNode.
class TQvXMLBrowser {
public:
    // Called for each match of a path search; clearing aContinue ends the search with that node.
    using TQryNodeFoundEvent = std::function<void(TQvXMLNode* node, bool& aContinue)>;
    // Called while reading (bytes read so far, bytes in all) and writing (top-level nodes written, in all).
    using TProgressEvent = std::function<void(std::int32_t aProgress, std::int32_t aTotal)>;

    TQvXMLBrowser();
    ~TQvXMLBrowser();
    TQvXMLBrowser(const TQvXMLBrowser&) = delete;
    TQvXMLBrowser& operator=(const TQvXMLBrowser&) = delete;

    std::string FFileName;
    TQryNodeFoundEvent FOnQryNodeFound;
    bool FEncrypted = false;
    bool FIgnoreCase = false;
    bool FAcceptMultiRootsOnReading = false;
    bool FAcceptMultiRootsOnSaving = false;
    bool FDisablePrettyPrint = false;
    bool FCDSCompatibility = false;
    TProgressEvent FOnLoadingProgress;
    TProgressEvent FOnSavingProgress;

    // The root node (kind xmlndRoot); its children are the document's top-level nodes.
    TQvXMLNode* EntryNode() const { return FEntryNode.get(); }

    // Reads the file (name in UTF-8) and remembers its name.
    void XMLFileOpen(const std::string& aFileName);
    // Reads the stream's first aLength bytes (all of it when aLength is negative).
    void XMLLoadFromStream(std::istream& TextToBrowse, std::int64_t aLength);
    void XMLLoadFromNativeStream(std::istream& TextToBrowse, std::int64_t aLength);

    // The match number aPosition (0 the first) of the path below aBaseNode, or among the
    // top-level nodes when aBaseNode is null; null when there is none.
    TQvXMLNode* XMLGetNode(TQvXMLNode* aBaseNode, std::string_view aNodePath, std::int32_t aPosition);
    // The Text of the node XMLGetNode finds, "" when there is none.
    std::string XMLGetNodeText(TQvXMLNode* aBaseNode, std::string_view aNodePath, std::int32_t aPosition);
    // Name equality of path searches: exact, or ASCII-case-blind with FIgnoreCase.
    bool TestNameSpace(std::string_view aName1, std::string_view aName2) const;
    // Raises TXML_Unspecified_Exception when there is more than one top-level element.
    void CheckMultipleRoots() const;
    // Raises TXML_Unspecified_Exception when no top-level node is an element: a file of blanks, a
    // byte-order mark or comments alone reads without error but holds no document.
    void CheckRootElement() const;

    // Writes the tree, scrambled when FEncrypted is set. Files are written by the caller, which
    // replaces a file only with a complete one.
    void XMLSaveToStream(std::ostream& aStream);

private:
    void ReadAttempt(std::istream& stream, std::int64_t length);

    std::unique_ptr<TQvXMLNode> FEntryNode;
};

}  // namespace rigmeter
