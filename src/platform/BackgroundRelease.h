#pragma once

#include <memory>

// Objects whose destruction the user should not wait on, destroyed on a worker thread of
// their own: closing the last handle of a file that a save has just replaced makes the
// kernel free the old file's blocks there and then, which can take longer than the rest
// of the save. Nothing that depends on the outcome may be released this way. Objects are
// destroyed in the order they were handed over; those still pending at program exit are
// destroyed before the process ends.

// Hands object over (a unique_ptr converts); it is destroyed here when no worker can run.
void ReleaseInBackground(std::shared_ptr<void> object);

// Returns once every object handed over so far has been destroyed.
void WaitForBackgroundReleases();
