/*
 * Puts reads, creation and writes of pyramid image bodies into accessor results. Each function
 * hands the image to a pyramid helper and turns the one code that comes back into one accessor
 * result. The same pyramid code can map differently by direction: kPyramidRefused is a buffer that
 * is too small on a read, but an unsupported operation on a write.
 */
#include "NOXAccessor/Companion/PyramidBodies.h"

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/PyramidCreation.h"
#include "NOXAccessor/Companion/PyramidIo.h"

namespace vordal::nox {

AC_Result ReadPyramidBody(tagIMAGE_HANDLE& image, CMN_RECT& rect, uint8_t* buffer, uint64_t bufferSize,
                          uint64_t& size, bool compressed)
{
    tagAREA_HANDLE& area = *image.parea_handle;
    // The compression parameter belongs to the group but the channel to the image, so the sample
    // count is set for the channel at hand before the read.
    if (tagGROUP_HANDLE* group = area.pgroup_handle; group != nullptr && group->pcompression_param != nullptr) {
        group->pcompression_param->setSamplePerPixel(FindImageChannel(area, image.strchannel_id).type == kRgbType ? kRgbSamples
                                                                                                         : 1);
    }
    if (compressed && buffer == nullptr) {
        uint64_t stored = 0;
        // With a capacity of 0 a stored chunk never fits, so a successful query ends in
        // kPyramidRefused, after stored was filled in.
        switch (ReadPyramidPlane(&image, &rect, nullptr, 0, true, &stored)) {
        case kPyramidRefused:  // no room: the size is known
            size = stored;
            return AC_RESULT_SUCCESS;
        case kPyramidChanged:
            return AC_RESULT_IN_USE;
        default:
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
    }
    // One opening of the companion checks the chunk, reports its size and
    // reads it.
    switch (ReadPyramidPlane(&image, &rect, buffer, bufferSize, compressed, compressed ? &size : nullptr)) {
    case kPyramidDone:
        return AC_RESULT_SUCCESS;
    // kPyramidRefused is a stored chunk larger than the buffer, and size already holds its byte
    // count. kPyramidShortBuffer concerns plain pixels, for which size stays untouched.
    case kPyramidRefused:
    case kPyramidShortBuffer:
        return AC_RESULT_INSUFFICIENT_BUFFER;
    case kPyramidNotOneChunk:
        return AC_RESULT_UNSUPPORTED_OPERATION;
    case kPyramidChanged:
        return AC_RESULT_IN_USE;
    default:
        return AC_RESULT_FAILURE;
    }
}

AC_Result CreatePyramidOnFirstBody(tagIMAGE_HANDLE& image)
{
    switch (createHDF5Pyramids(&image)) {
    case kPyramidDone:
    case kPyramidMissing:  // a refused channel: its bodies fail on their own
        return AC_RESULT_SUCCESS;
    case kPyramidNotCreated:
        return AC_RESULT_WRITE_OPEN_FAIL;
    case kPyramidWriteFailed:
        return AC_RESULT_FAILURE;
    // Of the codes the creation returns, only kPyramidRefused is left for this branch.
    default:
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
}

AC_Result WritePyramidBody(tagIMAGE_HANDLE& image, CMN_RECT* rect, uint8_t* data, uint64_t size, bool compressed)
{
    switch (writeHDF5Data(&image, rect, data, size, compressed)) {
    case kPyramidDone:
        return AC_RESULT_SUCCESS;
    case kPyramidRefused:
        return AC_RESULT_UNSUPPORTED_OPERATION;
    case kPyramidWriteFailed:
        return AC_RESULT_WRITE_FAILED;
    case kPyramidShortBuffer:
        return AC_RESULT_INVALID_PARAM;
    case kPyramidChanged:
        return AC_RESULT_IN_USE;
    default:
        return AC_RESULT_FAILURE;
    }
}

}  // namespace vordal::nox
