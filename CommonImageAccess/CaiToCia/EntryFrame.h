#pragma once
// What every accessor entry point of the plug-in shares: the plug-in's names
// of the interface handles, the document behind a handle, and the lock an
// entry point holds while it reads or builds the image model.
#include <cstdint>

#include "Accessor/AccessorInterface.h"
#include "CommonUtil/ThreadSafe.h"

class CImgDoc;
class CMultiDimImage;
class CMultiDimTile;
class CDeepZoomTile;
class CDimension;

// Handles are raw pointers into the opened document's object tree.
typedef AC_HFILE AC_HIMG_DOC;         // CImgDoc
typedef AC_HGROUP AC_HMULTIDIMIMG;    // CMultiDimImage
typedef AC_HAREA AC_HMULTIDIMTILE;    // CMultiDimTile
typedef AC_HIMAGE AC_HTILE;           // CDeepZoomTile
typedef AC_HPROPERTY AC_HPROPSET;     // a cached property set

// The document whose mutex guards the object, through the owner links.
CImgDoc& DocumentOf(CMultiDimImage& group);
CImgDoc& DocumentOf(CMultiDimTile& area);
CImgDoc& DocumentOf(CDeepZoomTile& image);

// Forgets the cause an earlier call of this thread left in errno, so that an
// assertion without a cause of its own answers AC_RESULT_FAILURE.
void ClearEarlierCause();

// Held by an entry point for its whole body after the argument checks:
// clears the earlier cause, then holds the document's recursive mutex.
class CEntryLock {
public:
    explicit CEntryLock(CImgDoc& doc);
    CEntryLock(const CEntryLock&) = delete;
    CEntryLock& operator=(const CEntryLock&) = delete;

private:
    CLock _lock;
};

// The group's pyramid dimension, which every group has (assertion).
CDimension& PyramidDimensionOf(CMultiDimImage& group);
