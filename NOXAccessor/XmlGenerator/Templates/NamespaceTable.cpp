/*
 * Turns a fixed prefix into its namespace name and, from that, into the declaration text placed in
 * a start tag. Both functions go through one constant table, so a prefix has the same name in the
 * templates and in nodes added later. A prefix missing from the table ends in an assertion rather
 * than in an undeclared name.
 */
#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"

#include <array>

#include "CommonDefinitions/Namespaces.h"
#include "CommonUtil/Logging.h"

namespace vordal::xmlgen {

namespace {

struct NamespaceEntry {
    std::string_view prefix;
    std::string_view path;  // below kNamespaceBase
};

// Kept out of the table because this name is fixed by the W3C and does not begin with
// kNamespaceBase.
constexpr char kSchemaInstancePrefix[] = "xsi";
constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// The size must follow the number of rows: too small does not compile, too large leaves rows with
// an empty prefix. A path cannot be worked out from its prefix, as pvIlluminationParam and
// wsiCommonparam show.
constexpr std::array<NamespaceEntry, 33> kNamespaces{{
    {"annotation", kAnnotationNamespacePath},
    {"base", "/zem/model/base"},
    {"cameraframe", "/zem/model/cameraframe"},
    {"cameraimage", "/zem/model/cameraimage"},
    {"cameraparam", "/zem/model/cameraparam"},
    {"commonframe", "/zem/model/commonframe"},
    {"commonimage", "/zem/model/commonimage"},
    {"commonparam", "/zem/model/commonparam"},
    {"commonphase", "/zem/model/commonphase"},
    {"event", "/zem/model/event"},
    {"fileinfo", "/zem/model/fileinfo"},
    {"lsmframe", "/zem/model/lsmframe"},
    {"lsmimage", "/zem/model/lsmimage"},
    {"lsmparam", "/zem/model/lsmparam"},
    {"lut", "/zem/model/lut"},
    {"marker", "/zem/model/marker"},
    {"opticalelement", "/zem/model/opticalelement"},
    {"overlay", kOverlayNamespacePath},
    {"pvIlluminationParam", "/zem/model/pvilluminationparam"},
    {"roi", "/zem/model/roi"},
    {"root", "/zem/model/root"},
    {"trmprocessingHistory", "/zem/model/trmprocessingHistory"},
    {"qdBi", "/brisca/model/qd_bi"},
    {"qdCommonimage", "/brisca/model/qd_commonimage"},
    {"qdCommonparam", "/brisca/model/qd_commonparam"},
    {"qdCommonphase", "/brisca/model/qd_commonphase"},
    {"qdLsmimage", "/brisca/model/qd_lsmimage"},
    {"qdLsmparam", "/brisca/model/qd_lsmparam"},
    {"qdMetainfo", "/brisca/model/qd_metainfo"},
    {"trmCameraparam", "/tolm/model/trm_cameraparam"},
    {"trmCommonimage", "/tolm/model/trm_commonimage"},
    {"trmCommonparam", "/tolm/model/trm_commonparam"},
    {"wsiCommonparam", "/tolm/model/ferrix_commonparam"},
}};

}  // namespace

std::string NamespaceUri(std::string_view prefix)
{
    if (prefix == kSchemaInstancePrefix) {
        return kSchemaInstanceNamespace;
    }
    // The match is exact and case-sensitive. For "lut" the result is the base followed by
    // /zem/model/lut.
    for (const NamespaceEntry& entry : kNamespaces) {
        if (entry.prefix == prefix) {
            return std::string(kNamespaceBase) + std::string(entry.path);
        }
    }
    VORDAL_ASSERT_FAIL();
}

// There is no leading space, so the caller separates declarations. The name is inserted unescaped,
// which requires table paths without quotes, ampersands or angle brackets.
std::string NamespaceDeclaration(std::string_view prefix)
{
    return "xmlns:" + std::string(prefix) + "=\"" + NamespaceUri(prefix) + "\"";
}

}  // namespace vordal::xmlgen
