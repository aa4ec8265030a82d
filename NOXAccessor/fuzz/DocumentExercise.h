#pragma once
// Reading XML documents of the accessor from arbitrary text: multi-area
// information documents (read as they are, and after the two namespace
// stylesheets brought them up to date, as the accessor reads a file), rule
// result documents, and the imaging regions of image-properties documents
// (parsed once, then walked for every region's type). Every object read is
// walked.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vordal::fuzz {

// Starts the XML libraries and loads the embedded stylesheets.
void SetUpDocumentReading();
void ExerciseMultiAreaDocument(const std::filesystem::path& folder, const uint8_t* data, size_t size);
void ExerciseRuleResultDocument(const std::filesystem::path& folder, const uint8_t* data, size_t size);
void ExerciseRegionDocument(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::fuzz
