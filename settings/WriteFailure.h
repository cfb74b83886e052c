// What the operator is told about a settings file that could not be read or
// written: one table of texts by cause, in Chinese (GBK) for the dialogs and
// in English for quarnet-cli.
#pragma once

#include <string>

#include "settings/Profile.h"

namespace quarnet {

// The operator's text for a failed write: that the settings were not saved
// (or, when only their flush to disk failed, saved but unconfirmed), and why.
std::string DescribeWriteFailure(const FileResult& result);

// The operator's text for a failed read: that the settings could not be read
// and nothing was changed, and why.
std::string DescribeReadFailure(const FileResult& failure);

// The same two, in English for quarnet-cli's standard error; the system's
// own words where a system error is the cause.
std::string DescribeWriteFailureInEnglish(const FileResult& result);
std::string DescribeReadFailureInEnglish(const FileResult& failure);

// Whether the file still holds what it held before the failed write: false
// only when the new content is in place but was not confirmed on disk.
bool KeepsEarlierContent(const FileResult& result);

// Implemented once per system, beside the store's file access.
// The cause of a system error code (errno, GetLastError).
FileCause SystemCause(int systemError);
// The system's own description of the code, GBK, so that no failure is a
// bare number.
std::string SystemWords(int systemError);

}  // namespace quarnet
