// Writes that meet the file-size limit fail as the old platform's did, without ending the
// program.
#pragma once

namespace win {

// Past the file-size limit a write fails with its error (EFBIG), which the caller reports like
// any failed write, rather than ending the program halfway through a file. Called once at start.
void KeepRunningPastFileSizeLimit();

} // namespace win
