#include "support/qvxml.h"

#include "support/errors.h"
#include "support/strings.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

namespace rigmeter {

namespace {

constexpr std::int64_t kBlockSize = 32;
constexpr char kNotWellFormed[] = "XML not well formed:\r";

// ---------------------------------------------------------------------------------------------
// Characters and texts

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(unsigned char c) { return c == ':' || c == '_' || IsAsciiLetter(c); }
bool IsNamePart(unsigned char c) { return c == '-' || c == '.' || IsNameStart(c) || IsAsciiDigit(c); }
bool IsNameEnd(unsigned char c) { return c == ' ' || c == '=' || c == '/' || c == '>'; }
bool IsXmlBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One input byte as one character of a message (bytes above 127 as the Latin-1 character).
std::string CharText(unsigned char c) {
    std::string text;
    AppendUtf8(text, c);
    return text;
}

// The bytes as UTF-8 with every invalid sequence replaced, so that no broken text leaves the reader.
std::string ValidUtf8(std::string_view bytes) { return CodePointsToUtf8(Utf8ToCodePoints(bytes)); }

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::int32_t ClampTo32(std::int64_t value) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

[[noreturn]] void NotWellFormed(const std::string& detail) {
    throw TXML_NotWellFormed_Exception(kNotWellFormed + detail);
}

// ---------------------------------------------------------------------------------------------
// Entity references

// Collects decoded text; numeric references arrive as UTF-16 code units, so that a pair of
// surrogate references (as written for characters above U+FFFF) joins into one character.
class EntityText {
public:
    void AddByte(char c) {
        FlushSurrogate();
        bytes_.push_back(c);
    }
    void AddCodeUnit(std::uint16_t unit) {
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_ != 0) {
            AppendUtf8(bytes_, 0x10000 + ((highSurrogate_ - 0xD800u) << 10) + (unit - 0xDC00u));
            highSurrogate_ = 0;
            return;
        }
        FlushSurrogate();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else {
            AppendUtf8(bytes_, unit);  // a lone low surrogate becomes U+FFFD there
        }
    }
    std::string Finish() {
        FlushSurrogate();
        return ValidUtf8(bytes_);
    }

private:
    void FlushSurrogate() {
        if (highSurrogate_ != 0) AppendUtf8(bytes_, 0xFFFD);
        highSurrogate_ = 0;
    }

    std::string bytes_;
    char32_t highSurrogate_ = 0;
};

// Replaces one reference name (between "&" and ";"); false when the name is not known.
bool DecodeReference(std::string_view name, EntityText& out) {
    if (name == "lt") {
        out.AddByte('<');
    } else if (name == "gt") {
        out.AddByte('>');
    } else if (name == "amp") {
        out.AddByte('&');
    } else if (name == "apos") {
        out.AddByte('\'');
    } else if (name == "quot") {
        out.AddByte('"');
    } else if (name.starts_with("#x")) {
        out.AddCodeUnit(HexToWord(name.substr(2)));
    } else if (name.starts_with("#")) {
        out.AddCodeUnit(static_cast<std::uint16_t>(SafeStrToInt64(name.substr(1))));
    } else {
        return false;
    }
    return true;
}

// Text or attribute value with its references replaced, as valid UTF-8.
std::string DecodeEntities(std::string_view token) {
    EntityText out;
    for (std::size_t i = 0; i < token.size();) {
        if (token[i] != '&') {
            out.AddByte(token[i++]);
            continue;
        }
        const std::size_t semicolon = token.find(';', i + 1);
        if (semicolon == std::string_view::npos)
            throw TXML_Unspecified_Exception("Wrongly formated entity: " + ValidUtf8(token));
        const std::string_view name = token.substr(i + 1, semicolon - i - 1);
        if (!DecodeReference(name, out)) throw TXML_Unspecified_Exception("Unknown entity: " + ValidUtf8(name));
        i = semicolon + 1;
    }
    return out.Finish();
}

// ---------------------------------------------------------------------------------------------
// Reading

// The input bytes, served from a 32-byte block buffer. A scrambled input keeps its key in the
// first block; every later byte is combined with the key byte of its position.
class BlockReader {
public:
    BlockReader(std::istream& stream,
                std::int64_t length,
                bool scrambled,
                const TQvXMLBrowser::TProgressEvent& progress)
        : stream_(stream), length_(length), scrambled_(scrambled), progress_(progress) {
        if (!scrambled_) return;
        if (length_ < kBlockSize) throw TXML_Unspecified_Exception("LoadTextBuf error: SizeToRead<0");
        Load(0);
        std::copy(block_, block_ + kBlockSize, key_);
    }

