#pragma once
// Section texts of an area parsed once for the rules that run over them. A
// parsed document is found again only by the exact text it was parsed
// from: a section an edit replaced has a new text and is parsed anew, so
// no answer ever comes from an older text. The cache is a member of its
// area and goes with it; documents are shared with the runs still using
// them, so dropping one from the cache never pulls it from under a run.
#include <xalanc/Include/PlatformDefinitions.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace XALAN_CPP_NAMESPACE {
class XalanDocument;
class XalanParsedSource;
}  // namespace XALAN_CPP_NAMESPACE

namespace vordal::xml {
class StandaloneInputDocument;
}

class ParsedSection {
public:
    // Null when the text does not parse.
    static std::shared_ptr<ParsedSection> Parse(std::string_view text);
    ~ParsedSection();
    ParsedSection(const ParsedSection&) = delete;
    ParsedSection& operator=(const ParsedSection&) = delete;

    bool IsOf(std::string_view text) const { return text == m_text; }
    const xalanc::XalanParsedSource& source() const;
    // The document node, for readers that walk it without a rule.
    const xalanc::XalanDocument& document() const;

private:
    friend class ParsedSectionCache;
    ParsedSection(std::string_view text, std::unique_ptr<vordal::xml::StandaloneInputDocument> document);
    // For a document no longer kept: it is never looked up again, and its
    // users need the tree, not the text.
    void ForgetText() { std::string().swap(m_text); }

    std::string m_text;  // what the document was parsed from: its version
    std::unique_ptr<vordal::xml::StandaloneInputDocument> m_document;
};

class ParsedSectionCache {
public:
    // The document of text, parsed now unless a recent one was parsed from
    // the same text; null when the text does not parse.
    std::shared_ptr<const ParsedSection> Find(std::string_view text);
    // The document of text when one is kept, no longer kept after this;
    // null otherwise (nothing parsed). For a text about to be replaced: its
    // document goes with the last user instead of staying beside the next.
    std::shared_ptr<const ParsedSection> Take(std::string_view text);
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<ParsedSection>> m_recent;  // most recent first
};
