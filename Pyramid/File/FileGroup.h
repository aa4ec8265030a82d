#pragma once
// The root group of a pyramid file: owns the HDF5 file and reads and writes
// the root attributes. As an object of the tree its root id is the file's
// id, its name the file's path and its path "/".
#include <memory>
#include <string>

#include <vector>

#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/Tree/GroupBase.h"
#include "Pyramid/Tree/PyramidGroups.h"

namespace vordal::pyramid {

class FileGroup : public GroupBase<ModalityGroup, FileGroup> {
public:
    FileGroup();
    ~FileGroup() override;

    bool isValidName(const std::wstring& /*name*/) const override { return true; }

    // Creates (replacing) or opens the HDF5 file and sets the tree base; -1
    // when HDF5 refuses. mode: AccessMode_ReadOnly or AccessMode_ReadWrite.
    int createFile(const std::wstring& path);
    int openFile(const std::wstring& path, int mode);
    // Flushes, closes and drops the file; 0 when the flush and the close
    // succeeded, else (or without a file) -1. A file whose flush fails is
    // abandoned, not closed (Hdf5File::abandonHandle).
    int closeFile();
    // -1 without a file.
    int flush();
    bool hasFile() const { return file_ != nullptr; }

    bool isAttributeExist(const std::wstring& name) const;
    // One 4-byte integer attribute of the root read as signed 32-bit; 0, or
    // -1 (out untouched) when it is missing or of another shape.
    int getUIntegerValue(const std::wstring& name, int* out) const;
    // Writes value as unsigned 32-bit, creating the attribute when missing.
    int setUIntegerValue(const std::wstring& name, uint32_t value);

    // The four bytes of "FormatCode" in little-endian order ("KRMT"); 0/-1.
    int getFormatCode(char (&out)[4]) const;
    int setFormatCode(const char (&code)[4]);
    // The version attributes; 0 when missing or unreadable.
    int getMajorVersion() const;
    int getMinorVersion() const;
    int setMajorVersion(uint32_t value);
    int setMinorVersion(uint32_t value);

    void setBase(const std::wstring& path);

    // The pyramid groups sorted by group name (so Modality_10 before
    // Modality_2); the listing's result.
    int getModalityGroups(std::vector<std::unique_ptr<ModalityGroup>>& out) const;
    std::unique_ptr<ModalityGroup> createModalityGroup(const std::wstring& id) const { return createChildGroup(id); }
    static bool comparatorGroup(const std::unique_ptr<ModalityGroup>& a, const std::unique_ptr<ModalityGroup>& b);

private:
    int attach(std::unique_ptr<Hdf5File> file, hid_t id, const std::wstring& path);

    std::unique_ptr<Hdf5File> file_;
};

}  // namespace vordal::pyramid
