// The process-wide signal settings, made once at start, before the terminal
// back end installs its own handlers (which leave these as they find them).
#pragma once

namespace talvorin {

// SIGPIPE ignored: a pipe whose reader has gone (standard output, or a
// results file on a named pipe) makes a write fail with EPIPE instead of
// ending the process, so the results file ends the run with its report,
// and a report nobody reads still ends with exit status 0.
//
// SIGXFSZ ignored: under a file size limit (ulimit -f) the write that passes
// it would end the process, losing the report and the terminal's
// restoration; ignored, the write fails with EFBIG instead, which the
// results file reports as "Disk full" like any block that cannot be written
// whole.
void set_process_signals();

}  // namespace talvorin
