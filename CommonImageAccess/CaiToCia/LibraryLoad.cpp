// What the plug-in sets up when it is loaded, in this order: the check that
// every entry point has the interface's signature, then the five property
// set routing sets.
#include "CommonImageAccess/CaiToCia/EntryFrame.h"
#include "CommonImageAccess/CaiToCia/PropsetKeys.h"

// The five sets are defined above the initialisers that fill them, because objects of one file are
// constructed in the order of their definition and a set must exist before it is assigned. No name
// stands in two of them, so a lookup can match at most one.
PropsetKeys ValidTilePropsetKeys;
PropsetKeys ValidMultiDimImgPropsetKeys;
PropsetKeys ValidMultiDimTilePropsetKeys;
PropsetKeys ValidImgDocPropsetKeys;
PropsetKeys ValidDeepZoomPyramidLevelPropsetKeys;

void InitValidTilePropsetKeys()
{
    // Assigning the list replaces the former content, so running this again would give the same
    // set.
    ValidTilePropsetKeys = {VORDA_GETFRAMEPROPERTY_KEY_StimulationRoiList, VORDA_GETFRAMEPROPERTY_KEY_StimulationRoiInfo,
                            VORDA_GETFRAMEPROPERTY_KEY_ZtlCoords, VORDA_GETFRAMEPROPERTY_KEY_JpegTables};
}

void InitValidMultiDimImgPropsetKeys()
{
    // Both the list and the info of the imaging ROIs belong here, but for the analysis ROIs just
    // the list does; their info is asked through an area tile.
    ValidMultiDimImgPropsetKeys = {
        VORDA_GETAREAPROPERTY_KEY_ChannelIdList,     VORDA_GETAREAPROPERTY_KEY_ImageChannelIdList,
        VORDA_GETAREAPROPERTY_KEY_ChannelInfo,       VORDA_GETAREAPROPERTY_KEY_ZtlDimExistence,
        VORDA_GETAREAPROPERTY_KEY_AxisInfo,          VORDA_GETAREAPROPERTY_KEY_ObjectiveLensInfo,
        VORDA_GETAREAPROPERTY_KEY_XYStagePosition,   VORDA_GETAREAPROPERTY_KEY_AnalysisRoiList,
        VORDA_GETAREAPROPERTY_KEY_ImagingRoiList,    VORDA_GETAREAPROPERTY_KEY_ImagingRoiInfo,
        VORDA_GETAREAPROPERTY_KEY_GroupName,         VORDA_GETAREAPROPERTY_KEY_CreationDateTime,
        VORDA_GETAREAPROPERTY_KEY_UpdateDateTime,    VORDA_GETAREAPROPERTY_KEY_WorkInfo,
        VORDA_GETAREAPROPERTY_KEY_LUTInfo};
}

void InitValidMultiDimTilePropsetKeys()
{
    ValidMultiDimTilePropsetKeys = {VORDA_GETAREAPROPERTY_KEY_AnalysisRoiInfo,
                                    VORDA_GETAREAPROPERTY_KEY_DeepZoomTileSize};
}

void InitValidImgDocPropsetKeys()
{
    // The sets hold the texts and not the constants' names, so what is looked up here is
    // "UserComment".
    ValidImgDocPropsetKeys = {VORDA_GETAREAPROPERTY_KEY_SystemInfo, VORDA_GETAREAPROPERTY_KEY_UserCommentForImgDoc,
                              VORDA_GETAREAPROPERTY_KEY_IdInfo};
}

void InitValidDeepZoomPyramidLevelPropsetKeys()
{
    // A set even for its single name, "PixelLength", so that it can be searched like the other
    // four.
    ValidDeepZoomPyramidLevelPropsetKeys = {VORDA_GETAREAPROPERTY_KEY_OpticalResolution};
}

