#pragma once
// The edit tests' rule table (tests/edit-rules, embedded by the build)
// installed in place of the library's own table for one scope, so that the
// tests run their echo rules under the library's rule names whatever rules
// the library carries. The compiled-rule cache is emptied on both ends: it
// is keyed by rule name, so it must not hand out one table's rule for the
// other's.
#include <cstdint>

#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

extern "C" const vordal::pal::ResourceTable vordal_edit_rule_resources;

namespace vordal::test {

class ScopedEditRules {
public:
    ScopedEditRules()
        : m_count(g_vorda_nNumOfResources.load()),
          m_names(vorda_wProperty),
          m_ids(vorda_id),
          m_begins(g_xsltStartptrs),
          m_ends(g_xsltEndptrs)
    {
        Install(vordal_edit_rule_resources.count, vordal_edit_rule_resources.names, vordal_edit_rule_resources.ids,
                vordal_edit_rule_resources.begins, vordal_edit_rule_resources.ends);
    }
    ~ScopedEditRules() { Install(m_count, m_names, m_ids, m_begins, m_ends); }
    ScopedEditRules(const ScopedEditRules&) = delete;
    ScopedEditRules& operator=(const ScopedEditRules&) = delete;

private:
    // The count goes last: a reader that sees it sees the arrays.
    static void Install(uint32_t count, const wchar_t* const* names, const int32_t* ids, const BYTE* const* begins,
                        const BYTE* const* ends)
    {
        ReleasePreCompiledXsltObjects();
        g_vorda_nNumOfResources.store(0);
        vorda_wProperty = names;
        vorda_id = ids;
        g_xsltStartptrs = begins;
        g_xsltEndptrs = ends;
        g_vorda_nNumOfResources.store(count);
    }

    uint32_t m_count;
    const wchar_t* const* m_names;
    const int32_t* m_ids;
    const BYTE* const* m_begins;
    const BYTE* const* m_ends;
};

}  // namespace vordal::test
