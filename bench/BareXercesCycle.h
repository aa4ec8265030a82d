#pragma once
// The bare XML library side of a benchmark: one plain Xerces parse of a
// text and one pretty-printing UTF-8 serialisation of the document, with a
// default parser and serialiser kept for all cycles.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

// The XML library must be started before one is made.
class BareXercesCycle {
public:
    BareXercesCycle()
    {
        static const XMLCh kLoadSave[] = u"LS";
        static const XMLCh kCrLf[] = u"\r\n";
        xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(kLoadSave);
        serializer_ = impl->createLSSerializer();
        output_ = impl->createLSOutput();
        output_->setEncoding(u"UTF-8");
        serializer_->setNewLine(kCrLf);
        serializer_->getDomConfig()->setParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
    }
    ~BareXercesCycle()
    {
        output_->release();
        serializer_->release();
    }
    BareXercesCycle(const BareXercesCycle&) = delete;
    BareXercesCycle& operator=(const BareXercesCycle&) = delete;

    std::string Run(const std::string& text)
    {
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "bench",
                                                false);
        parser_.parse(source);
        xercesc::MemBufFormatTarget target;
        output_->setByteStream(&target);
        serializer_->write(parser_.getDocument(), output_);
        std::string out(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
        // The parser keeps every document it made until told otherwise.
        parser_.resetDocumentPool();
        return out;
    }

private:
    xercesc::XercesDOMParser parser_;
    xercesc::DOMLSSerializer* serializer_ = nullptr;
    xercesc::DOMLSOutput* output_ = nullptr;
};
