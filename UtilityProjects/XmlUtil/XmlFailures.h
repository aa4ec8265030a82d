#pragma once
// XML work over text from outside: the XML library's parse and DOM failures
// mean a damaged text, which the caller reports, never a crash.
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace vordal::xml {

// Runs work; false when it threw a parse, XML or DOM failure of the library.
template <typename Work>
bool RunUnlessXmlFails(Work&& work)
{
    try {
        work();
    } catch (const xercesc::SAXException&) {
        return false;
    } catch (const xercesc::XMLException&) {
        return false;
    } catch (const xercesc::DOMException&) {
        return false;
    }
    return true;
}

}  // namespace vordal::xml
