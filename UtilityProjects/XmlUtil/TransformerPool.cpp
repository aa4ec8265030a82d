/*
 * Lends transformer and reader pairs from a process-wide list of idle ones. A borrowing takes a
 * pair out of the list or builds a new one; its end removes the borrower's functions and puts the
 * pair back, unless a large source was noted. The mutex guards only the list: a pair that is out
 * belongs to its borrower and is used without locking.
 */
#include "UtilityProjects/XmlUtil/TransformerPool.h"

#include "CommonUtil/ThreadSafe.h"
#include "UtilityProjects/XmlUtil/SecureDocumentResolver.h"

namespace vordal::xml {

struct TransformerSlot {
    TransformerSlot() : transformer(xalanc::XalanMemMgrs::getDefaultXercesMemMgr())
    {
        HardenTransformer(transformer);
    }
    XalanTransformer transformer;
    SecureSaxReader reader;
};

namespace {

class IdleTransformers {
public:
    ~IdleTransformers() { Clear(); }

    std::unique_ptr<TransformerSlot> Take()
    {
        CLock lock(m_mutex);
        if (m_idle.empty()) {
            return nullptr;
        }
        std::unique_ptr<TransformerSlot> slot = std::move(m_idle.back());
        m_idle.pop_back();
        return slot;
    }

    void Give(std::unique_ptr<TransformerSlot> slot)
    {
        CLock lock(m_mutex);
        m_idle.push_back(std::move(slot));
    }

    void Clear()
    {
        // Declared outside the inner block, so the pairs are destroyed after the lock is released
        // and other threads do not wait for their destructors.
        std::vector<std::unique_ptr<TransformerSlot>> idle;
        {
            CLock lock(m_mutex);
            idle.swap(m_idle);
        }
    }

private:
    CMyMutex m_mutex;
    std::vector<std::unique_ptr<TransformerSlot>> m_idle;
};

IdleTransformers g_IdleTransformers;

}  // namespace

PooledTransformer::PooledTransformer() : m_slot(g_IdleTransformers.Take())
{
    if (!m_slot) {
        // Xalan is built on Xerces, so Xerces starts first; the slot's members need both running.
        InitXmlPlatformUtilsIfNeeded();
        InitXalanIfNeeded();
        m_slot = std::make_unique<TransformerSlot>();
    }
}

PooledTransformer::~PooledTransformer()
{
    try {
        // An installed function refers to records of the borrower's call.
        for (const std::string_view name : m_installed) {
            UninstallExtensionFunction(m_slot->transformer, name);
        }
        if (!m_large) {
            g_IdleTransformers.Give(std::move(m_slot));
        }
    } catch (...) {
        // A transformer that could not be cleaned or kept is not lent again.
    }
}

XalanTransformer& PooledTransformer::transformer() { return m_slot->transformer; }

SecureSaxReader& PooledTransformer::reader() { return m_slot->reader; }

void PooledTransformer::Install(std::string_view name, const xalanc::Function& function)
{
    InstallExtensionFunction(m_slot->transformer, name, function);
    m_installed.push_back(name);
}

// One source of 1048576 bytes or more marks the whole borrowing; a smaller one noted later does
// not clear the mark.
void PooledTransformer::NoteSourceSize(size_t bytes) { m_large = m_large || bytes >= kLargeSourceBytes; }

void ReleasePooledTransformers() { g_IdleTransformers.Clear(); }

}  // namespace vordal::xml
