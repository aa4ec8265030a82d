/*
 * Holds the sections of a metainfo block in a map keyed by type and joins them into one contiguous
 * block body. Sections come in through SetSectionInfo, which never replaces a present one, and are
 * changed through UpdateSectionData, which marks them updated. GetBlockBody later uses that mark
 * to decide whether a section's first version record may be raised. Bodies arrive as raw new[]
 * buffers whose ownership passes with the call, even when the section is refused.
 */
#include "NOXAccessor/ImageSetMetaInfo.h"

#include <cstring>
#include <string>

#include "CommonDefinitions/Namespaces.h"
#include "CommonUtil/Logging.h"
#include "NOXLoader/NoxFormat.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "NOXLoader/SectionTypes.h"

namespace nox = vordal::nox;

namespace {

// Where hosts see the assertion of an update of an absent section reported.
constexpr char kAssertFile[] = "ImageSetMetaInfo";
constexpr int kUpdateAbsentSectionLine = 149;

// Second version record of the empty annotation and overlay sections.
constexpr CMN_VERSION_INFO kDummySecondVersion = {{-1, -1}, {-1, -1}};

constexpr char kAsciiXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"ASCII\"?>";

std::string NamespaceUri(const char* path) { return std::string(vordal::kNamespaceBase) + path; }

std::string DummyAnnotationText()
{
    return std::string(kAsciiXmlDeclaration) + "\t<annotation:annotationStore xmlns:annotation=\"" +
           NamespaceUri(vordal::kAnnotationNamespacePath) +
           "\">\t <annotation:annotations/>\t <annotation:auxiliaries/>\t</annotation:annotationStore>";
}

std::string DummyOverlayText()
{
    return std::string(kAsciiXmlDeclaration) + "\t<overlay:contents xmlns:overlay=\"" +
           NamespaceUri(vordal::kOverlayNamespacePath) + "\"/>";
}

// An XML section body (int32 length, text) in a new[] buffer.
std::unique_ptr<unsigned char[]> XmlSectionBody(const std::string& text, int& size)
{
    const std::string body = nox::XmlBody(text);
    auto buffer = std::make_unique<unsigned char[]>(body.size());
    std::memcpy(buffer.get(), body.data(), body.size());
    // The size leaves through the reference because the returned buffer does not carry its length.
    size = static_cast<int>(body.size());
    return buffer;
}

void PutVersion(unsigned char* dst, const CMN_VERSION_INFO& v)
{
    // Writes four int32 values at offsets 0, 4, 8 and 12, base version before product version, so
    // dst needs 16 bytes.
    for (const int32_t part : {v.base.unMajor, v.base.unMinor, v.product.unMajor, v.product.unMinor}) {
        nox::PutLE<int32_t>(dst, part);
        dst += sizeof part;
    }
}

// Section header layout: file code, then the two version records.
constexpr size_t kFirstRecordOffset = 4;
constexpr size_t kVersionRecordSize = 16;
constexpr size_t kSecondRecordOffset = kFirstRecordOffset + kVersionRecordSize;
// The file code ends at 4, the first record at 20 and the second at 36; a change to one of these
// sizes that breaks the sum stops the build.
static_assert(kSecondRecordOffset + kVersionRecordSize == nox::kSectionHeaderSize);

// The last type whose version is raised to the built-in one when updated;
// the event list keeps the version it was added with.
constexpr int kLastRaisedType = NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL;

}  // namespace

// ---------------------------------------------------------------------------
// CSectionInfo

void CSectionInfo::TakeBody(unsigned char* body, int size)
{
    VORDAL_ASSERT(size >= 0 && (body != nullptr || size == 0));
    // Resetting a shared_ptr to the pointer it already holds would free the body and keep a
    // dangling pointer, so passing the present body back changes the size only.
    if (body != m_body.get()) {
        m_body.reset(body);
    }
    m_size = size;
}

void CSectionInfo::SetSectionInfo(int type, const CMN_VERSION_INFO& first, const CMN_VERSION_INFO& second,
                                  unsigned char* body, int size)
{
    // Leaves the updated mark as it was; a new section starts with it false.
    TakeBody(body, size);
    m_type = type;
    m_first = first;
    m_second = second;
}

void CSectionInfo::GetVersion(CMN_VERSION_INFO* first, CMN_VERSION_INFO* second) const
{
    if (first != nullptr) *first = m_first;
    if (second != nullptr) *second = m_second;
}

// Does not set the updated mark; the model does that itself after the call.
void CSectionInfo::UpdateSectionData(unsigned char* body, int size) { TakeBody(body, size); }

void CSectionInfo::ReleaseSection()
{
    // Gives up this copy's share only: a copy of the section elsewhere keeps the body alive. Type
    // and versions stay.
    m_body.reset();
    m_size = 0;
}

// ---------------------------------------------------------------------------
// CImageSetMetaInfo

CImageSetMetaInfo::~CImageSetMetaInfo()
{
    for (auto& [type, section] : m_sections) {
        section.ReleaseSection();
    }
}

