#pragma once
// Where failure results leave from, and the hook for errors that were not
// expected.

// Logs "Returning error from <file>, line <line>..." and returns b; errno is
// kept.
bool returnErrV2(bool b, const char* fileName, int lineNumber);
// Called after an error nobody expected; does nothing.
void StopOnUnexpectedErrorsV2();
// While true the binary file reader passes its open failure through
// returnErrV2. False at start; read without a lock.
extern bool IsCommonUtilV2;
