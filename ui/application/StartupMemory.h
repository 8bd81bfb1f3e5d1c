#pragma once
// The heap that start-up leaves: the temporaries of loading the toolkit, its
// plugins and the first frames are freed by then, but the allocator keeps
// their pages. Handing those back once lowers the clock's private memory for
// the rest of its run.
namespace brontal {

// Arms the one return of the freed pages, for soon after the event loop starts.
void ReturnStartupMemorySoon();

}  // namespace brontal
