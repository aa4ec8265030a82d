/*
 * Extends the expected text changes of image-side edits with the changes the same edit makes on
 * the acquisition side. A static table, looked up by row name, holds the counterpart's key,
 * request and fragments; for imaging region rows the fragments are derived from the row's own by
 * renaming the region element. ChangesWithMirror joins both lists, and a row without an entry
 * keeps just its own changes. The table refers to rows by name, so renaming a row in UpdateRows()
 * means renaming it here too.
 */
#pragma once
// What the acquisition side of the image-properties section becomes when an
// image-side edit of a row is mirrored to its "Acquisition" counterpart:
// per row, the counterpart's key and request and the fragments it changes
// in the identity output, besides the row's own.
#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/tests/UpdateRuleRows.h"

namespace vordal::test {

// An entry's key and params say where the mirrored value is read back, and changes say which text
// differs.
struct AcquisitionMirror {
    std::wstring key;
    RuleParams params;  // the row's request when empty
    std::vector<FragmentChange> changes;
};

// The imaging region 1 changes of a row, made to the acquisition's copy of
// that region.
inline std::vector<FragmentChange> AcquiredRegionChanges(const std::vector<FragmentChange>& changes)
{
    // Takes the text by value, because it is edited in place and the row's own fragment must stay
    // as it is.
    const auto acquired = [](std::string text) {
        // The opening pattern ends in a space and the closing one in a bracket, so a longer
        // element name that merely begins with "region" is left alone. Attributes and content are
        // kept.
        for (const auto& [image, acquisition] :
             {std::pair<std::string, std::string>{"<commonimage:region ", "<roi:ROI "},
              std::pair<std::string, std::string>{"</commonimage:region>", "</roi:ROI>"}}) {
            for (size_t at = text.find(image); at != std::string::npos; at = text.find(image, at)) {
                text.replace(at, image.size(), acquisition);
                // Continues behind the inserted text, so the replacement itself is not searched
                // again.
                at += acquisition.size();
            }
        }
        return text;
    };
    std::vector<FragmentChange> mirrored;
    for (const FragmentChange& change : changes) {
        // Both sides are renamed: "from" has to be found in the acquisition's copy, and "to" has
        // to keep that copy's element name.
        mirrored.push_back({acquired(change.from), acquired(change.to)});
    }
    return mirrored;
}

// Returns null for an unknown name. Names are compared exactly, and the first match wins.
inline const UpdateRow* FindUpdateRow(const std::string& name)
{
    for (const UpdateRow& row : UpdateRows()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// Rows whose edit has an acquisition counterpart, by row name.
inline const std::map<std::string, AcquisitionMirror>& AcquisitionMirrors()
{
    // Built once, on the first call; later calls return the same map, so references to its entries
    // stay valid.
    static const std::map<std::string, AcquisitionMirror> mirrors = [] {
        // The channel's start tag, with id and order, is part of the fragment because the text
        // after it can be the same in several channels. It pins the change to one channel.
        const std::string acquiredChannelA =
            "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"A\" order=\"1\" enable=\"true\">"
            "<root:productData/>";
        const std::string acquiredLengthA = acquiredChannelA + "<commonphase:length><commonparam:x>0.5<";
        // Channel B has a name element between its start tag and its length, so it needs a prefix
        // of its own.
        const std::string acquiredLengthB =
            "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"B\" order=\"2\" enable=\"true\">"
            "<root:productData/><commonphase:name>Green</commonphase:name><commonphase:length><commonparam:x>0.5<";
        // Cuts the last four characters, "0.5<", and puts the zero-padded number in their place. A
        // prefix passed here must therefore end in exactly those characters. The value stays 0.5;
        // what changes is how it is written.
        const auto fullX = [](const std::string& prefix) {
            return prefix.substr(0, prefix.size() - 4) + "0.50000000000000000000<";
        };
        // Each change is a pair of old and new text. An insertion repeats its anchor: the old text
        // is the element before the new one, and the new text is that same element followed by the
        // addition. An empty request means the row's own is used; ImageSize gives one, to pick the
        // Galvano scanner settings.
        std::map<std::string, AcquisitionMirror> table = {
            {"ChannelNameInsertedInBuilderOrder",
             {L"AcquisitionChannelInfo", {},
              {{acquiredChannelA, acquiredChannelA + "<commonphase:name>Ch µ</commonphase:name>"}}}},
            {"ChannelGrayscaleStoredAsGlayScale",
             {L"AcquisitionChannelInfo", {},
              {{"<commonphase:bitCount>12</commonphase:bitCount>",
                "<commonphase:bitCount>12</commonphase:bitCount>"
                "<commonphase:colorType>GlayScale</commonphase:colorType>"}}}},
            {"ChannelOtherColorSpaceAsGiven",
             {L"AcquisitionChannelInfo", {},
              {{"<commonphase:colorType>RGB</commonphase:colorType></commonphase:channel>",
                "<commonphase:colorType>grayscale</commonphase:colorType></commonphase:channel>"}}}},
            {"ChannelDepthInTheImageDefinition",
             {L"AcquisitionChannelInfo", {},
              {{"<commonphase:depth>1</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>",
                "<commonphase:depth>4</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>"}}}},
            {"ChannelOrderAttribute",
             {L"AcquisitionChannelInfo", {},
              {{"id=\"B\" order=\"2\" enable=\"true\">", "id=\"B\" order=\"5\" enable=\"true\">"}}}},
            {"ChannelCompression",
             {L"AcquisitionChannelInfo", {},
              {{"</commonphase:length><commonphase:offset",
                "</commonphase:length><commonphase:compression>LZ4</commonphase:compression><commonphase:offset"}}}},
            {"AxisMaxSize",
             {L"AcquisitionAxisInfo", {},
              {{"<commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>",
                "<commonparam:maxSize>12</commonparam:maxSize><commonparam:paramName>"}}}},
            {"ImageSize",
             {L"AcquisitionImageInfo", {{L"type", L"Galvano"}},
              {{"<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:imageSize>"
                "<commonparam:width>512</commonparam:width><commonparam:height>256</commonparam:height>",
                "<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:imageSize>"
                "<commonparam:width>640</commonparam:width><commonparam:height>480</commonparam:height>"}}}},
            {"PixelLengthInEveryImageChannel",
             {L"AcquisitionPixelLength", {},
              {{acquiredLengthA, fullX(acquiredLengthA)}, {acquiredLengthB, fullX(acquiredLengthB)}}}},
            {"PixelLengthOfACamera",
             {L"AcquisitionPixelLength", {},
              {{"<commonparam:z>0</commonparam:z></commonphase:length><commonphase:offset",
                "<commonparam:z>0.25000000000000000000</commonparam:z></commonphase:length><commonphase:offset"}}}},
        };
        // An imaging region edit is made to the acquisition's copy of region 1 alike.
        for (const char* name :
             {"ImagingRoiPolygonOfACornerSetIsARectangle", "ImagingRoiTwoPointLine",
              "ImagingRoiPolygonOfOtherPointsKeepsEachPoint", "ImagingRoiFreeLineOfThreePoints",
              "ImagingRoiMappingOfTwoCorners", "ImagingRoiEllipseBoxOfUnorderedPoints",
              "ImagingRoiRotationAsTheDispatcherTruncatesIt", "ImagingRoiName", "ImagingRoiZoomInsertsTheProperties"}) {
            // The result of the lookup is used directly, so each name in this list must exist in
            // UpdateRows(). The request stays empty, so the region asked for is the one in the
            // row.
            table[name] = {L"AcquisitionImagingROIInfo", {}, AcquiredRegionChanges(FindUpdateRow(name)->changes)};
        }
        return table;
    }();
    return mirrors;
}

// The row's changes and, where the edit is mirrored, its counterpart's.
inline std::vector<FragmentChange> ChangesWithMirror(const UpdateRow& row)
{
    // Works on a copy, so the shared row is not changed. The row's own changes come first and the
    // counterpart's are added behind them.
    std::vector<FragmentChange> changes = row.changes;
    const auto mirror = AcquisitionMirrors().find(row.name);
    if (mirror != AcquisitionMirrors().end()) {
        changes.insert(changes.end(), mirror->second.changes.begin(), mirror->second.changes.end());
    }
    return changes;
}

}  // namespace vordal::test
