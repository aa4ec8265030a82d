#pragma once
// A document: one opened image file and the root of the image model. It is
// file unit 0 of itself, owns the further file units (tile files) and the
// images, and answers document property sets. The format derives from it,
// answers the virtual operations and ends its constructor with
// ContinueCtor().
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "CommonImageAccess/Document/ImgDocFileUnit.h"
#include "CommonImageAccess/VordaPropsetProvider.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"
#include "CommonUtil/ThreadSafe.h"

class CMultiDimImage;

// No member of the system describes such a property.
class CUserDefinedImgDocProperty;

// The format of a document.
enum tagImgDocFormat {
    eNOX = 0,
    ePEL = 1,
    eRUK = 2,
    eTOLM = 3,
    eMOB = 4,
    eJAT = 5,
    eZYG = 6,
    eUnknown = 7,
};

// Unit ID to further file unit (never the document itself).
using CImgDocFileUnits = std::map<uint32_t, CImgDocFileUnit*>;
// Image ID to image, walked in ascending ID.
using CMultiDimImages = std::map<uint32_t, CMultiDimImage*>;
// Name to text; the texts are not owned and live as long as the document.
using StringMap = std::map<std::wstring, const wchar_t*>;

class CImgDoc : public CImgDocFileUnit, public CVordaPropsetProvider {
public:
    // Deletes the file units first, then the images: an image's destructor
    // must not use the tile file it was bound to.
    ~CImgDoc() override;

    // The plug-in's entry points hold it for every call that reaches the
    // document; recursive, so nested calls on one thread re-enter.
    CMyMutex& ThreadSafetyMutex() { return _ThreadSafetyMutex; }
    CImgDocFileUnits& FileUnits() { return _FileUnits; }
    std::unordered_set<std::wstring>& FileUnitFileNames() { return _FileUnitFileNames; }
    // Empty when the format cannot create its images (tried again next call).
    CMultiDimImages& MultiDimImages();
    // Empty when the format cannot list them (tried again next call).
    StringMap& SlideProperties();
    // Custom-data name to description; empty when the format cannot list
    // them (tried again next call).
    StringMap& VordaCustomProperties();
    // Accessor group groupId: the images in ascending ID, listed on first
    // use. No images, or a groupId past the last, is an assertion.
    CMultiDimImage& VordaGetGroup(uint32_t groupId);

    // The format's operations, in this order.
    virtual tagImgDocFormat Format() = 0;
    virtual std::wstring FileFormatVersion() = 0;

protected:
    // Creates the images into the empty map.
    virtual bool MultiDimImages_init(CMultiDimImages& images) = 0;

public:
    // One block of custom data by name.
    virtual bool VordaCustomProperty(const wchar_t* name, CArrayStartAndSize<AC_PARAM_ELEMENT>& params,
                                     CArrayStartAndSize<unsigned char>& data) = 0;

protected:
    // Document property sets: the name goes to its handler.
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;
    // Lists the custom data the document offers.
    virtual bool VordaCustomProperties_init(StringMap& properties) = 0;

public:
    virtual bool Thumbnail(CArrayStartAndSize<unsigned char>& bitmap) = 0;
    virtual const wchar_t* DocPersistentID() = 0;
    virtual const wchar_t* Name() = 0;
    virtual const wchar_t* Description() = 0;
    virtual std::wstring CreationTime() = 0;
    virtual const wchar_t* Author() = 0;
    virtual const wchar_t* AuthorCompany() = 0;
    virtual const wchar_t* CreatorSoftwareName() = 0;
    virtual std::wstring CreatorSoftwareVersion() = 0;
    virtual std::wstring CreatorSoftwareBuildNumber() = 0;
    virtual const wchar_t* CreatorHardwareName() = 0;
    virtual const wchar_t* CreatorHardwareVersion() = 0;
    virtual std::vector<CUserDefinedImgDocProperty>* UserDefinedProperties() = 0;
    virtual std::wstring UpdateDateTime() = 0;
    virtual const wchar_t* FamilyId() = 0;

protected:
    virtual bool SlideProperties_init(StringMap& properties) = 0;

    CImgDoc(CommonUtil::String fileName, const std::vector<std::wstring>& expectedFileExtensions, bool isFileBigEndian,
            bool strictMode);

public:
    // The images in accessor group order; filled by VordaGetGroup, not
    // owned.
    std::vector<CMultiDimImage*> VordaGroups;

protected:
    // Custom-data name to description, filled through
    // VordaCustomProperties_init.
    StringMap _VordaCustomProperties;

private:
    // The document property sets: each fills out, or returns false with
    // errno set.
    bool VordaPropset_SystemInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_UserComment(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_IdInfo(AC_PARAM& params, CVordaPropset& out);

    // Buckets of the file-name set at construction.
    static constexpr size_t kFileNameBuckets = 10;

    CMyMutex _ThreadSafetyMutex;
    CImgDocFileUnits _FileUnits;
    std::unordered_set<std::wstring> _FileUnitFileNames;
    CMultiDimImages _MultiDimImages;
    StringMap _SlideProperties;
};
