#pragma once
// The typed, read-only schema over a Zyg container's tag tree: one accessor
// class per kind of node, from the root view down. An accessor wraps a
// node it does not own and never changes it; a tag means something only
// under its parent, so a class is chosen by the getter that reaches a node,
// never by the tag alone.
#include "ZygLoader/Schema/DocumentSchema.h"
