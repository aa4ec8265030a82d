// The identity of a file (id, family id, parent ids) read from the file
// information, and the in-place edits of identity and work tags.
#include <map>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

using vordal::xmlgen::ChildNodes;
using vordal::xmlgen::ElementsByName;
using vordal::xmlgen::NodeName;
using vordal::xmlgen::TextContent;

// Reads a file's identity into idInfo and edits identity elements and work tags inside XML text.
// Apart from ReadIdInfo, which changes only the generator's state, the public edits change only
// the string they are given, each with its own parse and write through EditSection. Edit methods
// remove elements and Add methods append them, so replacing a list takes the Edit call first and
// then the Add call on the same text. Removal leaves line-break text nodes side by side, which
// RemoveBlankNodes thins out.
constexpr char kFileInfo[] = "fileinfo:fileInfomation";
constexpr char kVersion[] = "fileinfo:version";
constexpr char kComment[] = "fileinfo:comment";
constexpr char kId[] = "fileinfo:id";
constexpr char kFamilyId[] = "fileinfo:familyId";
constexpr char kParentId[] = "fileinfo:parentId";
constexpr char kGeneral[] = "commonimage:general";
constexpr char kTags[] = "base:tags";
constexpr char kIdInfoKey[] = "IdInfo";
constexpr wchar_t kIdParam[] = L"id";
constexpr wchar_t kFamilyIdParam[] = L"familyId";

// The first character decides: a text node starting with a line feed, such as the break and indent
// between two elements, counts, while one starting with a space does not.
bool IsBlank(const xercesc::DOMNode* node)
{
    if (node->getNodeType() != xercesc::DOMNode::TEXT_NODE) {
        return false;
    }
    const XMLCh* text = node->getNodeValue();
    return text != nullptr && text[0] == u'\n';
}

// removeChild only detaches the node and returns it; release then frees it. The child must have a
// parent, and no pointer to it may be used afterwards.
void RemoveAndRelease(xercesc::DOMNode* child) { child->getParentNode()->removeChild(child)->release(); }

// The element name an "IdInfo" parameter edits, or null for any other name.
const char* IdElementOf(const std::wstring& name)
{
    if (name == kIdParam) {
        return kId;
    }
    if (name == kFamilyIdParam) {
        return kFamilyId;
    }
    return nullptr;
}

// Parses xml, lets edit change the document and writes it back into xml.
template <typename Edit>
void EditSection(std::string& xml, Edit edit)
{
    // The write-back happens even when edit returns early, so the text passes through parser and
    // writer when nothing was changed too.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    edit(parser->getDocument());
    CNOXXmlGenerator::GetXML(*parser, xml);
}

// Appends one element per non-empty entry to every element named parentName.
void AppendToEach(xercesc::DOMDocument* document, const char* parentName, const char* childName,
                  const std::vector<std::wstring>& values)
{
    // Each parent gets the complete list: two parents and the values a and b make four elements.
    for (xercesc::DOMElement* parent : ElementsByName(document, parentName)) {
        for (const std::wstring& value : values) {
            CNOXXmlGenerator::AppendElement(document, parent, childName, value);
        }
    }
}

}  // namespace

void CNOXXmlGenerator::ReadIdInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const auto fileInfos = ElementsByName(parser->getDocument(), kFileInfo);
    // Without file information, idInfo keeps its earlier values and no key is recorded.
    if (fileInfos.empty()) {
        return;
    }
    RecordPropertyKey(kIdInfoKey);
    // The text's parent ids replace the list: the property code reads on
    // every request, and a second read must not list every id twice.
    std::vector<std::string> parentIds;
    for (const xercesc::DOMElement* fileInfo : fileInfos) {
        // The first file information holding an id, family id or parent id ends the search. One
        // with only a version is passed over and the next is tried.
        bool supplied = false;
        for (const xercesc::DOMNode* child : ChildNodes(fileInfo)) {
            const std::string name = NodeName(child);
            if (name == kId) {
                idInfo.id = TextContent(child);
                supplied = true;
            } else if (name == kFamilyId) {
                idInfo.familyId = TextContent(child);
                supplied = true;
            } else if (name == kParentId) {
                parentIds.push_back(TextContent(child));
                supplied = true;
            }
        }
        if (supplied) {
            break;
        }
    }
    // Replaced even by an empty list, whereas id and familyId keep their old values when the text
    // has none.
    idInfo.parentIds = std::move(parentIds);
}

void CNOXXmlGenerator::RemoveBlankNodes(xercesc::DOMNode* node)
{
    const std::vector<xercesc::DOMNode*> children = ChildNodes(node);
    std::vector<xercesc::DOMNode*> redundant;
    // Of a run of blank siblings the first stays: for blank, blank, blank, element, the nodes at 1
    // and 2 go. They are collected first and released afterwards, because each test still looks at
    // the previous node. Only direct children are examined.
    for (size_t i = 1; i < children.size(); ++i) {
        if (IsBlank(children[i]) && IsBlank(children[i - 1])) {
            redundant.push_back(children[i]);
        }
    }
    for (xercesc::DOMNode* child : redundant) {
        RemoveAndRelease(child);
    }
}

