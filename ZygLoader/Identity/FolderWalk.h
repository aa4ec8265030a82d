#pragma once
// The two recursive walks over a container's companion folder: the size
// total of the file identity and the list of files that make up a
// container. Neither descends into a folder reached through a link.
#include <cstdint>
#include <string>
#include <vector>

#include "ZygLoader/Identity/FolderEntries.h"

// The running total start, plus each file's size from the entry on, in
// search order. A subfolder met at running total T is walked from T and its
// result added to T (2T + S): identities made elsewhere are computed that
// way and must stay equal. An empty or unsearchable subfolder adds nothing.
uint64_t FolderContentSize(const std::wstring& folder, uint64_t start, FolderSearch& search, FolderEntry& entry);
// FolderContentSize over the whole folder from 0; 0 when it cannot be
// searched or is empty.
uint64_t FolderContentSize(const std::wstring& folder);

// Appends "<folder>/<name>" for every file of the folder and of its
// subfolders at any depth, each subfolder's files where it is met.
void ListFilesRecursively(const std::wstring& folder, std::vector<std::wstring>& list);
