#pragma once
// Making a transformer costs more than a small transformation (each one
// builds its own number formatting), and a transformer keeps nothing of a
// finished run but the extension functions installed on it. Transformations
// therefore borrow one from a process-wide pool, together with a SAX reader
// of the hardened settings for their input documents, and give both back
// when they are done. The pool holds at most as many as ran at once. A
// transformer's node lists keep the capacity its largest run needed: a
// borrower that notes a large source (an edit, which replaces it) has the
// transformer dropped instead of given back. Reads, which repeat over one
// source, keep theirs.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::xml {

struct TransformerSlot;

// Source text from which a run leaves its transformer out of the pool.
inline constexpr size_t kLargeSourceBytes = size_t{1} << 20;

class PooledTransformer {
public:
    // An idle transformer of the pool, or a new hardened one.
    PooledTransformer();
    // Removes the functions installed through Install and gives the pair back.
    ~PooledTransformer();
    PooledTransformer(const PooledTransformer&) = delete;
    PooledTransformer& operator=(const PooledTransformer&) = delete;

    XalanTransformer& transformer();
    SecureSaxReader& reader();
    // InstallExtensionFunction for this borrowing only. name must outlive it.
    void Install(std::string_view name, const xalanc::Function& function);
    // The borrower runs over a source of this many bytes of text.
    void NoteSourceSize(size_t bytes);

private:
    std::unique_ptr<TransformerSlot> m_slot;
    std::vector<std::string_view> m_installed;
    bool m_large = false;
};

// Deletes the idle transformers; the XSLT library must still be running.
void ReleasePooledTransformers();

}  // namespace vordal::xml
