/*
 * Reads rule output in XML form into typed objects that the caller then owns. The public calls
 * pick a factory and the expected root type, and the Deserialize template does the work; a wide
 * text is first converted to UTF-8. The object list is a member shared by these calls, so calls on
 * one deserializer must not overlap.
 */
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"

#include <limits>
#include <memory>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Serialization/XMLSerializer_xerces.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {
// The longest text the UTF-8 conversion takes: its length plus the
// terminator must fit a signed 32-bit count.
constexpr std::size_t kMaxConvertibleLength = static_cast<std::size_t>(std::numeric_limits<int>::max()) - 1;
}  // namespace

template <typename Root>
Root* XMLDeserializer::Deserialize(unsigned char* text, IObjectFactory& rootFactory)
{
    if (text == nullptr) {
        return nullptr;
    }
    try {
        CXMLSerializer serializer(text);
        // Leftovers of an earlier call would otherwise be taken for this document's root at index
        // 0.
        m_objects.RemoveAll();
        if (serializer.Deserialize(&rootFactory, m_objects) < 1 || m_objects.GetCount() < 1) {
            return nullptr;
        }
        // Takes over the root, so an object of the wrong type is deleted on the early return
        // below.
        std::unique_ptr<ISerializable> root(m_objects.GetAt(0));
        m_objects.RemoveAll();
        Root* typed = dynamic_cast<Root*>(root.get());
        if (typed == nullptr) {
            return nullptr;
        }
        // Ownership passes to the caller only after the cast has succeeded.
        root.release();
        return typed;
    } catch (const char* message) {
        VLOG("Reading the document failed: %s", message);
    } catch (...) {
        VLOG("Reading the document failed");
    }
    // Reached only after an exception, when the list may hold objects from a partial read.
    m_objects.RemoveAll();
    return nullptr;
}

CWexoProperties* XMLDeserializer::DeserializeImageProperties(unsigned char* text)
{
    return Deserialize<CWexoProperties>(text, m_wexoPropertiesFactory);
}

CTnsResult* XMLDeserializer::DeserializeTnsResultProperties(unsigned char* text)
{
    CTnsResult resultFactory;
    return Deserialize<CTnsResult>(text, resultFactory);
}

CTnsResult* XMLDeserializer::DeserializeTnsResultProperties(std::wstring text)
{
    std::string bytes;
    try {
        bytes = wstrtostr(text);
    } catch (const char* message) {
        VLOG("Converting the result document failed: %s", message);
        return nullptr;
    }
    // The buffer is local, writable and zero-terminated, and it lives until the call returns.
    return DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(bytes.data()));
}

std::string XMLDeserializer::wstrtostr(const std::wstring& text)
{
    VORDAL_ASSERT(text.size() <= kMaxConvertibleLength);
    return Utf16ToUtf8(text);
}
