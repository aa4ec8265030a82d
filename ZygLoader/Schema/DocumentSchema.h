#pragma once
// The top of the schema: the root, the image collection with its
// properties, document property set and thumbnails, the older document
// properties and the document-wide blobs.
#include "ZygLoader/Schema/DisplaySchema.h"
#include "ZygLoader/Schema/ShapeSchema.h"
#include "ZygLoader/Schema/StackSchema.h"

namespace zygschema {
constexpr uint32_t kThumbnailTag = 38;
}  // namespace zygschema

class CZygMetaDataForNewDocThumb : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForNewDocThumb, zygschema::kThumbnailTag);
    ZYG_ARRAY(unsigned char, DocThumbArray, zygschema::kValueTag);
};

class CZygMetaDataForImgDocPropSet : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgDocPropSet, 2109);
    ZYG_CHILD(CZygMetaDataForNewDocThumb, NewDocThumb, zygschema::kThumbnailTag);
    ZYG_ARRAY(wchar_t, docNote, 13);
    ZYG_SCALAR(int64_t, docTime, 14);
    ZYG_ARRAY(wchar_t, docAuthor, 15);
    ZYG_ARRAY(wchar_t, docCreatorName, 17);
    ZYG_ARRAY(wchar_t, docProductName, 34);
    ZYG_ARRAY(wchar_t, docProductVersion, 35);
    ZYG_SCALAR(int32_t, docCreatorMajorVersion, 18);
    ZYG_SCALAR(int32_t, docCreatorMinorVersion, 19);
    ZYG_SCALAR(int32_t, docCreatorSubVersion, 20);
    ZYG_SCALAR(int32_t, docCreatorBuildNumber, 21);
    ZYG_SCALAR(int64_t, docLastSavedTime, 23);
    ZYG_ARRAY(wchar_t, docFamilyId, 54);
};

class CZygMetaDataForImgCollProps : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgCollProps, 2004);
    ZYG_CHILD(CZygMetaDataForImgDocPropSet, ImgDocPropSet, 2109);
};

// Its users take the node, a blob field, through DbgNode().
class CZygMetaDataForZygFileBlob : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForZygFileBlob, 2024);
};

class CZygMetaDataForImgColl : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgColl, 2000);
    ZYG_CHILD_LIST(CZygMetaDataForMultiDimImg, MultiDimImgs, 2001);
    ZYG_CHILD(CZygMetaDataForImgCollProps, ImgCollProps, 2004);
    ZYG_CHILD(CZygMetaDataForDisplayProcessFlow, DisplayProcessFlow, 2011);
    ZYG_ARRAY(unsigned int, ZYGVersionNumber, 2035);
    ZYG_CHILD_LIST(CZygMetaDataForZygFileBlob, ZygFileBlobs, 2024);
};

class CZygMetaDataForDocThumb : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForDocThumb, zygschema::kThumbnailTag);
    ZYG_ARRAY(unsigned char, DocThumbArray, zygschema::kValueTag);
};

class CZygMetaDataForOldDocProperties : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForOldDocProperties, 2);
    ZYG_ARRAY(wchar_t, DocPersistentId, 50);
    ZYG_CHILD(CZygMetaDataForDocThumb, DocThumb, zygschema::kThumbnailTag);
};

// The root view: over the document's root volume and over the root volume
// of each measurement object; both have tag 0.
class CZygImgDocMetaData : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygImgDocMetaData, 0);
    ZYG_CHILD(CZygMetaDataForImgColl, ImgColl, 2000);
    ZYG_CHILD(CZygMetaDataForShapeVolume, ShapeVolume, 0x40000001);
    ZYG_CHILD(CZygMetaDataForOldDocProperties, OldDocProperties, 2);
};
