#pragma once
// Ownership of Xerces objects that are freed with release() rather than
// delete (serializers, outputs, documents), and the guarded setting of a
// DOM configuration parameter.
#include <xercesc/dom/DOMConfiguration.hpp>

#include <memory>

namespace vordal::xml {

struct XercesRelease {
    template <typename T>
    void operator()(T* object) const
    {
        object->release();
    }
};

template <typename T>
using XercesOwned = std::unique_ptr<T, XercesRelease>;

// Sets the parameter only when the configuration accepts the value.
inline void SetIfSupported(xercesc::DOMConfiguration& config, const XMLCh* name, bool value)
{
    if (config.canSetParameter(name, value)) {
        config.setParameter(name, value);
    }
}

}  // namespace vordal::xml
