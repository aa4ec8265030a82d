/*
 * Spells the names by which a caller picks one value of a group. AnswerGroupCustomData compares
 * them exactly, so a changed letter here changes what a caller has to pass.
 */
#pragma once
// The names of a group's custom data: how an image stack is shown. The
// value of each is a narrow text.
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupType[] = L"ZYG_GroupType";
// This name and the next two are passed on to the group's ImgDispChannelProperty.
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupOrder[] = L"ZYG_GroupOrder";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupRenderOperation[] = L"ZYG_GroupRenderOperation";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupTransparency[] = L"ZYG_GroupTransparency";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneUnit[] = L"ZYG_GroupPlaneUnit";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneYUnit[] = L"ZYG_GroupPlaneYUnit";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneOrigin[] = L"ZYG_GroupPlaneOrigin";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneScale[] = L"ZYG_GroupPlaneScale";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneSize[] = L"ZYG_GroupPlaneSize";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupFrameOrigin[] = L"ZYG_GroupFrameOrigin";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupFrameScale[] = L"ZYG_GroupFrameScale";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupFrameUnit[] = L"ZYG_GroupFrameUnit";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupFrameYUnit[] = L"ZYG_GroupFrameYUnit";
// The two axis texts lack the "Frame" of their constants: the name to ask for is "ZYG_GroupAxis0".
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis0[] = L"ZYG_GroupAxis0";
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis1[] = L"ZYG_GroupAxis1";
// The one name here whose answer depends on the parameters: the first element's value selects the
// channel.
inline constexpr wchar_t VORDA_GROUPCUSTOMDATA_KEY_GroupExposureTime[] = L"ZYG_GroupExposureTime";
