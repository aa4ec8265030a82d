#pragma once
// The parameter names the metadata-model reader answers, per property key.
#include <string>
#include <vector>

// The names of the row holding key (exact, case-sensitive), in order; null
// when no row holds it. The texts are constants of the library.
const std::vector<const wchar_t*>* FixedParameterNames(const std::wstring& key);
// Whether an edit of key may name name: a key with fixed names takes only
// those, any other key every name.
bool KeyAcceptsName(const std::wstring& key, const std::wstring& name);
