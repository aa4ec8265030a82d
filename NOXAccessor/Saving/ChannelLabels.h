#pragma once
// Stored frames are read with their channel's compression and depth: a save
// may give a channel other ones only when the session wrote every frame of
// that channel again.
#include <set>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXLoader/NOXLoader.h"

class CImageSetMetaInfo;

namespace vordal::nox {

// The channels with stored frames whose compression or depth the edited
// meta info gives otherwise than the source's current meta info.
AC_Result RelabelledStoredChannels(tagNOX_FILE_INFO* reader, const CImageSetMetaInfo& edited,
                                   std::set<std::wstring>& channels);

}  // namespace vordal::nox
