#pragma once
// Where the XSLT rule of a property key and action comes from: its name
// (action, key and, for keys outside the image-properties section, "@" and a
// section word), the metadata section it runs over, and its text (the
// embedded table first, then the folder named in NOXAccessor.ini).
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXLoader/SectionTypes.h"

// Whether a property key may become part of a rule name: one or more of
// A-Z, a-z, 0-9, "_" and "@". Any other key (empty, path-like, pattern
// characters, non-ASCII) names no rule, so nothing is looked up for it.
bool IsRuleKey(const wchar_t* key);

// The full rule name of key for an action prefix ("Get", "Add", "Update",
// "Delete"): the prefix and the key's entry of the property list (the key
// with its "@" section word when the list gives it one), else the prefix and
// the key.
std::wstring RuleNameForKey(const std::wstring& key, const wchar_t* prefix);

// The section type selected by the text after the last "@" of a rule name
// (image properties for a name without "@", NOXL_SECTION_INVALID for an
// unknown word; case-sensitive). An empty or null name gives
// AC_RESULT_INVALID_PARAM and leaves type unchanged.
AC_Result AC_GetSectionTypeFromResourceName(const wchar_t* name, NOXL_SectionType& type);

// The rule text of key for the action (see AC_GetResource) with its section
// type written to type. Null, type unchanged, for a null argument (logged
// "INVALID INPUT PARAMETER") or a key that is no rule key.
char* AC_GetXSLTResource(const tagAREA_HANDLE* area, const wchar_t* key, const wchar_t* prefix,
                         NOXL_SectionType& type);

// A new zero-terminated copy of the rule text of that exact name, freed with
// delete[]: the embedded rule when the table has one, else the first file of
// the rule folder (byte-wise name order) whose name starts with the rule
// name and ends in ".xsl". Null when neither has it (logged "INVALID HANDLE
// OF RESOURCE").
char* AC_GetResource(const wchar_t* ruleName);
