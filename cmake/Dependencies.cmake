# Third-party libraries, all from Debian packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(XercesC 3.2 REQUIRED)
find_package(XalanC 1.12 REQUIRED)
find_package(pugixml 1.13 CONFIG REQUIRED)
find_package(HDF5 1.10 REQUIRED COMPONENTS C CXX)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
# The core library carries LZ4 itself: it exports three LZ4 functions to the
# plug-in, which a shared liblz4 could not do.
find_library(VORDAL_LZ4_STATIC NAMES liblz4.a HINTS ${LZ4_LIBRARY_DIRS} REQUIRED)
find_package(LibArchive 3.6 REQUIRED)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
find_package(TIFF 4.5 REQUIRED COMPONENTS CXX)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(GTest 1.12 CONFIG REQUIRED)
# Chunk codecs of the pyramid files.
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)

# Everything the core library's modules compile and link against.
add_library(vordal_core_deps INTERFACE)
target_link_libraries(vordal_core_deps INTERFACE
  XalanC::XalanC XercesC::XercesC
  hdf5::hdf5_cpp hdf5::hdf5
  ${VORDAL_LZ4_STATIC} LibArchive::LibArchive PkgConfig::UUID
  JPEG::JPEG ZLIB::ZLIB
  Threads::Threads ${CMAKE_DL_LIBS})
# HDF5 1.10 maps unversioned names to the 1.8 API; use the current one.
target_compile_definitions(vordal_core_deps INTERFACE H5_USE_110_API)
