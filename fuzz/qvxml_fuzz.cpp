// Fuzz target: the XML document reader. The first byte chooses how the rest is read and written:
// bit 0 scrambles the document with a fixed key, bit 1 ignores case in paths, bit 2 accepts
// several roots, bits 3 to 5 choose scrambled, compact and character-reference writing.
// Whatever the input, reading ends with the tree or one of the program's errors; every element
// and attribute can be found by its name; a document that reads and has an element (the program
// writes no other) is written and reads back unchanged.
#include "support/errors.h"
#include "support/qvxml.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using rigmeter::TQvXMLBrowser;
using rigmeter::TQvXMLNode;

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSearchedNodes = 64;

// The document behind a key whose first byte cannot begin a plain document.
std::string Scramble(std::string_view document) {
    std::string file;
    for (std::size_t i = 0; i < kKeySize; ++i) file.push_back(static_cast<char>(i * 37 + 11));
    for (std::size_t i = 0; i < document.size(); ++i)
        file.push_back(static_cast<char>(document[i] ^ file[(i + kKeySize) % kKeySize]));
    return file;
}

// Every node below the root in document order, without recursion.
std::vector<TQvXMLNode*> AllNodes(const TQvXMLNode& root) {
    std::vector<TQvXMLNode*> nodes;
    std::vector<TQvXMLNode*> pending;
    for (TQvXMLNode* child = root.LastChild(); child != nullptr; child = child->Previous()) pending.push_back(child);
    while (!pending.empty()) {
        TQvXMLNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (TQvXMLNode* child = node->LastChild(); child != nullptr; child = child->Previous())
            pending.push_back(child);
    }
    return nodes;
}

// Texts and searches never fail but for the limits on xsl:value-of.
void Search(TQvXMLBrowser& browser) {
    const std::vector<TQvXMLNode*> nodes = AllNodes(*browser.EntryNode());
    for (std::size_t i = 0; i < nodes.size() && i < kSearchedNodes; ++i) {
        const TQvXMLNode& node = *nodes[i];
        const bool element = node.NodeType() == rigmeter::xmlndElement;
        if (!element && node.NodeType() != rigmeter::xmlndAttribute) continue;
        const std::string path = (element ? "//" : "//@") + node.NodeName();
        if (browser.XMLGetNode(nullptr, path, 0) == nullptr) std::abort();
        try {
            browser.XMLGetNode(nullptr, path + "=\"" + node.Text() + "\"", 0);
            browser.XMLGetNodeText(node.Parent(), path.substr(2), 1);
        } catch (const rigmeter::TXML_Unspecified_Exception&) {
        }
    }
}

// An attribute or processing instruction cut off by the end of the input has no data node;
// written, it gets an empty one. Adding it first lets the trees be compared exactly.
void AddMissingData(const TQvXMLNode& root) {
    for (TQvXMLNode* node : AllNodes(root)) {
        if (node->FirstChild() != nullptr) continue;
        if (node->NodeType() == rigmeter::xmlndAttribute) node->AddChild(rigmeter::xmlndAttributeData, "");
        if (node->NodeType() == rigmeter::xmlndProcInst) node->AddChild(rigmeter::xmlndProcInstData, "");
        if (node->NodeType() == rigmeter::xmlndProlog) node->AddChild(rigmeter::xmlndPrologData, "");
    }
}

bool SameTree(const TQvXMLNode& a, const TQvXMLNode& b) {
    std::vector<std::pair<const TQvXMLNode*, const TQvXMLNode*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->NodeType() != y->NodeType() || x->Data() != y->Data()) return false;
        const TQvXMLNode* cx = x->FirstChild();
        const TQvXMLNode* cy = y->FirstChild();
        for (; cx != nullptr && cy != nullptr; cx = cx->Next(), cy = cy->Next()) pending.emplace_back(cx, cy);
        if (cx != nullptr || cy != nullptr) return false;
    }
    return true;
}

// Blanks alone read as an empty document, which scrambled is a key alone: that reads as nothing,
// so the settings tools refuse to write a document without an element.
bool HasRootElement(const TQvXMLBrowser& browser) {
    try {
        browser.CheckRootElement();
        return true;
    } catch (const rigmeter::TXML_Unspecified_Exception&) {
        return false;
    }
}

void WriteAndReadBack(TQvXMLBrowser& browser, std::uint8_t mode) {
    browser.FAcceptMultiRootsOnSaving = true;
    browser.FEncrypted = (mode & 8) != 0;
    browser.FDisablePrettyPrint = (mode & 16) != 0;
    browser.FCDSCompatibility = (mode & 32) != 0;
    AddMissingData(*browser.EntryNode());
    std::ostringstream written;
    browser.XMLSaveToStream(written);

    TQvXMLBrowser again;
    again.FAcceptMultiRootsOnReading = true;
    std::istringstream stream(written.str());
    again.XMLLoadFromNativeStream(stream, -1);
    if (!SameTree(*browser.EntryNode(), *again.EntryNode())) std::abort();
    if (again.FEncrypted != browser.FEncrypted) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::string_view document(reinterpret_cast<const char*>(data + 1), size - 1);
    TQvXMLBrowser browser;
    browser.FIgnoreCase = (mode & 2) != 0;
    browser.FAcceptMultiRootsOnReading = (mode & 4) != 0;
    std::istringstream stream((mode & 1) != 0 ? Scramble(document) : std::string(document));
    bool read = true;
    try {
        browser.XMLLoadFromStream(stream, -1);
    } catch (const rigmeter::Exception&) {
        read = false;  // the tree keeps what the last attempt read
    }
    Search(browser);
    if (read && HasRootElement(browser)) WriteAndReadBack(browser, mode);
    return 0;
}