void CNOXXmlGenerator::EditWorkTagList(std::string& xml)
{
    EditSection(xml, [](xercesc::DOMDocument* document) {
        const auto generals = ElementsByName(document, kGeneral);
        if (generals.empty()) {
            return;
        }
        // Work tags are removed from every general element, but only one is tidied: the first that
        // held a tag, or the last general element if none did.
        xercesc::DOMNode* tidy = generals.back();
        bool first = true;
        for (xercesc::DOMElement* general : generals) {
            for (xercesc::DOMNode* child : ChildNodes(general)) {
                if (NodeName(child) != kTags) {
                    continue;
                }
                if (first) {
                    tidy = general;
                    first = false;
                }
                RemoveAndRelease(child);
            }
        }
        RemoveBlankNodes(tidy);
    });
}

void CNOXXmlGenerator::AddWorkTagList(std::string& xml, const std::vector<std::wstring>& tags)
{
    // Tags already present stay; the new ones are appended after them.
    EditSection(xml, [&tags](xercesc::DOMDocument* document) { AppendToEach(document, kGeneral, kTags, tags); });
}

void CNOXXmlGenerator::EditParentIdList(std::string& xml)
{
    EditSection(xml, [](xercesc::DOMDocument* document) {
        const auto fileInfos = ElementsByName(document, kFileInfo);
        if (fileInfos.empty()) {
            return;
        }
        for (xercesc::DOMElement* fileInfo : fileInfos) {
            for (xercesc::DOMNode* child : ChildNodes(fileInfo)) {
                if (NodeName(child) == kParentId) {
                    RemoveAndRelease(child);
                }
            }
        }
        // Parent ids go from every file information, while blank nodes are thinned out in the last
        // one only.
        RemoveBlankNodes(fileInfos.back());
    });
}

void CNOXXmlGenerator::AddParentIdList(std::string& xml, const std::vector<std::wstring>& ids)
{
    EditSection(xml, [&ids](xercesc::DOMDocument* document) { AppendToEach(document, kFileInfo, kParentId, ids); });
}

void CNOXXmlGenerator::EditIdInfo(std::string& xml, const std::wstring& name)
{
    const char* target = IdElementOf(name);
    EditSection(xml, [target](xercesc::DOMDocument* document) {
        // Has to come before the loop, since comparing a std::string with a null char pointer is
        // undefined. An unknown name thus removes nothing.
        if (target == nullptr) {
            return;
        }
        xercesc::DOMNode* last = nullptr;
        for (xercesc::DOMElement* fileInfo : ElementsByName(document, kFileInfo)) {
            for (xercesc::DOMNode* child : ChildNodes(fileInfo)) {
                if (NodeName(child) == target) {
                    // Overwritten on each match, so with two id elements in the document only the
                    // second is removed.
                    last = child;
                }
            }
        }
        if (last != nullptr) {
            // Fetched before the removal, because last is freed by it.
            xercesc::DOMNode* parent = last->getParentNode();
            RemoveAndRelease(last);
            RemoveBlankNodes(parent);
        }
    });
}

void CNOXXmlGenerator::AddIdInfo(std::string& xml, const std::wstring& name, const wchar_t* value)
{
    const char* target = IdElementOf(name);
    // A null value is treated as an empty string.
    const std::string newValue = Utf16ToUtf8(value != nullptr ? value : L"");
    EditSection(xml, [target, &newValue](xercesc::DOMDocument* document) {
        const auto fileInfos = ElementsByName(document, kFileInfo);
        if (fileInfos.empty()) {
            return;
        }
        std::map<std::string, std::string> kept;
        std::vector<xercesc::DOMNode*> collected;
        for (xercesc::DOMElement* fileInfo : fileInfos) {
            for (xercesc::DOMNode* child : ChildNodes(fileInfo)) {
                const std::string childName = NodeName(child);
                if (childName == kId || childName == kFamilyId || childName == kVersion || childName == kComment) {
                    // The text is copied before the node is freed. Duplicates collapse to the last
                    // one: ids A and then B leave B, and both elements are collected for removal.
                    kept[childName] = TextContent(child);
                    collected.push_back(child);
                }
            }
        }
        // All kept values end up in the last file information, even those that came from an
        // earlier one.
        xercesc::DOMElement* fileInfo = fileInfos.back();
        for (xercesc::DOMNode* child : collected) {
            RemoveAndRelease(child);
        }
        RemoveBlankNodes(fileInfo);
        // Also when an earlier edit removed the element: the new value is kept.
        if (target != nullptr) {
            kept[target] = newValue;
        }
        // Appending in this fixed order keeps the sequence whatever was edited. With version 1 and
        // id B kept, adding familyId F gives version 1, id B, familyId F, placed after the
        // children that were not collected, such as parent ids.
        for (const char* childName : {kVersion, kComment, kId, kFamilyId}) {
            const auto found = kept.find(childName);
            if (found != kept.end()) {
                AppendElement(document, fileInfo, childName, found->second);
            }
        }
    });
}
