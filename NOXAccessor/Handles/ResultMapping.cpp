/*
 * Translates the integer results of the reader and the writer into accessor results, one switch
 * for each. The two number spaces are separate, so a code must go to the function of the library
 * that gave it. Several source codes may share one accessor result, which means the original code
 * cannot be recovered from the result.
 */
#include "NOXAccessor/Handles/ResultMapping.h"

#include "NOXLoader/NOXLoader.h"
#include "NOXWriter/NOXWriter.h"

namespace {

// Codes the reader and writer leave unnamed but the mappings know.
constexpr int kReaderNoLut = 8;
constexpr int kReaderReadFailed = 14;
constexpr int kWriterFileNotFound = 2;
constexpr int kWriterInvalidBlockNumber = 3;
constexpr int kWriterIllegalState = 4;

}  // namespace

AC_Result NOXL_ResultToAC_Result(int readerResult)
{
    // Switching on a plain int lets the library's enumerators and the local constants stand side
    // by side; two labels of equal value would not compile.
    switch (readerResult) {
    case NOXL_RESULT_SUCCESS:
        return AC_RESULT_SUCCESS;
    case NOXL_RESULT_INVALID_PARAM:
        return AC_RESULT_INVALID_PARAM;
    case NOXL_RESULT_FILE_NOT_FOUND:
        return AC_RESULT_FILE_NOT_FOUND;
    case NOXL_RESULT_NO_SECTION:
        return AC_RESULT_NO_SECTION;
    case NOXL_RESULT_INVALID_BLOCK_NUMBER:
        return AC_RESULT_INVALID_BLOCK_NUMBER;
    // Missing data is reported as a frame that was not acquired, not as a missing section, which
    // has its own result above.
    case NOXL_RESULT_NO_DATA:
        return AC_RESULT_FRAME_NOT_ACQUIRED;
    case NOXL_RESULT_UNSUPPORTED_VERSION:
        return AC_RESULT_FILE_VERSION_INVALID;
    case kReaderNoLut:
        return AC_RESULT_NO_LUT;
    case NOXL_RESULT_NO_MORE_BLOCKS:
        return AC_RESULT_NO_MORE_FRAME;
    case NOXL_RESULT_MEMORY_ALLOCATION_FAILED:
        return AC_RESULT_ALLOCATION_FAILED;
    // Header, index and other read failures become one result; a caller that must tell them apart
    // needs the reader's code.
    case NOXL_RESULT_HEADER_READ_FAILED:
    case NOXL_RESULT_INDEX_READ_FAILED:
    case kReaderReadFailed:
        return AC_RESULT_ERROR_IN_READ_DATA;
    case NOXL_RESULT_INSUFFICIENT_BUFFER:
        return AC_RESULT_INSUFFICIENT_BUFFER;
    case NOXL_RESULT_INCOMPLETE_FILE:
        return AC_RESULT_INCOMPLETE_FILE;
    // A code without a case here, such as one added to the reader later, becomes a general failure
    // and never success.
    default:
        return AC_RESULT_FAILURE;
    }
}

AC_Result NOXW_ResultToAC_Result(int writerResult)
{
    switch (writerResult) {
    case NOXW_RESULT_SUCCESS:
        return AC_RESULT_SUCCESS;
    case NOXW_RESULT_INVALID_PARAM:
        return AC_RESULT_INVALID_PARAM;
    case kWriterFileNotFound:
        return AC_RESULT_FILE_NOT_FOUND;
    case kWriterInvalidBlockNumber:
        return AC_RESULT_INVALID_BLOCK_NUMBER;
    case kWriterIllegalState:
        return AC_RESULT_ILLEGAL_STATE;
    case NOXW_RESULT_OPEN_FAILED:
        return AC_RESULT_WRITE_OPEN_FAIL;
    case NOXW_RESULT_WRITE_FAILED:
        return AC_RESULT_WRITE_FAILED;
    case NOXW_RESULT_UNSUPPORTED_VERSION:
        return AC_RESULT_FILE_VERSION_INVALID;
    case NOXW_RESULT_MEMORY_ALLOCATION_FAILED:
        return AC_RESULT_ALLOCATION_FAILED;
    // The same fallback as for the reader: an unlisted writer code is a failure.
    default:
        return AC_RESULT_FAILURE;
    }
}