void CImageSetMetaInfo::SetSectionInfo(int type, const CMN_VERSION_INFO& first, const CMN_VERSION_INFO& second,
                                       unsigned char* body, int size)
{
    // Owned from the start, so a body refused because its type is present is freed on return.
    std::unique_ptr<unsigned char[]> owned(body);
    const auto present = m_sections.find(type);
    if (present != m_sections.end()) {
        if (present->second.GetSectionBody() == body) {
            // Without this, re-adding a section with its own body would free the buffer the map
            // still uses.
            owned.release();  // already the section's own body
        }
        return;
    }
    CSectionInfo section;
    section.SetSectionInfo(type, first, second, owned.release(), size);
    // The map stores a copy that shares the body; the local section's share ends with the
    // function.
    m_sections.emplace(type, section);
}

unsigned char* CImageSetMetaInfo::GetSectionBody(int type) const
{
    const auto it = m_sections.find(type);
    return it == m_sections.end() ? nullptr : it->second.GetSectionBody();
}

int CImageSetMetaInfo::GetSectionSize(int type) const
{
    const auto it = m_sections.find(type);
    // An absent section gives -1 because 0 is a valid size, that of an empty body.
    return it == m_sections.end() ? -1 : it->second.GetBufferSize();
}

void CImageSetMetaInfo::UpdateSectionData(int type, unsigned char* body, int size)
{
    const auto it = m_sections.find(type);
    if (it == m_sections.end()) {
        // Takes the body so that it is freed when the assertion leaves by exception. The lines
        // after this branch need a found section, so control must not come back from the call
        // below.
        std::unique_ptr<unsigned char[]> dropped(body);
        BreakOrThrow(AssertionMessage(kAssertFile, kUpdateAbsentSectionLine));
    }
    it->second.UpdateSectionData(body, size);
    // Set after the body has been replaced, and not cleared by GetBlockBody, so assembling twice
    // treats the section alike both times.
    it->second.SetUpdateStatus(true);
}

bool CImageSetMetaInfo::IsSectionUpdated(int type) const
{
    const auto it = m_sections.find(type);
    return it != m_sections.end() && it->second.IsDataUpdated();
}

std::unique_ptr<unsigned char[]> CImageSetMetaInfo::GetHeaderData(int fileType, const CMN_VERSION_INFO& first,
                                                                  const CMN_VERSION_INFO& second)
{
    auto header = std::make_unique<unsigned char[]>(nox::kSectionHeaderSize);
    nox::PutLE<int32_t>(header.get(), fileType);
    PutVersion(header.get() + kFirstRecordOffset, first);
    PutVersion(header.get() + kSecondRecordOffset, second);
    return header;
}

int64_t CImageSetMetaInfo::GetBlockSize() const
{
    int64_t size = 0;
    for (const auto& [type, section] : m_sections) {
        // Counts the header even for an empty body: bodies of 10 and 0 bytes give 46 + 36 = 82.
        // GetBlockBody allocates exactly this sum, so the two loops must agree on what a section
        // takes.
        size += static_cast<int64_t>(nox::kSectionHeaderSize) + section.GetBufferSize();
    }
    return size;
}

unsigned char* CImageSetMetaInfo::GetBlockBody()
{
    // Frees the previous block before the new one is allocated, so the two are not held together;
    // pointers from an earlier call end here.
    m_blockBody.reset();
    m_blockBody = std::make_unique<unsigned char[]>(static_cast<size_t>(GetBlockSize()));
    unsigned char* out = m_blockBody.get();
    for (const auto& [type, section] : m_sections) {
        CMN_VERSION_INFO first{};
        CMN_VERSION_INFO second{};
        section.GetVersion(&first, &second);
        // The range test must come first because type indexes aSectionVersion. A section that was
        // not updated keeps its stored version, as its body is still in the old form.
        if (type >= 0 && type <= kLastRaisedType && section.IsDataUpdated() &&
            !CompareVesion(first, aSectionVersion[type])) {
            // Changes the local copy only: the model keeps the version it was given, and the
            // second record is written as stored.
            first = aSectionVersion[type];
        }
        // Map keys start at 0 but the codes in the header start at 1, so type 0 is written as 1
        // and type 13 as 14.
        const auto header = GetHeaderData(type + 1, first, second);
        std::memcpy(out, header.get(), nox::kSectionHeaderSize);
        out += nox::kSectionHeaderSize;
        // An empty section may have a null body, which must not reach memcpy; its header alone
        // stands in the block.
        if (section.GetBufferSize() > 0) {
            std::memcpy(out, section.GetSectionBody(), static_cast<size_t>(section.GetBufferSize()));
            out += section.GetBufferSize();
        }
    }
    return m_blockBody.get();
}

void CImageSetMetaInfo::CreateDummyAnnotattionData()
{
    int size = 0;
    auto body = XmlSectionBody(DummyAnnotationText(), size);
    // Has no effect when an annotation section is present, since SetSectionInfo keeps the old one.
    // The added section is not marked updated.
    SetSectionInfo(NOXL_SECTION_IMAGE_ANNOTATION, aSectionVersion[NOXL_SECTION_IMAGE_ANNOTATION], kDummySecondVersion, body.release(), size);
}

void CImageSetMetaInfo::CreateDummyOverlayItemData()
{
    int size = 0;
    auto body = XmlSectionBody(DummyOverlayText(), size);
    // Follows the same rule as the annotation: a present overlay section stays, and the new body
    // is freed.
    SetSectionInfo(NOXL_SECTION_IMAGE_OVERLAY_ITEM, aSectionVersion[NOXL_SECTION_IMAGE_OVERLAY_ITEM], kDummySecondVersion, body.release(), size);
}
