/*
 * Reads section headers in their different stored forms and measures section bodies by walking
 * over them. Bodies carry no overall size, so ScanSectionBody follows the counts and lengths
 * inside them to find where each one ends. A caller reads a header first and then passes its file
 * code to the scan, both on the same bounded reader, which moves forward through the block.
 */
#include "NOXLoader/NoxSectionLayout.h"

namespace vordal::noxl {

namespace {

// Fills the version fields that a header form does not store.
constexpr int32_t kNotGiven = -1;
constexpr CMN_VERSION_INFO kNoVersion = {{kNotGiven, kNotGiven}, {kNotGiven, kNotGiven}};
// Bytes of a short section header after its three int32 fields.
constexpr uint64_t kShortHeaderUnused = nox::kShortSectionHeaderSize - 3 * sizeof(int32_t);

// Smallest stored entry of each list form (its fixed int32 fields).
constexpr uint64_t kMinLutItem = 2 * sizeof(int32_t);
constexpr uint64_t kMinNameValueEntry = 2 * sizeof(int32_t);
// A unit number and the lengths of two keys, 12 bytes even when both keys are empty.
constexpr uint64_t kMinUnitRangeEntry = 3 * sizeof(int32_t);
constexpr uint64_t kMinReferenceGroup = 2 * sizeof(int32_t);
constexpr uint64_t kMinReferenceItem = 2 * sizeof(int32_t);

// Reading stops at the first field that fails, so the record may be partly filled when this
// returns false.
bool ReadVersionRecord(CBoundedReader& reader, CMN_VERSION_INFO& record)
{
    return reader.ReadInt32(record.base.unMajor) && reader.ReadInt32(record.base.unMinor) &&
           reader.ReadInt32(record.product.unMajor) && reader.ReadInt32(record.product.unMinor);
}

// int32 n, then n bytes.
bool SkipSized(CBoundedReader& reader)
{
    int32_t length = 0;
    return reader.ReadLength(length) && reader.Skip(static_cast<uint64_t>(length));
}

bool ScanLutList(CBoundedReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadCount(count, kMinLutItem)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!SkipSized(reader) || !SkipSized(reader)) {
            return false;
        }
    }
    return true;
}

bool ScanNameValueList(CBoundedReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadCount(count, kMinNameValueEntry)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!SkipSized(reader) || !reader.ReadInt32(value)) {
            return false;
        }
    }
    return true;
}

// Each entry must be walked in stored order, the number first and then the two keys, because a
// key's length is known only once its own prefix is read.
bool ScanUnitRangeList(CBoundedReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadCount(count, kMinUnitRangeEntry)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t unit = 0;
        if (!reader.ReadInt32(unit) || !SkipSized(reader) || !SkipSized(reader)) {
            return false;
        }
    }
    return true;
}

bool ScanReferenceList(CBoundedReader& reader)
{
    int32_t groups = 0;
    if (!reader.ReadCount(groups, kMinReferenceGroup)) {
        return false;
    }
    for (int32_t g = 0; g < groups; ++g) {
        int32_t items = 0;
        if (!SkipSized(reader) || !reader.ReadCount(items, kMinReferenceItem)) {
            return false;
        }
        // Each item is two sized texts, the same shape that ReadItem in NoxReferenceImage.cpp
        // reads.
        for (int32_t i = 0; i < items; ++i) {
            if (!SkipSized(reader) || !SkipSized(reader)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

NOXL_Result ReadSectionHeader(CBoundedReader& reader, nox::SectionHeaderForm form, size_t& headerlessIndex,
                              SectionHeaderRecord& out)
{
    // Clearing the record first keeps values of an earlier header from surviving a failed read.
    out = SectionHeaderRecord{};
    switch (form) {
    case nox::SectionHeaderForm::kFull:
        if (!reader.ReadInt32(out.fileCode) || !ReadVersionRecord(reader, out.first) ||
            !ReadVersionRecord(reader, out.second)) {
            return NOXL_RESULT_READ_FAILED;
        }
        // The effective version takes its base from the first record and its product from the base
        // of the second. Records 1.2/3.4 and 5.6/7.8 (base/product) give base 1.2 and product 5.6.
        out.version = {out.first.base, out.second.base};
        return NOXL_RESULT_SUCCESS;
    case nox::SectionHeaderForm::kShort:
        out.first = kNoVersion;
        out.second = kNoVersion;
        if (!reader.ReadInt32(out.fileCode) || !reader.ReadInt32(out.first.base.unMajor) ||
            !reader.ReadInt32(out.first.base.unMinor) || !reader.Skip(kShortHeaderUnused)) {
            return NOXL_RESULT_READ_FAILED;
        }
        // Only the first base version is stored in this form, so the product part comes out as -1,
        // -1.
        out.version = {out.first.base, out.second.base};
        return NOXL_RESULT_SUCCESS;
    case nox::SectionHeaderForm::kNone:
        // Nothing is read from the file in this form: a section is known only by its place in the
        // block. The caller keeps the index from one section to the next, and it advances only on
        // success.
        if (headerlessIndex >= nox::kHeaderlessSectionOrder.size()) {
            return NOXL_RESULT_INVALID_BLOCK_NUMBER;
        }
        out.fileCode = nox::kHeaderlessSectionOrder[headerlessIndex++];
        out.first = {nox::kHeaderlessSectionVersion.base, {kNotGiven, kNotGiven}};
        out.second = kNoVersion;
        out.version = nox::kHeaderlessSectionVersion;
        return NOXL_RESULT_SUCCESS;
    case nox::SectionHeaderForm::kUndefined:
        break;
    }
    return NOXL_RESULT_UNSUPPORTED_VERSION;
}

// The reader must stand just behind the section header. On success it stands at the end of the
// body, and size is written only then.
NOXL_Result ScanSectionBody(CBoundedReader& reader, int32_t fileCode, uint64_t& size)
{
    const uint64_t start = reader.Position();
    bool ok = false;
    switch (nox::SectionBodyFormOf(fileCode)) {
    case nox::SectionBodyForm::kXml:
        ok = SkipSized(reader);
        break;
    case nox::SectionBodyForm::kLutList:
        ok = ScanLutList(reader);
        break;
    case nox::SectionBodyForm::kNameValueList:
        ok = ScanNameValueList(reader);
        break;
    case nox::SectionBodyForm::kUnitRangeList:
        ok = ScanUnitRangeList(reader);
        break;
    case nox::SectionBodyForm::kReferenceList:
        ok = ScanReferenceList(reader);
        break;
    case nox::SectionBodyForm::kUnknown:
        // Without a known form there is no way to tell where the body ends, so the scan cannot go
        // on.
        return NOXL_RESULT_INVALID_BLOCK_NUMBER;
    }
    if (!ok) {
        return NOXL_RESULT_READ_FAILED;
    }
    size = reader.Position() - start;
    return NOXL_RESULT_SUCCESS;
}

}  // namespace vordal::noxl
