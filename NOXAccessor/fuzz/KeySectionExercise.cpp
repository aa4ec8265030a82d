/*
 * Turns one fuzz input into keys through either section parser and passes each decoded key to the
 * frame-key readers, which both take the same text.
 */
#include "NOXAccessor/fuzz/KeySectionExercise.h"

#include <string>
#include <vector>

#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/FrameIndex/KeySectionParser.h"

namespace {

void ParseKey(const std::wstring& key)
{
    // The try covers one key, so a refused key skips its own GetSplitNumber but not the keys after
    // it.
    try {
        int32_t lambda = 0;
        int32_t z = 0;
        int32_t t = 0;
        uint32_t split = 0;
        GetAxisFromFrameIndex(key, lambda, z, t);
        GetSplitNumber(key, split);
    } catch (const char*) {
        // A malformed key: the internal assertion is the expected answer.
    }
}

}  // namespace

void ExerciseKeySections(const uint8_t* data, size_t size)
{
    // Without a first byte there is no layout to pick, and size - 1 would wrap.
    if (size == 0) {
        return;
    }
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    if (data[0] % 2 == 0) {
        std::vector<std::pair<std::wstring, int32_t>> entries;
        if (vordal::nox::ParseNameValueSection(body, bodySize, entries)) {
            for (const auto& entry : entries) {
                ParseKey(entry.first);
            }
        }
        return;
    }
    std::vector<vordal::nox::KeyRange> ranges;
    if (vordal::nox::ParseUnitRangeSection(body, bodySize, ranges)) {
        for (const auto& range : ranges) {
            ParseKey(range.firstKey);
            ParseKey(range.lastKey);
        }
    }
}
