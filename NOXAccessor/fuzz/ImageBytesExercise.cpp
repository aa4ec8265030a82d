/*
 * Uses the first input byte to choose between merging a reference section and decoding an image
 * fragment, and gives the rest to that path. Error results count as normal; only a broken promise
 * about output, lengths or leftover files aborts. The merging path changes process-wide state,
 * namely TMPDIR and the area handle registry, and puts it back before returning.
 */
#include "NOXAccessor/fuzz/ImageBytesExercise.h"

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/FragmentBytes.h"
#include "NOXAccessor/Images/ReferenceXml.h"

namespace {

// Fragments larger than this are refused before decoding.
constexpr uint64_t kLargestPlainFragment = uint64_t{1} << 20;

// TMPDIR points into folder for one scope.
class TemporaryRoot {
public:
    explicit TemporaryRoot(const std::filesystem::path& folder)
    {
        const char* old = getenv("TMPDIR");
        m_had = old != nullptr;
        // Copied at once, because setenv may invalidate the pointer getenv returned. m_had
        // separates an unset variable from an empty one, so that the destructor restores the right
        // state.
        m_old = m_had ? old : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryRoot()
    {
        if (m_had) {
            setenv("TMPDIR", m_old.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // A copy would restore the variable a second time, at the wrong moment.
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

void MergeReferenceSection(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    const TemporaryRoot root(folder);
    tagAREA_HANDLE area;
    // The handle is a local, so it must leave the registry again before this function returns.
    g_HAreaHandleRegGCVect.Insert(&area);
    char* output = nullptr;
    int length = 0;
    try {
        // The size is capped at INT32_MAX because the parameter is an int.
        AC_GetRefrenceXML(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)), &output, &length, &area);
    } catch (const char*) {
        // A device name other than "LSM" or "CAMERA" is an internal error.
    }
    // Testing the length first keeps output[length - 1] from being read before the buffer. The
    // length includes the closing zero.
    if (output != nullptr && (length < 5 || output[length - 1] != '\0')) {
        abort();
    }
    delete[] output;
    {
        // The lock covers just this cleanup and is released before the handle is unregistered.
        CLock lock(g_RefXmlMutex);
        AC_DeleteIntermediateReferenceXmls(&area);
    }
    g_HAreaHandleRegGCVect.Delete(&area);
    std::error_code error;
    // Directories may remain, regular files may not, so the folder must hold none beforehand. If
    // it cannot be opened, the iterator equals the end and the loop is skipped.
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_regular_file()) {
            abort();  // a temporary file was left behind
        }
    }
}

void DecodeFragmentBytes(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return;
    }
    // The first byte is the header length, capped by what is left. With 40 bytes and a first byte
    // of 16, the header takes 16 and the stored data 23; with 10 bytes, the header takes 9 and
    // nothing is stored.
    const size_t headerSize = std::min<size_t>(data[0], size - 1);
    const uint8_t* header = data + 1;
    const uint8_t* stored = header + headerSize;
    const size_t storedSize = size - 1 - headerSize;
    uint64_t plain = 0;
    // The claimed size comes from the input, so it is limited to 1048576 bytes before the buffer
    // is allocated.
    if (PlainSizeOfHeader(header, headerSize, plain) != AC_RESULT_SUCCESS || plain > kLargestPlainFragment) {
        return;
    }
    std::vector<uint8_t> out(static_cast<size_t>(plain));
    uint64_t length = 0;
    // Decoding may yield fewer bytes than the header announced, but success with more would mean
    // writing past the buffer.
    if (DecodeFragment(L"LZ4", stored, storedSize, out.data(), out.size(), length) == AC_RESULT_SUCCESS &&
        length > plain) {
        abort();
    }
}

}  // namespace

void ExerciseImageBytes(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    if (size == 0) {
        return;
    }
    // An even first byte selects merging, an odd one decoding. A single byte leaves an empty rest,
    // which is passed on as size 0.
    if (data[0] % 2 == 0) {
        MergeReferenceSection(folder, data + 1, size - 1);
    } else {
        DecodeFragmentBytes(data + 1, size - 1);
    }
}
