#include "NOXAccessor/Properties/ParsedSections.h"

#include <xalanc/XalanTransformer/XalanParsedSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <utility>

#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

// Documents kept per area. The set-up of an area reads one section, and a
// rule-answered read and the edit that follows it use one text; a parsed
// document is several times its text, so one is kept.
constexpr size_t kKeptDocuments = 1;

}  // namespace

ParsedSection::ParsedSection(std::string_view text, std::unique_ptr<vordal::xml::StandaloneInputDocument> document)
    : m_text(text), m_document(std::move(document))
{
}

ParsedSection::~ParsedSection() = default;

std::shared_ptr<ParsedSection> ParsedSection::Parse(std::string_view text)
{
    std::unique_ptr<vordal::xml::StandaloneInputDocument> document;
    try {
        document = std::make_unique<vordal::xml::StandaloneInputDocument>(text);
    } catch (const xercesc::SAXException&) {
        return nullptr;
    } catch (const xercesc::XMLException&) {
        return nullptr;
    }
    return std::shared_ptr<ParsedSection>(new ParsedSection(text, std::move(document)));
}

const xalanc::XalanParsedSource& ParsedSection::source() const { return m_document->source(); }

const xalanc::XalanDocument& ParsedSection::document() const { return *m_document->source().getDocument(); }

std::shared_ptr<const ParsedSection> ParsedSectionCache::Find(std::string_view text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (auto entry = m_recent.begin(); entry != m_recent.end(); ++entry) {
        if ((*entry)->IsOf(text)) {
            std::rotate(m_recent.begin(), entry, entry + 1);
            return m_recent.front();
        }
    }
    // The oldest goes before the parse, so that no more than the kept
    // documents exist at once.
    if (m_recent.size() >= kKeptDocuments) {
        m_recent.pop_back();
    }
    std::shared_ptr<ParsedSection> parsed = ParsedSection::Parse(text);
    if (parsed == nullptr) {
        return nullptr;
    }
    m_recent.insert(m_recent.begin(), parsed);
    return parsed;
}

std::shared_ptr<const ParsedSection> ParsedSectionCache::Take(std::string_view text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (auto entry = m_recent.begin(); entry != m_recent.end(); ++entry) {
        if ((*entry)->IsOf(text)) {
            std::shared_ptr<ParsedSection> taken = std::move(*entry);
            m_recent.erase(entry);
            taken->ForgetText();
            return taken;
        }
    }
    return nullptr;
}

void ParsedSectionCache::Clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_recent.clear();
}