namespace {

// Takes the address of each entry point (all but _AC_GetFileId) as the
// interface's function type, so one whose signature differs does not build.
void* CheckAtCompiletimeThatAllCommonAccessorInterfaceFnsAreImplemented()
{
    void* last = nullptr;
    // The check lies in the braces of the calls below, which accept a function of exactly the
    // pointer's type; the cast in here would take any function. The lambda is generic because the
    // pointer types differ.
    const auto take = [&last](auto entryPoint) { last = reinterpret_cast<void*>(entryPoint); };
    take(AC_PFN_Connect{_AC_Connect});
    take(AC_PFN_Disconnect{_AC_Disconnect});
    take(AC_PFN_Open{_AC_Open});
    take(AC_PFN_GetImage{_AC_GetImage});
    take(AC_PFN_CanAccess{_AC_CanAccess});
    // Type and function are not named alike throughout, as here with "Number" and "Num"; the
    // signature is what is compared.
    take(AC_PFN_GetNumberOfGroup{_AC_GetNumOfGroups});
    take(AC_PFN_GetGroup{_AC_GetGroup});
    take(AC_PFN_ReleaseGroup{_AC_ReleaseGroup});
    take(AC_PFN_GetNumberOfLevels{_AC_GetNumOfLevels});
    take(AC_PFN_GetLevelImageSize{_AC_GetLevelImageSize});
    take(AC_PFN_GetNumberOfArea{_AC_GetNumOfArea});
    take(AC_PFN_GetArea{_AC_GetArea});
    take(AC_PFN_GetAreaProperty{_AC_GetAreaProperty});
    take(AC_PFN_GetFrameProperty{_AC_GetFrameProperty});
    take(AC_PFN_ReleaseProperty{_AC_ReleaseProperty});
    take(AC_PFN_GetPropertyValue{_AC_GetPropertyValue});
    take(AC_PFN_GetPropertyKeyList{_AC_GetPropertyKeyList});
    take(AC_PFN_GetAreaPosition{_AC_GetAreaPosition});
    take(AC_PFN_GetNextImage{_AC_GetNextImage});
    take(AC_PFN_GetImageBody{_AC_GetImageBody});
    take(AC_PFN_GetImageAxis{_AC_GetImageAxis});
    take(AC_PFN_GetImageChannelId{_AC_GetImageChannelId});
    take(AC_PFN_ReleaseImage{_AC_ReleaseImage});
    take(AC_PFN_GetAxisName{_AC_GetAxisName});
    take(AC_PFN_GetFileVersion{_AC_GetFileVersion});
    take(AC_PFN_GetLut{_AC_GetLUT});
    take(AC_PFN_GetCustomData{_AC_GetCustomData});
    take(AC_PFN_GetGroupCustomData{_AC_GetGroupCustomData});
    take(AC_PFN_GetSupportedCustomData{_AC_GetSupportedCustomData});
    take(AC_PFN_Close{_AC_Close});
    take(AC_PFN_ReleaseArea{_AC_ReleaseArea});
    // Again the names differ, position against size, and the pair builds because the signatures
    // agree.
    take(AC_PFN_GetImagePosition{_AC_GetImageSize});
    take(AC_PFN_GetThumbnailData{_AC_GetThumbnailData});
    take(AC_PFN_GetNumOfFiles{_AC_GetNumOfFiles});
    take(AC_PFN_GetFileName{_AC_GetFileName});
    // Holds the address taken last, that of _AC_GetFileName; it merely gives the variable below
    // something to be initialised with.
    return last;
}

// Runs the routing sets' fill routines once, after the check above.
bool FillPropsetKeys()
{
    InitValidTilePropsetKeys();
    InitValidMultiDimImgPropsetKeys();
    InitValidMultiDimTilePropsetKeys();
    InitValidImgDocPropsetKeys();
    InitValidDeepZoomPyramidLevelPropsetKeys();
    // The result lets a namespace-scope constant run this routine through its initialiser, as a
    // bare call cannot stand there.
    return true;
}

}  // namespace

// Nothing reads it: its initialiser is the check.
void* __CAI_Impl_Checker = CheckAtCompiletimeThatAllCommonAccessorInterfaceFnsAreImplemented();

namespace {
// Static objects of other files may be constructed before this one and would then find the sets
// still empty.
[[maybe_unused]] const bool kPropsetKeysFilled = FillPropsetKeys();
}  // namespace