    // Where the document starts: after the key of a scrambled input.
    std::int64_t Start() const { return scrambled_ ? kBlockSize : 0; }

    unsigned char ByteAt(std::int64_t position) {
        if (position >= length_) throw TXML_EOF_Exception("GetNextChar: EOF");
        if (position < Start()) throw TXML_Unspecified_Exception("GetNextChar: position before the start");
        if (position < blockStart_ || position >= blockStart_ + blockLength_) Load(position - position % kBlockSize);
        const auto offset = static_cast<std::size_t>(position - blockStart_);
        const unsigned char raw = block_[offset];
        return scrambled_ ? static_cast<unsigned char>(raw ^ key_[position % kBlockSize]) : raw;
    }

private:
    void Load(std::int64_t start) {
        const std::int64_t count = std::min(kBlockSize, length_ - start);
        stream_.clear();
        stream_.seekg(start);
        stream_.read(reinterpret_cast<char*>(block_), count);
        if (stream_.gcount() != count) throw EReadError("Stream read error");
        blockStart_ = start;
        blockLength_ = count;
        if (progress_) progress_(ClampTo32(start), ClampTo32(length_));
    }

    std::istream& stream_;
    const std::int64_t length_;
    const bool scrambled_;
    const TQvXMLBrowser::TProgressEvent& progress_;
    unsigned char block_[kBlockSize] = {};
    unsigned char key_[kBlockSize] = {};
    std::int64_t blockStart_ = 0;
    std::int64_t blockLength_ = 0;
};

// Names what the reader is inside of for the lifetime of one routine, so that the end of the
// input there is reported as a truncated document.
class OpenPart {
public:
    OpenPart(std::string& open, std::string what) : open_(open), saved_(std::exchange(open, std::move(what))) {}
    ~OpenPart() { open_ = std::move(saved_); }
    OpenPart(const OpenPart&) = delete;
    OpenPart& operator=(const OpenPart&) = delete;
    void Rename(std::string what) { open_ = std::move(what); }

private:
    std::string& open_;
    std::string saved_;
};

// Counts nesting levels for the lifetime of one recursive call.
class DepthGuard {
public:
    DepthGuard(int& depth, int limit, const char* message) : depth_(depth) {
        if (++depth_ > limit) {
            --depth_;
            throw TXML_Unspecified_Exception(message);
        }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

const std::string kTooDeepToRead =
    std::string(kNotWellFormed) + "elements nested deeper than " + std::to_string(kMaxXMLElementDepth) + " levels";
const std::string kTooDeepToWrite =
    "XMLSaveToStream: elements nested deeper than " + std::to_string(kMaxXMLElementDepth) + " levels";

// The grammar of the reader: one pass over the input that adds nodes below the root.
// The current character is ch_; every routine leaves on the last character it used.
class DocumentReader {
public:
    DocumentReader(BlockReader& source, TQvXMLNode& root) : source_(source), root_(root), pos_(source.Start()) {}

    // Reads top-level items until the end of the input. The end of the input between items ends
    // the reading successfully; inside an item it is a syntax error (NextRaw).
    void Read() {
        try {
            for (;;) {
                ReadItem(root_);
                NextNormalized();
            }
        } catch (const TXML_EOF_Exception&) {
        }
    }

private:
    void NextRaw() {
        try {
            ch_ = source_.ByteAt(pos_);
        } catch (const TXML_EOF_Exception&) {
            if (!open_.empty()) NotWellFormed("end of file inside " + open_);
            throw;
        }
        ++pos_;
    }

    // Tab, line feed and carriage return read as a space.
    void NextNormalized() {
        NextRaw();
        if (ch_ == '\t' || ch_ == '\n' || ch_ == '\r') ch_ = ' ';
    }

    void SkipBlanks() {
        do {
            NextNormalized();
        } while (ch_ == ' ');
    }

    // Goes back to the "<" before the character just read, so that an item starts on it.
    void StepBack() {
        --pos_;
        ch_ = '<';
    }

    void ReadItem(TQvXMLNode& parent) {
        if (ch_ == ' ') SkipBlanks();
        if (ch_ == 0xEF) {  // a UTF-8 byte-order mark is passed over
            SkipBlanks();
            if (ch_ == 0xBB) {
                SkipBlanks();
                if (ch_ == 0xBF) SkipBlanks();
            }
        }
        if (ch_ != '<') NotWellFormed("'<' expected but '" + CharText(ch_) + "' found");
        OpenPart part(open_, "a tag");
        NextNormalized();
        if (ch_ == '?') {
            part.Rename("a processing instruction");
            ReadProcessingInstruction(parent);
            NextNormalized();
            if (ch_ != '>') NotWellFormed("ProcInst: '>' expected but '" + CharText(ch_) + "' found");
        } else if (ch_ == '!') {
            NextNormalized();
            if (ch_ == '-') {
                part.Rename("a comment");
                ReadComment(parent);
            } else {
                ReadCDataOrDocType(parent);
            }
        } else {
            ReadElement(parent);
        }
    }

    std::string ReadName() {
        if (!IsNameStart(ch_)) {
            if (ch_ == '<') NotWellFormed("Attribute expected for element " + lastRead_ + " but '<' found");
            NotWellFormed("invalid tag name (beginning with " + CharText(ch_) + ")");
        }
        std::string name(1, static_cast<char>(ch_));
        for (NextNormalized(); !IsNameEnd(ch_); NextNormalized()) {
            if (!IsNamePart(ch_)) NotWellFormed("invalid tag name (beginning with " + name + CharText(ch_) + ")");
            name.push_back(static_cast<char>(ch_));
        }
        lastRead_ = name;
        if (ch_ == ' ') SkipBlanks();
        return name;
    }

    void ReadElement(TQvXMLNode& parent) {
        DepthGuard guard(depth_, kMaxXMLElementDepth, kTooDeepToRead.c_str());
        TQvXMLNode* element = parent.AddChild(xmlndElement, ReadName());
        OpenPart part(open_, "element " + element->NodeName());
        if (ch_ != '>' && ch_ != '/') ReadAttributes(*element);
        ReadContent(*element);
    }

    // Only double-quoted values read correctly: the opening quote is not checked.
    void ReadAttributes(TQvXMLNode& element) {
        while (ch_ != '>' && ch_ != '/') {
            const std::string name = ReadName();
            if (ch_ != '=') NotWellFormed("Attribute " + name + " not followed by '='");
            TQvXMLNode* attribute = element.AddChild(xmlndAttribute, name);
            std::string token;
            {
                OpenPart part(open_, "the value of attribute " + name);
                SkipBlanks();
                for (NextNormalized(); ch_ != '"'; NextNormalized()) token.push_back(static_cast<char>(ch_));
            }
            lastRead_ = DecodeEntities(token);
            attribute->AddChild(xmlndAttributeData, lastRead_);
            SkipBlanks();
        }
    }

    // Content up to the end tag. Each character is watched with the one before it: "<" and
    // anything but "/" starts a child item, "</" the end tag. An element whose start tag ends
    // in "/>" has no content. Elsewhere "/>" is plain text.
    void ReadContent(TQvXMLNode& element) {
        const bool slashFirst = ch_ == '/';
        std::string token = slashFirst ? "/" : "";
        unsigned char previous = ch_;
        for (bool first = true;; first = false) {
            NextRaw();
            if (first && slashFirst && ch_ == '>') return;
            if (previous == '<') {
                if (!token.empty()) token.pop_back();  // the "<" that opens the tag
                AddText(element, token);
                token.clear();
                if (ch_ == '/') {
                    ReadEndTag(element);
                    return;
                }
                StepBack();
                ReadItem(element);
                previous = ch_;
                continue;
            }
            token.push_back(static_cast<char>(ch_));
            previous = ch_;
        }
    }

    // The closing name must repeat the element's name exactly; what follows it is not checked.
    void ReadEndTag(const TQvXMLNode& element) {
        NextNormalized();
        const std::string name = ReadName();
        if (name != element.NodeName()) NotWellFormed(name + " is not a valid closing tag for " + element.NodeName());
    }

    // Text of white space only makes no node.
    static void AddText(TQvXMLNode& element, std::string_view token) {
        if (std::all_of(token.begin(), token.end(), [](char c) { return IsXmlBlank(static_cast<unsigned char>(c)); }))
            return;
        element.AddChild(xmlndText, DecodeEntities(token));
    }

    // "<?" target data "?"; the caller checks the closing ">".
    void ReadProcessingInstruction(TQvXMLNode& parent) {
        NextNormalized();
        const std::string target = ReadName();
        const bool prolog = target == "xml";
        TQvXMLNode* node = parent.AddChild(prolog ? xmlndProlog : xmlndProcInst, target);
        std::string data;
        for (; ch_ != '?'; NextRaw()) data.push_back(static_cast<char>(ch_));
        node->AddChild(prolog ? xmlndPrologData : xmlndProcInstData, ValidUtf8(data));
    }

    void ReadComment(TQvXMLNode& parent) {
        NextRaw();
        if (ch_ != '-') NotWellFormed("Comment: '-' missing at the beginning");
        std::string text;
        while (!text.ends_with("--")) {
            NextRaw();
            text.push_back(static_cast<char>(ch_));
        }
        text.resize(text.size() - 2);
        NextRaw();
        if (ch_ != '>') NotWellFormed("Comment: '--' found, but not followed by '>'");
        parent.AddChild(xmlndComment, ValidUtf8(text));
    }

    void ReadCDataOrDocType(TQvXMLNode& parent) {
        std::string keyword(1, static_cast<char>(ch_));
        for (int i = 0; i < 6; ++i) {
            NextRaw();
            keyword.push_back(static_cast<char>(ch_));
        }
        if (keyword == "[CDATA[") {
            OpenPart part(open_, "a CDATA section");
            ReadCData(parent);
        } else if (keyword == "DOCTYPE") {
            OpenPart part(open_, "a DOCTYPE declaration");
            ReadDocType(parent);
        } else {
            NotWellFormed("Is not CData nor Doctype");
        }
    }

    // Up to the first ">" after at least two "]".
    void ReadCData(TQvXMLNode& parent) {
        std::string text;
        for (NextRaw(); ch_ != '>' || !text.ends_with("]]"); NextRaw()) text.push_back(static_cast<char>(ch_));
        text.resize(text.size() - 2);
        parent.AddChild(xmlndCData, ValidUtf8(text));
    }

    // Up to the ">" that balances the opening "<!".
    void ReadDocType(TQvXMLNode& parent) {
        NextNormalized();
        if (ch_ != ' ') NotWellFormed("DOCTYPE: space missing");
        std::string text;
        std::int64_t open = 1;
        for (;;) {
            NextRaw();
            if (ch_ == '<') ++open;
            if (ch_ == '>' && --open == 0) break;
            text.push_back(static_cast<char>(ch_));
        }
        parent.AddChild(xmlndDocumentType, ValidUtf8(text));
    }

    BlockReader& source_;
    TQvXMLNode& root_;
    std::int64_t pos_;
    unsigned char ch_ = ' ';
    std::string lastRead_;  // the most recent name or attribute value, for one message
    std::string open_;      // what the reader is inside of; empty between top-level items
    int depth_ = 0;
};

bool HasContent(const TQvXMLNode& root) { return root.FirstChild() != nullptr; }

// The number of bytes to read: aLength, but never beyond the end of the stream.
std::int64_t StreamLength(std::istream& stream, std::int64_t aLength) {
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (!stream || size < 0) throw EReadError("Stream read error");
    return aLength < 0 ? size : std::min<std::int64_t>(aLength, size);
}

// ---------------------------------------------------------------------------------------------
// Path search

struct PathStep {
    bool descendant = false;
    bool attribute = false;
    std::string_view name;
};

struct NodePath {
    std::vector<PathStep> steps;
    bool hasValueTest = false;
    std::string_view value;
};

// Steps separated by "/": an extra "/" makes a descendant step, "@" an attribute step; the last
// step may end in ="value" (the first and last characters after "=" are the quotes).
NodePath ParsePath(std::string_view path) {
    NodePath parsed;
    std::size_t i = path.starts_with('/') ? 1 : 0;
    for (;;) {
        PathStep step;
        if (i < path.size() && path[i] == '/') {
            step.descendant = true;
            ++i;
        }
        if (i < path.size() && path[i] == '@') {
            step.attribute = true;
            ++i;
        }
        const std::size_t end = path.find_first_of("/=", i);
        step.name = path.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        parsed.steps.push_back(step);
        if (end == std::string_view::npos) break;
        if (path[end] == '=') {
            parsed.hasValueTest = true;
            const std::size_t first = end + 2;
            const std::size_t last = path.size() - 1;  // not included
            if (first < last) parsed.value = path.substr(first, last - first);
            break;
        }
        i = end + 1;
    }
    return parsed;
}

// Limits shared by one outer search or text and every search or text nested in it.
struct SearchBudget {
    int searchDepth = 0;
    int valueOfDepth = 0;
    int valueOfCount = 0;
};

std::string NodeText(const TQvXMLNode& node, SearchBudget& budget);

// One path search. The match counter is shared by the whole search, so position n is the
// (n+1)-th match met depth first.
class PathSearch {
public:
    PathSearch(const NodePath& path,
               bool ignoreCase,
               std::int64_t position,
               SearchBudget& budget,
               const TQvXMLBrowser::TQryNodeFoundEvent* onFound)
        : path_(path), ignoreCase_(ignoreCase), counter_(position), budget_(budget), onFound_(onFound) {}

    TQvXMLNode* Run(TQvXMLNode* first) { return SearchLevel(first, 0); }

private:
    static const std::string& TooDeep() {
        static const std::string message =
            "XMLGetNode: path search nested deeper than " + std::to_string(kMaxXMLSearchDepth) + " levels";
        return message;
    }

    bool NameMatches(std::string_view a, std::string_view b) const {
        return a == b || (ignoreCase_ && AsciiUpper(a) == AsciiUpper(b));
    }

    TQvXMLNode* SearchLevel(TQvXMLNode* first, std::size_t stepIndex) {
        DepthGuard guard(budget_.searchDepth, kMaxXMLSearchDepth, TooDeep().c_str());
        const PathStep& step = path_.steps[stepIndex];
        const bool last = stepIndex + 1 == path_.steps.size();
        const TQvXMLNodeType wanted = step.attribute ? xmlndAttribute : xmlndElement;
        for (TQvXMLNode* node = first; node != nullptr && !stopped_; node = node->Next()) {
            if (node->Data().empty()) continue;
            TQvXMLNode* found = nullptr;
            if (node->NodeType() == wanted && NameMatches(node->Data(), step.name)) {
                found = last ? Match(*node) : SearchLevel(node->FirstChild(), stepIndex + 1);
            } else if (step.descendant) {
                found = SearchLevel(node->FirstChild(), stepIndex);
            }
            if (found != nullptr) return found;
        }
        return nullptr;
    }

    // A node that fits the last step: the result when it passes the value test and the counter is spent.
    TQvXMLNode* Match(TQvXMLNode& node) {
        if (path_.hasValueTest && NodeText(node, budget_) != path_.value) return nullptr;
        if (onFound_ != nullptr && *onFound_) {
            bool goOn = true;
            (*onFound_)(&node, goOn);
            if (!goOn) {
                stopped_ = true;
                return &node;
            }
        }
        if (counter_ == 0) return &node;
        --counter_;
        return nullptr;
    }

    const NodePath& path_;
    const bool ignoreCase_;
    std::int64_t counter_;
    SearchBudget& budget_;
    const TQvXMLBrowser::TQryNodeFoundEvent* onFound_;
    bool stopped_ = false;
};

// The first node of the document's top level (or of a tree that hangs in no document).
TQvXMLNode* TopLevelOf(const TQvXMLNode& node) {
    const TQvXMLNode* top = &node;
    while (top->Parent() != nullptr) top = top->Parent();
    return top->NodeType() == xmlndRoot ? top->FirstChild() : const_cast<TQvXMLNode*>(top);
}

const TQvXMLNode* AttributeNamed(const TQvXMLNode& element, std::string_view name) {
    for (const TQvXMLNode* child = element.FirstChild(); child && child->NodeType() == xmlndAttribute;
         child = child->Next()) {
        if (child->Data() == name) return child;
    }
    return nullptr;
}

// The text an xsl:value-of element stands for: the node its "select" path finds from the top level.
std::string ValueOfText(const TQvXMLNode& valueOf, SearchBudget& budget) {
    static const std::string tooDeep =
        "Text: xsl:value-of references nested deeper than " + std::to_string(kMaxXMLValueOfDepth) + " levels";
    static const std::string tooMany =
        "Text: more than " + std::to_string(kMaxXMLValueOfCount) + " xsl:value-of references";
    DepthGuard guard(budget.valueOfDepth, kMaxXMLValueOfDepth, tooDeep.c_str());
    if (++budget.valueOfCount > kMaxXMLValueOfCount) throw TXML_Unspecified_Exception(tooMany);
    const TQvXMLNode* select = AttributeNamed(valueOf, "select");
    const std::string path = select != nullptr ? NodeText(*select, budget) : std::string();
    const NodePath parsed = ParsePath(path);
    TQvXMLNode* found = PathSearch(parsed, false, 0, budget, nullptr).Run(TopLevelOf(valueOf));
    return found != nullptr ? NodeText(*found, budget) : std::string();
}

// Characters below 32 go from both ends; spaces stay.
std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.remove_suffix(1);
    return text;
}

std::string NodeText(const TQvXMLNode& node, SearchBudget& budget) {
    if (node.NodeType() != xmlndElement && node.NodeType() != xmlndAttribute) return "";
    std::string text;
    for (const TQvXMLNode* child = node.FirstChild(); child != nullptr; child = child->Next()) {
        const TQvXMLNodeType type = child->NodeType();
        if ((type == xmlndText || type == xmlndAttributeData) && !child->Data().empty()) {
            text += TrimControls(child->Data());
        } else if (type == xmlndElement && child->Data() == "xsl:value-of") {
            text += ValueOfText(*child, budget);
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Writing

class DocumentWriter {
public:
    DocumentWriter(bool pretty, bool characterReferences) : pretty_(pretty), references_(characterReferences) {}

    void WriteTopLevel(const TQvXMLNode& node) { WriteNode(node, 0, pretty_); }
    const std::string& Output() const { return out_; }

private:
    // Elements with text content are written on one line, so that no white space is added to the text.
    static bool HasText(const TQvXMLNode& element) {
        for (const TQvXMLNode* child = element.FirstChild(); child != nullptr; child = child->Next())
            if (child->NodeType() == xmlndText) return true;
        return false;
    }

    static const TQvXMLNode* FirstContent(const TQvXMLNode& element) {
        const TQvXMLNode* child = element.FirstChild();
        while (child != nullptr && child->NodeType() == xmlndAttribute) child = child->Next();
        return child;
    }

    static std::string_view DataOfFirstChild(const TQvXMLNode& node) {
        return node.FirstChild() != nullptr ? std::string_view(node.FirstChild()->Data()) : std::string_view();
    }

    void Indent(int level, bool pretty) {
        if (pretty) out_.append(static_cast<std::size_t>(level), '\t');
    }
    void EndLine(bool pretty) {
        if (pretty) out_ += "\r\n";
    }

    void WriteNode(const TQvXMLNode& node, int level, bool pretty) {
        Indent(level, pretty);
        switch (node.NodeType()) {
            case xmlndElement:
                WriteElement(node, level, pretty);
                break;
            case xmlndText:
                WriteText(node.Data());
                break;
            case xmlndCData:
                out_ += "<![CDATA[" + node.Data() + "]]>";
                break;
            case xmlndComment:
                out_ += "<!--" + node.Data() + "-->";
                break;
            case xmlndDocumentType:
                out_ += "<!DOCTYPE " + node.Data() + ">";
                break;
            case xmlndProcInst:
            case xmlndProlog:
                out_ += "<?" + node.Data() + " ";
                out_ += DataOfFirstChild(node);
                out_ += "?>";
                break;
            default:
                break;  // other kinds have no written form of their own
        }
        EndLine(pretty);
    }

    void WriteElement(const TQvXMLNode& element, int level, bool pretty) {
        DepthGuard guard(depth_, kMaxXMLElementDepth, kTooDeepToWrite.c_str());
        out_ += "<" + element.Data();
        for (const TQvXMLNode* child = element.FirstChild(); child && child->NodeType() == xmlndAttribute;
             child = child->Next()) {
            out_ += " " + child->Data() + "=\"";
            WriteEscaped(DataOfFirstChild(*child), true);
            out_ += "\"";
        }
        const TQvXMLNode* content = FirstContent(element);
        if (content == nullptr) {
            out_ += "/>";
            return;
        }
        out_ += ">";
        const bool block = pretty && !HasText(element);
        EndLine(block);
        for (; content != nullptr; content = content->Next()) WriteNode(*content, level + 1, block);
        Indent(level, block);
        out_ += "</" + element.Data() + ">";
    }

    // The reader makes no node of white space only, so such a text is written as references.
    void WriteText(std::string_view text) {
        const bool blank =
            std::all_of(text.begin(), text.end(), [](char c) { return IsXmlBlank(static_cast<unsigned char>(c)); });
        if (!blank) return WriteEscaped(text, false);
        for (const char c : text) out_ += "&#" + std::to_string(static_cast<int>(c)) + ";";
    }

    // The five markup characters as references; in attribute values also tab, line feed and
    // carriage return, which the reader would otherwise turn into spaces.
    void WriteEscaped(std::string_view text, bool attribute) {
        for (const char32_t ch : Utf8ToCodePoints(text)) {
            switch (ch) {
                case '<':
                    out_ += "&lt;";
                    continue;
                case '>':
                    out_ += "&gt;";
                    continue;
                case '&':
                    out_ += "&amp;";
                    continue;
                case '\'':
                    out_ += "&apos;";
                    continue;
                case '"':
                    out_ += "&quot;";
                    continue;
                default:
                    break;
            }
            if (attribute && (ch == '\t' || ch == '\n' || ch == '\r')) {
                out_ += "&#" + std::to_string(static_cast<unsigned>(ch)) + ";";
            } else if (references_ && ch >= 128) {
                WriteCharacterReference(ch);
            } else {
                AppendUtf8(out_, ch);
            }
        }
    }

    // Characters above U+FFFF as two surrogate references: the reader takes 16 bits per reference.
    void WriteCharacterReference(char32_t ch) {
        if (ch < 0x10000) {
            out_ += "&#" + std::to_string(static_cast<unsigned>(ch)) + ";";
            return;
        }
        const char32_t offset = ch - 0x10000;
        out_ += "&#" + std::to_string(static_cast<unsigned>(0xD800 + (offset >> 10))) + ";";
        out_ += "&#" + std::to_string(static_cast<unsigned>(0xDC00 + (offset & 0x3FF))) + ";";
    }

    const bool pretty_;
    const bool references_;
    std::string out_;
    int depth_ = 0;
};

// A fresh key. Its first byte can never begin a plain document, so the plain reading of a
// scrambled file always fails at once and the scrambled reading follows.
std::string RandomKey() {
    std::random_device device;
    std::uniform_int_distribution<int> byte(0, 255);
    std::string key(kBlockSize, '\0');
    for (char& c : key) c = static_cast<char>(byte(device));
    while (IsXmlBlank(static_cast<unsigned char>(key[0])) || key[0] == '<' ||
           static_cast<unsigned char>(key[0]) == 0xEF)
        key[0] = static_cast<char>(byte(device));
    return key;
}

std::string Scrambled(const std::string& document) {
    std::string file = RandomKey();
    file.reserve(file.size() + document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        const std::size_t position = i + kBlockSize;
        file.push_back(static_cast<char>(document[i] ^ file[position % kBlockSize]));
    }
    return file;
}

std::filesystem::path PathOf(const std::string& utf8Name) {
    return std::filesystem::path(std::u8string(utf8Name.begin(), utf8Name.end()));
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

// -------------------------------------------------------------------------------------------------
// TQvXMLNode

TQvXMLNode::TQvXMLNode(TQvXMLNodeType type, std::string data) : FData(std::move(data)), FNodeType(type) {}

TQvXMLNode::~TQvXMLNode() { FreeSubStructure(); }

TQvXMLNode* TQvXMLNode::AddChild(TQvXMLNodeType type, std::string data) {
    auto child = std::make_unique<TQvXMLNode>(type, std::move(data));
    TQvXMLNode* after = FPtrLastChild;
    // The reader adds attributes before any content, so the common case appends.
    if (type == xmlndAttribute && after != nullptr && after->FNodeType != xmlndAttribute) {
        after = nullptr;
        for (TQvXMLNode* n = FPtrChild; n != nullptr && n->FNodeType == xmlndAttribute; n = n->FPtrNext) after = n;
    }
    Link(child.get(), after);
    return child.release();
}

// Inserts the child after `after`, or first when `after` is null.
void TQvXMLNode::Link(TQvXMLNode* child, TQvXMLNode* after) {
    child->FPtrParent = this;
    child->FPtrPrevious = after;
    child->FPtrNext = after != nullptr ? after->FPtrNext : FPtrChild;
    if (child->FPtrNext != nullptr) {
        child->FPtrNext->FPtrPrevious = child;
    } else {
        FPtrLastChild = child;
    }
    if (after != nullptr) {
        after->FPtrNext = child;
    } else {
        FPtrChild = child;
    }
}

// Without recursion, so that neither deep trees nor long sibling lists can exhaust the stack.
void TQvXMLNode::FreeSubStructure() {
    std::vector<TQvXMLNode*> pending;
    for (TQvXMLNode* child = FPtrChild; child != nullptr; child = child->FPtrNext) pending.push_back(child);
    FPtrChild = FPtrLastChild = nullptr;
    while (!pending.empty()) {
        TQvXMLNode* node = pending.back();
        pending.pop_back();
        for (TQvXMLNode* child = node->FPtrChild; child != nullptr; child = child->FPtrNext) pending.push_back(child);
        node->FPtrChild = node->FPtrLastChild = nullptr;
        delete node;
    }
}

std::string TQvXMLNode::Text() const {
    SearchBudget budget;
    return NodeText(*this, budget);
}

// -------------------------------------------------------------------------------------------------
// TQvXMLBrowser

TQvXMLBrowser::TQvXMLBrowser() : FEntryNode(std::make_unique<TQvXMLNode>(xmlndRoot, "")) {}

TQvXMLBrowser::~TQvXMLBrowser() = default;

void TQvXMLBrowser::XMLFileOpen(const std::string& aFileName) {
    FFileName = aFileName;
    std::ifstream file(PathOf(aFileName), std::ios::binary);
    if (!file) throw EFOpenError("Cannot open file \"" + aFileName + "\". " + ErrnoText(errno));
    XMLLoadFromStream(file, -1);
}

void TQvXMLBrowser::XMLLoadFromStream(std::istream& TextToBrowse, std::int64_t aLength) {
    char head[5];
    TextToBrowse.read(head, sizeof head);
    if (TextToBrowse.gcount() != static_cast<std::streamsize>(sizeof head)) throw EReadError("Stream read error");
    TextToBrowse.clear();
    TextToBrowse.seekg(0);
    XMLLoadFromNativeStream(TextToBrowse, aLength);
}

// A plain reading first; when it finds a syntax error, a scrambled one. The scrambled reading
// counts only when it gives a whole document with at least one node: bytes that are no
// scrambled file often decode to blanks alone. A failure of both reports the plain reading's message, which is
// the useful one for a plain file.
void TQvXMLBrowser::XMLLoadFromNativeStream(std::istream& TextToBrowse, std::int64_t aLength) {
    const std::int64_t length = StreamLength(TextToBrowse, aLength);
    FEncrypted = false;
    std::string plainMessage;
    try {
        ReadAttempt(TextToBrowse, length);
    } catch (const TXML_NotWellFormed_Exception& e) {
        plainMessage = e.Message();
        FEncrypted = true;
    }
    if (FEncrypted) {
        try {
            ReadAttempt(TextToBrowse, length);
            if (!HasContent(*FEntryNode)) throw TXML_NotWellFormed_Exception("nothing read");
        } catch (const TXML_NotWellFormed_Exception&) {
            FEncrypted = false;
            throw TXML_Unspecified_Exception(plainMessage);
        } catch (const TXML_Unspecified_Exception&) {
            FEncrypted = false;
            throw TXML_Unspecified_Exception(plainMessage);
        } catch (...) {
            FEncrypted = false;
            throw;
        }
    }
    if (!FAcceptMultiRootsOnReading) CheckMultipleRoots();
}

void TQvXMLBrowser::ReadAttempt(std::istream& stream, std::int64_t length) {
    FEntryNode->FreeSubStructure();
    BlockReader source(stream, length, FEncrypted, FOnLoadingProgress);
    DocumentReader(source, *FEntryNode).Read();
}

TQvXMLNode* TQvXMLBrowser::XMLGetNode(TQvXMLNode* aBaseNode, std::string_view aNodePath, std::int32_t aPosition) {
    const NodePath path = ParsePath(aNodePath);
    TQvXMLNode* first = aBaseNode != nullptr ? aBaseNode->FirstChild() : FEntryNode->FirstChild();
    SearchBudget budget;
    return PathSearch(path, FIgnoreCase, aPosition, budget, &FOnQryNodeFound).Run(first);
}

std::string TQvXMLBrowser::XMLGetNodeText(TQvXMLNode* aBaseNode, std::string_view aNodePath, std::int32_t aPosition) {
    const TQvXMLNode* node = XMLGetNode(aBaseNode, aNodePath, aPosition);
    return node != nullptr ? node->Text() : std::string();
}

bool TQvXMLBrowser::TestNameSpace(std::string_view aName1, std::string_view aName2) const {
    return aName1 == aName2 || (FIgnoreCase && AsciiUpper(aName1) == AsciiUpper(aName2));
}

void TQvXMLBrowser::CheckMultipleRoots() const {
    int elements = 0;
    for (const TQvXMLNode* node = FEntryNode->FirstChild(); node != nullptr; node = node->Next()) {
        if (node->NodeType() == xmlndElement && ++elements > 1)
            throw TXML_Unspecified_Exception(std::string(kNotWellFormed) + "Multiple roots");
    }
}

void TQvXMLBrowser::CheckRootElement() const {
    for (const TQvXMLNode* node = FEntryNode->FirstChild(); node != nullptr; node = node->Next())
        if (node->NodeType() == xmlndElement) return;
    throw TXML_Unspecified_Exception(std::string(kNotWellFormed) + "No root element");
}

void TQvXMLBrowser::XMLSaveToStream(std::ostream& aStream) {
    DocumentWriter writer(!FDisablePrettyPrint, FCDSCompatibility);
    std::int32_t total = 0;
    for (const TQvXMLNode* node = FEntryNode->FirstChild(); node != nullptr; node = node->Next()) ++total;
    std::int32_t written = 0;
    for (const TQvXMLNode* node = FEntryNode->FirstChild(); node != nullptr; node = node->Next()) {
        writer.WriteTopLevel(*node);
        if (FOnSavingProgress) FOnSavingProgress(++written, total);
    }
    const std::string bytes = FEncrypted ? Scrambled(writer.Output()) : writer.Output();
    aStream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!aStream) throw EWriteError("Stream write error");
    if (!FAcceptMultiRootsOnSaving) CheckMultipleRoots();
}

}  // namespace rigmeter
